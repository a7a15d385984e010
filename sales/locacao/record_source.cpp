/*
 * Turns the rows of a query into text lines for an exported file. writeRows walks the query once
 * and passes each accepted row to writeLine, which gathers one string per bound field and leaves
 * the layout to formatRecord. The small readers fetch a column of the current row for a field's
 * value routine, so they need an open query standing on a row.
 */
#include "sales/locacao/record_source.h"

#include "platform/db/query.h"
#include "platform/db/row_count.h"
#include "platform/forms/label.h"

namespace lumenar::sales::exchange {

std::vector<Field> layoutOf(const std::vector<BoundField>& record) {
  std::vector<Field> fields;
  fields.reserve(record.size());
  for (const BoundField& f : record) fields.push_back(f.field);
  return fields;
}

std::string writeLine(const std::vector<BoundField>& record, db::Query& row, std::string_view blanked) {
  std::vector<std::string> values;
  values.reserve(record.size());
  // A field without a routine gives an empty string, which keeps values in step with the fields.
  for (const BoundField& f : record) values.push_back(f.value ? f.value(row) : std::string());
  const std::vector<Field> fields = layoutOf(record);
  return formatRecord(fields, values, blanked);
}

std::string text(db::Query& row, std::string_view column) { return row.fieldByName(column).asString(); }

// Strips only spaces: "  AB C " gives "AB C", and spaces alone give an empty string.
std::string trimmedText(db::Query& row, std::string_view column) {
  std::string s = text(row, column);
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

Decimal decimal(db::Query& row, std::string_view column) { return row.fieldByName(column).asDecimal(); }

std::optional<Date> date(db::Query& row, std::string_view column) {
  db::Field& f = row.fieldByName(column);
  if (f.isNull()) return std::nullopt;
  return f.asDate();
}

std::string integerText(db::Query& row, std::string_view column) {
  return std::to_string(row.fieldByName(column).asInt64());
}

void writeRows(db::Query& rows, const std::vector<BoundField>& record, std::string_view blanked,
               const std::function<bool(db::Query&)>& keep, forms::ProgressBar* progress, const ByteSink& out) {
  rows.setForwardOnly(true);
  if (progress) {
    progress->setRange(0, db::countRows(rows));
    progress->setPosition(0);
    progress->setStep(1);
  }
  rows.open();
  for (rows.first(); !rows.eof(); rows.next()) {
    if (!keep || keep(rows)) out(writeLine(record, rows, blanked) + "\r\n");
    // Rows that keep turns away are stepped too, because the range counts them.
    if (progress) progress->stepIt();
  }
  rows.close();
}

}  // namespace lumenar::sales::exchange
