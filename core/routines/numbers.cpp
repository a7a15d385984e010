/*
 * Supplies number masks and formats values with "." and "," exchanged in the result. Both
 * FormatNumber overloads expand one mask into sections for positive, negative and zero values,
 * format with the given separators and swap last.
 */
#include "core/routines/text_routines.h"
#include "platform/base/decimal.h"

namespace lumenar::core {
namespace {

// "0.00" becomes "0.00;-0.00;0.00", so the argument must be a single section; NumberMask's results
// already hold three.
std::string threeSections(std::string_view mask) {
  std::string pattern;
  pattern.reserve(mask.size() * 3 + 2);
  pattern.append(mask).append(";-").append(mask).append(";").append(mask);
  return pattern;
}

// The else keeps a point just turned into a comma from being turned back: "1.234,50" gives
// "1,234.50".
std::string swapPointAndComma(std::string text) {
  for (char& c : text) {
    if (c == '.')
      c = ',';
    else if (c == ',')
      c = '.';
  }
  return text;
}

}  // namespace

std::string NumberMask(int decimals) {
  switch (decimals) {
    case 0:
      return "#########0.####;-#########0.####;0.####";
    case 1:
      return "#,###,###,##0.0;-#,###,###,##0.0;0.0";
    case 2:
      return "#,###,###,##0.00;-#,###,###,##0.00;0.00";
    case 3:
      return "#,###,###,##0.00#;-#,###,###,##0.00#;0.00#";
    case 4:
      return "#,###,###,##0.00##;-#,###,###,##0.00##;0.00##";
    default:
      // Negative counts and counts above 4 also land here, with grouping and no decimal places.
      return "#,###,###,##0;-#,###,###,##0;0";
  }
}

std::string FormatNumber(std::string_view mask, std::string_view, double value,
                         const NumberSeparators& separators) {
  return swapPointAndComma(formatWithMask(threeSections(mask), value, separators));
}

std::string FormatNumber(std::string_view mask, std::string_view, const Decimal& value,
                         const NumberSeparators& separators) {
  return swapPointAndComma(formatWithMask(threeSections(mask), value, separators));
}

int ZeroIf999999(int code) { return code == 999999 ? 0 : code; }

}  // namespace lumenar::core
