#pragma once
// What the fiscal files read: rows of a bound statement one at a time, and
// the value formats the layouts share.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::reports::fiscal {

// Told each statement a file runs, with its values, before it runs (a
// benchmark replays them).
using StatementSeen = std::function<void(std::string_view sql, const db::NamedValues& params)>;

// Runs the statement and hands each row to each, in order; only the row
// handed is held (the query reads forward only).
void eachRow(db::Transaction& tr, std::string_view sql, const db::NamedValues& params,
             const std::function<void(db::Query&)>& each, const StatementSeen& seen = {});

// One query run again and again, as over the batches of a month's keys: a
// statement of the same text is described once and its columns found once,
// not for each batch.
class BatchQuery {
 public:
  BatchQuery(db::Transaction& tr, std::string name) : q_(tr, std::move(name)) { q_.setForwardOnly(true); }
  // Opens the statement on its first row; the rows stay until the next open.
  db::Query& open(std::string_view sql, const db::NamedValues& params, const StatementSeen& seen = {});
  // Opens the statement and hands each row to each, in order.
  void eachRow(std::string_view sql, const db::NamedValues& params, const std::function<void(db::Query&)>& each,
               const StatementSeen& seen = {});

 private:
  db::Query q_;
  std::string sql_;
};

// A column as text with blanks at both ends removed; null reads "".
std::string text(db::Query& row, std::string_view column);
Decimal number(db::Query& row, std::string_view column);
// The column's digits only.
std::string digitsOf(db::Query& row, std::string_view column);
std::string trim(std::string_view s);
// The non-empty parts joined by a blank ("R" + "Direita" + "10").
std::string joined(std::initializer_list<std::string> parts);
// The first n characters (not bytes) of the text.
std::string first(std::string_view s, std::size_t n);
// A name or description as the fiscal files describe an item: on one line (a
// line break a blank) and through the shared accent table (no accents; a
// dash, a euro sign or curly quotes a blank).
std::string plainText(std::string_view s);

// "ddmmyyyy", "yyyymmdd".
std::string ddmmyyyy(Date d);
std::string yyyymmdd(Date d);

}  // namespace lumenar::reports::fiscal
