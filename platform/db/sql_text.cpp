/*
 * Turns typed text into SQL literals, LIKE patterns and sort clauses, and rewrites named
 * parameters into positional ones. The rewriting is one left-to-right scan, replaceNamedParams,
 * which copies literals and comments whole and hands each parameter name to a callback;
 * parseNamedParams runs it with a callback that collects the names. likeParameter and likeClause
 * work as a pair: the clause sizes its cast from maxChars, so both must be given the same number.
 */
#include "platform/db/sql_text.h"

#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace lumenar::db {

std::string quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    // Only the apostrophe is doubled; "%" and "_" pass unchanged, so in the two LIKE helpers below
    // they still act as wildcards when typed.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string quoteLikePrefix(std::string_view value) { return quote(std::string(value) + "%"); }

std::string quoteLikeContaining(std::string_view value) { return quote("%" + std::string(value) + "%"); }

OrderBy::OrderBy(std::initializer_list<std::pair<std::string, std::string>> choices) : choices_(choices) {}

bool OrderBy::knows(std::string_view caption) const {
  return std::any_of(choices_.begin(), choices_.end(), [&](const auto& c) { return c.first == caption; });
}

std::string OrderBy::clause(std::string_view caption) const {
  if (choices_.empty()) return {};
  // Only the stored column list reaches the SQL; the caption is compared and never copied. With no
  // choices at all the clause is empty, which the front() below relies on.
  for (const auto& [text, columns] : choices_)
    if (text == caption) return " order by " + columns;
  return " order by " + choices_.front().second;
}

std::vector<std::string> OrderBy::captions() const {
  std::vector<std::string> out;
  for (const auto& c : choices_) out.push_back(c.first);
  return out;
}

namespace {

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Where the parameters of an EXECUTE BLOCK end: past the closing parenthesis
// of its parameter list (right after "block" when it has none). Its body
// names the block's own variables with a colon too, and those stay as they
// are. The whole text for any other statement.
size_t blockBodyStart(std::string_view sql) {
  size_t i = sql.find_first_not_of(" \t\r\n");
  // Matches a whole word at i and moves i to the start of the next one, or to npos at the end of
  // the text. The check of the following character keeps "blocks" from passing as "block".
  auto word = [&](std::string_view w) {
    if (i == std::string_view::npos || sql.size() - i < w.size() || !equalsNoCase(sql.substr(i, w.size()), w) ||
        (i + w.size() < sql.size() && isIdentChar(sql[i + w.size()])))
      return false;
    i = sql.find_first_not_of(" \t\r\n", i + w.size());
    return true;
  };
  if (!word("execute") || !word("block")) return sql.size();
  if (i == std::string_view::npos || sql[i] != '(') return i == std::string_view::npos ? sql.size() : i;
  int depth = 0;
  for (; i < sql.size(); ++i) {
    const char c = sql[i];
    // Skips quoted text so that a parenthesis inside a default value does not count toward depth.
    // A doubled quote reads as two literals side by side and ends at the same place.
    if (c == '\'' || c == '"') {
      const size_t end = sql.find(c, i + 1);
      if (end == std::string_view::npos) return sql.size();
      i = end;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return sql.size();
}

}  // namespace

std::string replaceNamedParams(std::string_view sql, const std::function<std::string(std::string_view)>& by) {
  std::string out;
  out.reserve(sql.size());
  const size_t body = blockBodyStart(sql);
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted identifier: copy to its end
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == c) {
          // A doubled quote stands for one quote character inside the literal, so 'a'':b' is
          // copied as a whole and its colon is not taken for a parameter.
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Without a closing quote j equals the text's size: substr stops at the end, and i lands
      // past it, which ends the loop.
      out.append(sql.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = sql.size();
      out.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string_view::npos ? sql.size() : j + 2;
      out.append(sql.substr(i, j - i));
      i = j;
    } else if (c == ':' && i < body && i + 1 < sql.size() && isIdentChar(sql[i + 1]) &&
               !(i > 0 && isIdentChar(sql[i - 1]))) {
      size_t j = i + 1;
      while (j < sql.size() && isIdentChar(sql[j])) ++j;
      // The callback gets the name without its colon: for "a=:vcod" it receives "vcod", and its
      // result takes the place of ":vcod".
      out += by(sql.substr(i + 1, j - i - 1));
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

ParsedSql parseNamedParams(std::string_view sql) {
  ParsedSql out;
  out.sql = replaceNamedParams(sql, [&](std::string_view name) {
    // One entry for each "?", repeats included, so the position in paramNames is the position of
    // the marker.
    out.paramNames.push_back(toUpperAscii(std::string(name)));
    return std::string("?");
  });
  return out;
}

std::string likeParameter(std::string_view typed, bool anywhere, std::size_t maxChars, bool upperCase) {
  // The cut comes before the escaping, so it cannot part a backslash from the character it
  // escapes, and maxChars counts what was typed.
  const std::string held = win1252ToUtf8(utf8ToWin1252(utf8Substr(typed, 0, maxChars)));
  std::string pattern = anywhere ? "%" : "";
  for (char c : upperCase ? utf8ToUpper(held) : held) {
    // Typed "10%" becomes "10\%%" from the start and "%10\%%" anywhere: the escaped sign is
    // literal, the last one is the wildcard.
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// For maxChars 20 the cast is varchar(42): 40 for twenty escaped characters and 2 for the outer
// signs. param is inserted as it stands, so it must be a plain parameter name.
std::string likeClause(std::string_view param, std::size_t maxChars) {
  // Every character may be escaped, plus a "%" at each end.
  return " like cast(:" + std::string(param) + " as varchar(" + std::to_string(2 * maxChars + 2) + ")) escape '\\'";
}

// Emptiness is tested on the text as given, before any conversion. The cut comes last, so width
// counts the characters left after the conversion.
Value storedLine(std::string_view text, std::size_t width) {
  if (text.empty()) return Value{};
  return utf8Substr(win1252ToUtf8(utf8ToWin1252(oneLine(text))), 0, width);
}

}  // namespace lumenar::db
