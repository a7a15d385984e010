#pragma once
// Opening a list that other windows share on a new search, and the refusal
// of a bound text too long for any text parameter.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/value.h"

namespace lumenar::db {

class Query;

// Closes q, gives it the statement and parameter values and opens it. When
// the open fails, the earlier statement and values come back (reopened on the
// same row when q was open) before the error goes on: a refused search leaves
// a list other windows share as it was.
void openReplacing(Query& q, std::string_view sql, const std::vector<std::pair<std::string, Value>>& values);

// A text parameter longer than the largest text slot (32,765 bytes): refused
// before any byte is copied into the statement's message. It counts as a
// value too large; the error box says "O texto da pesquisa é longo demais.".
class TextTooLongError : public DbError {
 public:
  TextTooLongError(std::size_t bytes, std::size_t room);
};

}  // namespace lumenar::db
