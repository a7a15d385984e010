#pragma once
// Helpers for the places that still build SQL from text: every typed value goes
// through quote(), and sort choices through OrderBy, which knows its columns.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

namespace lumenar::db {

// 'O''Brien': the value as an SQL string literal, apostrophes doubled.
std::string quote(std::string_view value);
// Same, for LIKE patterns: prefix search "abc%" or containing search "%abc%".
std::string quoteLikePrefix(std::string_view value);
std::string quoteLikeContaining(std::string_view value);

// A typed search text as the value of a bound LIKE parameter whose escape
// character is the backslash: cut to maxChars characters, upper-cased, with
// characters the WIN1252 database cannot hold turned into "?" (not a
// transliteration error), and "%", "_" and the backslash taken literally.
// "ABC%" from the start, "%ABC%" anywhere. upperCase false keeps the case
// typed, for columns compared as they are (barcodes).
std::string likeParameter(std::string_view typed, bool anywhere, std::size_t maxChars, bool upperCase = true);
// " like cast(:param as varchar(N)) escape '\'", N holding any likeParameter
// pattern of maxChars typed characters: without the cast the parameter takes
// the compared column's length and a longer pattern fails with "string
// truncation" instead of finding nothing.
std::string likeClause(std::string_view param, std::size_t maxChars);

// A sort box offers captions; each maps to a fixed column list. Asking for an
// unknown caption gives the default, never the caller's text.
class OrderBy {
 public:
  OrderBy(std::initializer_list<std::pair<std::string, std::string>> choices);
  // " order by <columns>" for the caption, or for the first choice when unknown.
  std::string clause(std::string_view caption) const;
  bool knows(std::string_view caption) const;
  std::vector<std::string> captions() const;

 private:
  std::vector<std::pair<std::string, std::string>> choices_;
};

// Splits "select ... where a=:vcod and b=:vcod" into Firebird's positional form,
// returning the names in order of appearance (":vcod" twice gives two entries).
// Quoted strings, quoted identifiers and comments are left untouched.
struct ParsedSql {
  std::string sql;
  std::vector<std::string> paramNames;  // upper case
};
// In an EXECUTE BLOCK only its parameter list is read so: its body names the
// block's own variables (":qtde") and keeps them.
ParsedSql parseNamedParams(std::string_view sql);
// The text with each named parameter (its name given without the colon)
// replaced by what by gives, by the same rules.
std::string replaceNamedParams(std::string_view sql, const std::function<std::string(std::string_view)>& by);

// An outside party's text (a supplier's NF-e, a carrier's CT-e) as a one-line
// column of the WIN1252 database holds it: on one line (a line break or a tab
// its system wrote is a blank), each character the code page lacks as the
// conversion gives it, cut to width characters; null when empty.
Value storedLine(std::string_view text, std::size_t width);

}  // namespace lumenar::db
