/*
 * Wraps the query's current SQL text in an outer select, so the engine returns one number instead
 * of rows.
 */
#include "platform/db/row_count.h"

#include "platform/db/statement.h"

namespace lumenar::db {

int countRows(Query& q) {
  NamedValues params;
  for (const Param& p : q.params()) params.emplace_back(p.name(), p.value());
  return static_cast<int>(toInt64(selectValue(q.transaction(), "select count(*) from (" + q.sql().text() + ")", params)));
}

}  // namespace lumenar::db
