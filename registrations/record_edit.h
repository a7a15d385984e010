#pragma once
// Small steps the registration windows share when they write a field of the
// record in hand: a text without the blanks and control characters around it,
// and the record put in edit unless it is already being edited.
#include <string>
#include <string_view>

#include "platform/db/dataset.h"

namespace lumenar::registrations {

inline std::string trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

inline void editing(db::DataSet& d) {
  if (d.state() == db::DataSetState::Browse) d.edit();
}

}  // namespace lumenar::registrations
