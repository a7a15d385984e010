/*
 * Cuts one fixed-width record into trimmed UTF-8 texts, using a table of column names and
 * positions. The cutting is done on the WIN1252 bytes and each piece is converted afterwards,
 * because an accented letter takes more than one byte in UTF-8 and would shift the columns after
 * it.
 */
#include "registrations/suppliers/supplier_file_line.h"

#include "platform/base/codepage.h"
#include "platform/base/control_text.h"

namespace lumenar::registrations {
namespace {

struct Field {
  const char* column;
  std::size_t start;  // 1-based, as the record layout counts
  std::size_t length;
};
constexpr Field kFields[] = {{"NOME", 9, 40},     {"FONE", 51, 15},   {"FANTASIA", 67, 26}, {"ENDERECO", 114, 46},
                             {"BAIRRO", 161, 27}, {"ESTADO", 188, 2}, {"CEP", 192, 10}};

std::string piece(std::string_view line, std::size_t start, std::size_t length) {
  // A line that ends before the field gives an empty text; substr would throw for a start beyond
  // the end.
  if (line.size() < start) return {};
  std::string_view s = line.substr(start - 1, length);
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return win1252ToUtf8(s);
}

}  // namespace

SupplierFileLine readSupplierLine(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  const std::string line = oneLine(raw);
  SupplierFileLine out;
  out.named = !piece(line, 9, 40).empty();
  if (!out.named) return out;
  out.code = piece(line, 1, 8);
  for (const Field& f : kFields) out.columns.emplace_back(f.column, piece(line, f.start, f.length));
  return out;
}

}  // namespace lumenar::registrations
