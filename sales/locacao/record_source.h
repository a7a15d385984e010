#pragma once
// A record of an exported file bound to the rows it is written from: each
// field of the record's table with the routine that reads its value from the
// current row of a query. Declared once per record, it writes every line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/byte_sink.h"
#include "platform/base/decimal.h"
#include "sales/locacao/fixed_record.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db
namespace lumenar::forms {
class ProgressBar;
}

namespace lumenar::sales::exchange {

struct BoundField {
  Field field;
  std::function<std::string(db::Query&)> value;
};

// The record's fields alone, as the file's layout.
std::vector<Field> layoutOf(const std::vector<BoundField>& record);

// One line (without its CR LF) from the query's current row.
std::string writeLine(const std::vector<BoundField>& record, db::Query& row, std::string_view blanked);

// Readers of the current row, by column.
std::string text(db::Query& row, std::string_view column);
std::string trimmedText(db::Query& row, std::string_view column);
Decimal decimal(db::Query& row, std::string_view column);
std::optional<Date> date(db::Query& row, std::string_view column);
std::string integerText(db::Query& row, std::string_view column);

// Runs the query and hands out one CR LF line per row that `keep` accepts,
// as each row is read, stepping the progress bar over the rows: the query
// reads forward only, so a file of any length holds one row and one line.
void writeRows(db::Query& rows, const std::vector<BoundField>& record, std::string_view blanked,
               const std::function<bool(db::Query&)>& keep, forms::ProgressBar* progress, const ByteSink& out);

}  // namespace lumenar::sales::exchange
