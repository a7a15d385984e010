#include "reports/fiscal_files/rows.h"

#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/db/field.h"
#include "platform/db/sql_text.h"

namespace lumenar::reports::fiscal {

void eachRow(db::Transaction& tr, std::string_view sql, const db::NamedValues& params,
             const std::function<void(db::Query&)>& each) {
  db::Query q(tr, "fiscal");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  for (; !q.eof(); q.next()) each(q);
  q.close();
}

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

std::string text(db::Query& row, std::string_view column) {
  const db::Field& f = row.fieldByName(column);
  return f.isNull() ? std::string() : trim(f.asString());
}

Decimal number(db::Query& row, std::string_view column) {
  const db::Field& f = row.fieldByName(column);
  return f.isNull() ? Decimal() : f.asDecimal();
}

std::string digitsOf(db::Query& row, std::string_view column) {
  std::string out;
  for (char c : text(row, column))
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts)
    if (!p.empty()) out += (out.empty() ? "" : " ") + p;
  return out;
}

std::string first(std::string_view s, std::size_t n) { return utf8Substr(s, 0, n); }

namespace {
std::string dateText(Date d, bool dayFirst) {
  char buf[16];
  const int y = static_cast<int>(d.year());
  const unsigned m = static_cast<unsigned>(d.month()), dd = static_cast<unsigned>(d.day());
  if (dayFirst)
    std::snprintf(buf, sizeof buf, "%02u%02u%04d", dd, m, y);
  else
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", y, m, dd);
  return buf;
}

CodeRow one(db::Transaction& tr, std::string_view sql, const db::NamedValues& params) {
  CodeRow r;
  bool found = false;
  eachRow(tr, sql, params, [&](db::Query& q) {
    if (found) return;
    found = true;
    r = {text(q, "NOME"), text(q, "OBS")};
  });
  return r;
}
}  // namespace

std::string ddmmyyyy(Date d) { return dateText(d, true); }
std::string yyyymmdd(Date d) { return dateText(d, false); }

CodeRow codeRow(db::Transaction& tr, std::string_view type, std::int64_t code) {
  return one(tr, "select nome, obs from cancelamotivo where tipo=:vtipo and codigo=:vcod order by codigo",
             {{"vtipo", std::string(type)}, {"vcod", code}});
}

CodeRow codeRowByName(db::Transaction& tr, std::string_view type, std::string_view name) {
  return one(tr, "select nome, obs from cancelamotivo where tipo=:vtipo and nome=:vnome order by codigo",
             {{"vtipo", std::string(type)}, {"vnome", std::string(name)}});
}

std::string placeCode(db::Transaction& tr, std::string_view type, std::string_view name) {
  const std::string wanted = trim(name);
  if (wanted.empty()) return {};
  constexpr std::size_t kChars = 60;
  const std::string upper = utf8ToUpper(first(wanted, kChars));
  CodeRow r = one(tr, "select nome, obs from cancelamotivo where tipo=:vtipo and upper(nome)=:vnome order by codigo",
                  {{"vtipo", std::string(type)}, {"vnome", upper}});
  if (r.nome.empty())
    r = one(tr, "select nome, obs from cancelamotivo where tipo=:vtipo and upper(nome)" + db::likeClause("vnome", kChars) +
                    " order by nome",
            {{"vtipo", std::string(type)}, {"vnome", db::likeParameter(wanted, false, kChars)}});
  return r.obs;
}

}  // namespace lumenar::reports::fiscal
