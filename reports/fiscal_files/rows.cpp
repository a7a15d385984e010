/*
 * Runs bound SQL statements and turns their columns and dates into the plain text the fiscal
 * layouts take. A caller hands in a statement, its values and a callback; the callback gets the
 * open query itself, from which the column readers take text, numbers or digits. The query moves
 * on once the callback returns, so whatever is needed from a row must be read out before then.
 */
#include "reports/fiscal_files/rows.h"

#include <cstdio>

#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/db/field.h"

namespace lumenar::reports::fiscal {

void eachRow(db::Transaction& tr, std::string_view sql, const db::NamedValues& params,
             const std::function<void(db::Query&)>& each, const StatementSeen& seen) {
  if (seen) seen(sql, params);
  db::Query q(tr, "fiscal");
  q.setForwardOnly(true);  // a file of any length reads one row at a time
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  for (; !q.eof(); q.next()) each(q);
  q.close();
}

// The old result is closed before anything changes. The statement is set again only when its text
// differs from the last one, while the values are bound at each call, so batches gain from this
// only if their texts match exactly.
db::Query& BatchQuery::open(std::string_view sql, const db::NamedValues& params, const StatementSeen& seen) {
  if (seen) seen(sql, params);
  q_.close();
  if (sql != sql_) {
    q_.setSql(sql);
    sql_ = sql;
  }
  for (const auto& [name, value] : params) q_.setParam(name, value);
  q_.open();
  return q_;
}

void BatchQuery::eachRow(std::string_view sql, const db::NamedValues& params,
                         const std::function<void(db::Query&)>& each, const StatementSeen& seen) {
  db::Query& q = open(sql, params, seen);
  for (; !q.eof(); q.next()) each(q);
  q.close();
}

std::string plainText(std::string_view s) { return core::RemoveAccents(oneLine(s)); }

// Only spaces and tabs go; a line end stays. A text of blanks alone returns early, since substr
// from npos would throw.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

std::string text(db::Query& row, std::string_view column) {
  const db::Field& f = row.fieldByName(column);
  // Text columns are trimmed where they stand, copied once.
  if (const auto* s = std::get_if<std::string>(&f.value())) return trim(*s);
  return f.isNull() ? std::string() : trim(f.asString());
}

// A null column counts as zero, so callers can calculate with it directly.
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
  const auto digits = [](char* at, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  const int y = static_cast<int>(d.year());
  // These printf widths are minimums: year 12345 gives nine characters, where the path below gives
  // exactly eight.
  if (!d.ok() || y < 0 || y > 9999) {  // beyond the usual widths: as printf writes it
    char buf[16];
    const unsigned m = static_cast<unsigned>(d.month()), dd = static_cast<unsigned>(d.day());
    if (dayFirst)
      std::snprintf(buf, sizeof buf, "%02u%02u%04d", dd, m, y);
    else
      std::snprintf(buf, sizeof buf, "%04d%02u%02u", y, m, dd);
    return buf;
  }
  // 5 March 2024 becomes 05032024 with the day first and 20240305 otherwise; the offsets move each
  // part to its place.
  std::string out(8, '0');
  digits(out.data() + (dayFirst ? 0 : 6), static_cast<unsigned>(d.day()), 2);
  digits(out.data() + (dayFirst ? 2 : 4), static_cast<unsigned>(d.month()), 2);
  digits(out.data() + (dayFirst ? 4 : 0), static_cast<unsigned>(y), 4);
  return out;
}
}  // namespace

std::string ddmmyyyy(Date d) { return dateText(d, true); }
std::string yyyymmdd(Date d) { return dateText(d, false); }

}  // namespace lumenar::reports::fiscal
