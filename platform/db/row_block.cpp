/*
 * Runs one parameterised statement for many rows by packing copies of it into Firebird execute
 * block statements, so a run of rows takes one execution. The constructor settles how many rows go
 * into a block, blockText() writes the block for a given number of rows, and text() keeps it for
 * later calls. execute() cuts the rows into runs and lists their values row by row in the order
 * blockText() declares them, so the loops of both must stay alike. insertParams() derives a
 * parameter list from a one-row insert.
 */
#include "platform/db/row_block.h"

#include <algorithm>

#include "platform/base/ascii.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace {

// The engine's limits on one statement: its text (64 KB through the classic
// interface), and the tables one request may name (256; each row's statement
// names one or a few).
constexpr std::size_t kMaxText = 60000;
constexpr std::size_t kMaxRows = 100;

// The underscore keeps names apart: without it row 1, parameter 11 and row 11, parameter 1 would
// both be a111.
std::string variable(std::size_t row, std::size_t param) {
  return "a" + std::to_string(row) + "_" + std::to_string(param);
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// The comma-separated items between the parentheses that open at or after from.
std::vector<std::string> listAfter(std::string_view sql, std::size_t from, std::size_t& end) {
  const std::size_t open = sql.find('(', from);
  const std::size_t close = open == std::string_view::npos ? open : sql.find(')', open);
  if (close == std::string_view::npos) throw DbError("not an insert of one row: " + std::string(sql));
  std::vector<std::string> items;
  std::string_view inside = sql.substr(open + 1, close - open - 1);
  // Running while at equals the size keeps empty items: "a," gives two and "()" gives one, so a
  // count of items shows the gap.
  for (std::size_t at = 0; at <= inside.size();) {
    const std::size_t comma = std::min(inside.find(',', at), inside.size());
    items.push_back(trimmed(inside.substr(at, comma - at)));
    at = comma + 1;
  }
  end = close + 1;
  return items;
}

const Value& valueOf(const NamedValues& row, std::size_t at, const std::string& name) {
  // A row that names its values in the block's parameter order costs one comparison per value; any
  // other order falls back to the search.
  if (at < row.size() && equalsNoCase(row[at].first, name)) return row[at].second;
  const auto it = std::find_if(row.begin(), row.end(), [&](const auto& p) { return equalsNoCase(p.first, name); });
  if (it == row.end()) throw DbError("Parameter '" + name + "' has no value");
  return it->second;
}

}  // namespace

RowBlock::RowBlock(std::string_view rowSql, std::vector<BlockParam> params)
    : rowSql_(rowSql), params_(std::move(params)) {
  for (const std::string& name : parseNamedParams(rowSql_).paramNames)
    if (std::none_of(params_.begin(), params_.end(), [&](const BlockParam& p) { return equalsNoCase(p.name, name); }))
      throw DbError("Parameter '" + name + "' has no type in the block");
  rowsPerBlock_ = kMaxRows;
  // Shrinks in proportion to the overshoot: 100 rows making 90000 characters are tried next as 66.
  // Taking at least one row off each time ensures the loop ends, and a single row is accepted
  // whatever its length.
  for (std::size_t size; rowsPerBlock_ > 1 && (size = blockText(rowsPerBlock_).size()) > kMaxText;)
    rowsPerBlock_ = std::max<std::size_t>(1, std::min(rowsPerBlock_ - 1, rowsPerBlock_ * kMaxText / size));
}

std::vector<BlockParam> RowBlock::insertParams(std::string_view insertSql) {
  const std::string lower = toLowerAscii(insertSql);
  const std::size_t into = lower.find("insert into ");
  if (into == std::string::npos) throw DbError("not an insert: " + std::string(insertSql));
  const std::size_t nameStart = into + 12;
  const std::size_t nameEnd = lower.find_first_of(" (", nameStart);
  const std::string table = trimmed(insertSql.substr(nameStart, nameEnd - nameStart));
  std::size_t end = 0;
  const std::vector<std::string> columns = listAfter(insertSql, nameEnd, end);
  // Searching past the column list keeps a column whose name contains "values" from being taken
  // for the keyword.
  const std::size_t values = lower.find("values", end);
  const std::vector<std::string> given = listAfter(insertSql, values, end);
  if (values == std::string::npos || given.size() != columns.size())
    throw DbError("not an insert of one row: " + std::string(insertSql));
  std::vector<BlockParam> params;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (given[i].size() < 2 || given[i][0] != ':')
      throw DbError("a value of the insert is not one parameter: " + given[i]);
    // From "insert into T (A, B) values (:x, :y)", x gets "type of column T.A" and y "type of
    // column T.B".
    params.push_back({given[i].substr(1), "type of column " + table + "." + columns[i]});
  }
  return params;
}

std::string RowBlock::blockText(std::size_t count) const {
  std::string declared, body;
  for (std::size_t r = 0; r < count; ++r) {
    for (std::size_t i = 0; i < params_.size(); ++i) {
      const std::string v = variable(r, i);
      declared += (declared.empty() ? "" : ", ") + v + " " + params_[i].type + " = :" + v;
    }
    body += replaceNamedParams(rowSql_, [&](std::string_view name) {
      const auto it =
          std::find_if(params_.begin(), params_.end(), [&](const BlockParam& p) { return equalsNoCase(p.name, name); });
      // The constructor found each name of the row's text in params_, so the search cannot miss
      // here.
      return ":" + variable(r, static_cast<std::size_t>(it - params_.begin()));
    });
    body += ";\n";
  }
  return "execute block (" + declared + ") as begin\n" + body + "end";
}

const std::string& RowBlock::text(std::size_t count) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string& sql = texts_[count];
  if (sql.empty()) sql = blockText(count);
  return sql;
}

void RowBlock::execute(Transaction& tr, const std::vector<NamedValues>& rows) const {
  TransactionHandle& th = tr.handle();
  AttachmentHandle& ah = tr.database().handle();
  // With 100 rows to a block, 250 rows run as 100, 100 and 50, needing two texts. A missing value
  // throws after earlier blocks have run; nothing here commits or rolls back, so that is left to
  // the caller.
  for (std::size_t first = 0; first < rows.size(); first += rowsPerBlock_) {
    const std::size_t count = std::min(rowsPerBlock_, rows.size() - first);
    std::vector<Value> values;
    values.reserve(count * params_.size());
    for (std::size_t r = first; r < first + count; ++r)
      for (std::size_t i = 0; i < params_.size(); ++i) values.push_back(valueOf(rows[r], i, params_[i].name));
    StatementLease stmt(ah.statements, ah.att, th.tra, text(count));
    stmt->execute(th.tra, values);
  }
}

}  // namespace lumenar::db
