#pragma once
// Opening the code-table editor on one list, as the tables hub and the
// windows with code-table captions do: the caption and the list type are set,
// the editor is shown modally, and what the call changed on it for the time
// being is put back when it closes.
#include <string_view>

#include "core/session.h"

namespace lumenar::core {

enum class CodeTableExtra {
  None,
  Apply,       // "Aplicar" enabled first (it stays so until the editor changes it)
  ShortNames,  // names of at most 30 characters during the call (city names), 50 afterwards
  UnitNames,   // names of at most 5 characters during the call (product units), 50 afterwards
};

void showCodeTable(Session& session, std::string_view caption, std::string_view type,
                   CodeTableExtra extra = CodeTableExtra::None);

}  // namespace lumenar::core
