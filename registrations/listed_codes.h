#pragma once
// The codes of every row a window's list holds, in list order, for windows
// that act on "the listed ones" (the code-table editor's "Aplicar"). The walk
// fetches the whole list; the list stays on its row and its grid repaints once.
#include <cstdint>
#include <vector>

#include "platform/db/query.h"

namespace lumenar::registrations {

enum class ListedFrom { First, Current };

inline std::vector<std::int64_t> listedCodes(db::Query& list, ListedFrom from = ListedFrom::First) {
  std::vector<std::int64_t> codes;
  if (!list.active() || list.isEmpty()) return codes;
  const int row = list.recNo();
  list.disableControls();
  if (from == ListedFrom::First) list.first();
  for (; !list.eof(); list.next()) codes.push_back(list.fieldByName("CODIGO").asInt64());
  list.setRecNo(row);
  list.enableControls();
  return codes;
}

}  // namespace lumenar::registrations
