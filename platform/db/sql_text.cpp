#include "platform/db/sql_text.h"

#include "platform/base/ascii.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <cctype>

namespace lumenar::db {

std::string quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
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
  for (const auto& [text, columns] : choices_)
    if (text == caption) return " order by " + columns;
  return " order by " + choices_.front().second;
}

std::vector<std::string> OrderBy::captions() const {
  std::vector<std::string> out;
  for (const auto& c : choices_) out.push_back(c.first);
  return out;
}

ParsedSql parseNamedParams(std::string_view sql) {
  ParsedSql out;
  out.sql.reserve(sql.size());
  size_t i = 0;
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted identifier: copy to its end
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      out.sql.append(sql.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = sql.size();
      out.sql.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string_view::npos ? sql.size() : j + 2;
      out.sql.append(sql.substr(i, j - i));
      i = j;
    } else if (c == ':' && i + 1 < sql.size() && isIdent(sql[i + 1]) &&
               !(i > 0 && isIdent(sql[i - 1]))) {
      size_t j = i + 1;
      while (j < sql.size() && isIdent(sql[j])) ++j;
      std::string name(sql.substr(i + 1, j - i - 1));
      out.paramNames.push_back(toUpperAscii(name));
      out.sql += '?';
      i = j;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

std::string likeParameter(std::string_view typed, bool anywhere, std::size_t maxChars, bool upperCase) {
  const std::string held = win1252ToUtf8(utf8ToWin1252(utf8Substr(typed, 0, maxChars)));
  std::string pattern = anywhere ? "%" : "";
  for (char c : upperCase ? utf8ToUpper(held) : held) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

std::string likeClause(std::string_view param, std::size_t maxChars) {
  // Every character may be escaped, plus a "%" at each end.
  return " like cast(:" + std::string(param) + " as varchar(" + std::to_string(2 * maxChars + 2) + ")) escape '\\'";
}

}  // namespace lumenar::db
