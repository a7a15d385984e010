#pragma once
// The fixed-width records of the external-sales exchange files. A record is
// a table of fields, each declared once with its width, fill, cut, scale and
// the separator written after it; the same table gives the positions an
// imported line is read from. Widths count characters of the WIN1252 file,
// never UTF-8 bytes. A value longer than its width is written whole: the
// device programs read the separators, and a value cut short would lie.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::sales::exchange {

enum class Fill {
  None,    // written as it stands
  Zeros,   // left-filled with "0"
  Blanks,  // right-filled with blanks
  Right,   // left-filled with blanks (right-aligned)
};

struct Field {
  std::string_view name;  // the column or meaning, named in messages
  int width = 0;
  Fill fill = Fill::None;
  int cut = 0;  // first characters kept before filling; 0 keeps the whole value
  std::string_view separator;
};

// A value filled to its field's width (characters), after its cut.
std::string fitField(const Field& field, std::string_view value);

// Values written into one line: each value fitted to its field and followed
// by the field's separator. Characters in `blanked` (the file's separator,
// CR, LF) inside a value become blanks first, so a value never breaks a line
// or a field. values.size() must equal fields.size().
std::string formatRecord(std::span<const Field> fields, std::span<const std::string> values,
                         std::string_view blanked);

// Numbers as the exchange files write them: a decimal comma whatever the
// workstation's locale, no thousands separator, no trailing zeros ("2,5").
std::string numberText(const Decimal& value);
// The value times 10^power, exactly: 1500,00 x100 is "150000", 1,234 x100 is "123,4".
std::string scaledText(const Decimal& value, int power);
// A double column read at 10 decimal places, then as numberText.
std::string numberText(double value);
// "dd/mm/yyyy"; the empty date (none, or not after 01/01/1900) is "11/11/1111".
std::string dateText(const std::optional<Date>& date);

// One line of an imported file, kept in its WIN1252 bytes: positions count
// characters, and a WIN1252 character is one byte.
struct ImportLine {
  std::string file;  // the file's bare name, for messages
  int number = 0;    // 1-based
  std::string bytes;
  // Characters from..to (1-based, inclusive) as UTF-8; clipped to the line.
  std::string slice(int from, int to) const;
  std::string trimmed(int from, int to) const;
  char at(int position) const;
};

// The lines of a file's bytes, split on LF with a CR before it dropped;
// a last empty line (after the final CR LF) is not a line.
std::vector<ImportLine> splitLines(std::string_view file, std::string_view bytes);

// A line that does not convert or names something that does not exist. Its
// text is the whole message the user sees.
class BadLine : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Arquivo <file>, linha <n>: <field> inválido (<text>). Nada foi importado."
[[noreturn]] void badLine(const ImportLine& line, std::string_view field, std::string_view text);

// Readers of imported fields; each throws BadLine naming the field.
std::int64_t wholeNumber(const ImportLine& line, std::string_view field, int from, int to);
std::optional<std::int64_t> optionalWholeNumber(const ImportLine& line, std::string_view field, int from, int to);
Date dateAt(const ImportLine& line, std::string_view field, int from, int to);
std::optional<Date> optionalDateAt(const ImportLine& line, std::string_view field, int from, int to);
// A decimal number written with a comma or a point; at most `scale` places.
Decimal decimalAt(const ImportLine& line, std::string_view field, int from, int to, int scale);
// The same, above zero: a quantity, a price or a total the device sends.
Decimal positiveDecimalAt(const ImportLine& line, std::string_view field, int from, int to, int scale);
// A trimmed text that must fit the column table.column (characters).
std::string textFor(const ImportLine& line, std::string_view table, std::string_view column, int from, int to);
// A text checked against the column's width.
void checkFits(const ImportLine& line, std::string_view table, std::string_view column, const std::string& text);

}  // namespace lumenar::sales::exchange
