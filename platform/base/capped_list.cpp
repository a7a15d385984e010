/*
 * Keeps the first items and only counts the rest; count_ rises before the limit test, so more() is
 * the number refused.
 */
#include "platform/base/capped_list.h"

namespace lumenar {

bool CappedList::add(std::string item) {
  ++count_;
  if (items_.size() >= shown_) return false;
  items_.push_back(std::move(item));
  return true;
}

std::string CappedList::joined(const std::string& separator) const {
  std::string out;
  for (const std::string& item : items_) out += (out.empty() ? "" : separator) + item;
  if (more() > 0) out += " e mais " + std::to_string(more());
  return out;
}

}  // namespace lumenar
