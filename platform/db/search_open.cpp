/*
 * Swaps the search of a shared query: takes a copy of the old state, tries the new search, and
 * puts the copy back if setting or opening it throws.
 */
#include "platform/db/search_open.h"

#include "platform/db/query.h"

namespace lumenar::db {
namespace {
constexpr std::intptr_t kStringTruncation = 335544914;  // iberror.h
}  // namespace

void openReplacing(Query& q, std::string_view sql, const std::vector<std::pair<std::string, Value>>& values) {
  const bool wasOpen = q.active();
  const int row = wasOpen ? q.recNo() : 0;
  // Held as copies because setSql and setParam replace what q itself holds.
  const std::string earlierSql = q.sql().text();
  const std::vector<Param> earlierParams = q.params();
  q.close();
  try {
    q.setSql(sql);
    for (const auto& [name, value] : values) q.setParam(name, value);
    q.open();
  } catch (...) {
    q.close();
    q.setSql(earlierSql);
    q.params() = earlierParams;
    if (wasOpen) {
      q.open();
      if (row > 0) q.setRecNo(row);
    }
    // Passes on the error of the refused search; should the reopening above throw, that newer
    // error leaves instead.
    throw;
  }
}

TextTooLongError::TextTooLongError(std::size_t bytes, std::size_t room)
    : DbError("text parameter of " + std::to_string(bytes) + " bytes exceeds its room of " + std::to_string(room), 0,
              {kStringTruncation}) {}

}  // namespace lumenar::db
