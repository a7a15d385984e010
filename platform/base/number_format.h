#pragma once
// Numbers formatted with the workstation's separators through masks of up to
// three sections, "positive;negative;zero":
//   '0'  a digit, always written;  '#'  a digit, written only when significant;
//   '.'  the first one places the decimal separator (left out when no decimal
//        digit is written); further points are ignored;
//   ','  anywhere asks for thousands separators between integer groups of three;
//   "x" or 'x'  quoted text, copied; any other character is copied as it stands.
// The negative section gets the magnitude (a minus in it is plain text); a value
// that rounds to zero takes the zero section; an empty negative or zero section
// falls back to the positive one (with a leading minus for negatives); an empty
// positive section writes the value with up to 15 significant digits.
// Rounding is half away from zero at the section's number of decimal places.
#include <string>
#include <string_view>

namespace lumenar {

class Decimal;

// The workstation's regional settings for numbers; Brazilian by default.
struct NumberSeparators {
  char decimal = ',';
  char thousands = '.';
};

// A double is taken at 15 significant digits, which absorbs the binary noise of
// sums before rounding; a Decimal is formatted from its exact digits.
std::string formatWithMask(std::string_view mask, double value,
                           const NumberSeparators& separators = {});
std::string formatWithMask(std::string_view mask, const Decimal& value,
                           const NumberSeparators& separators = {});
// The same written over out, whose room a caller may keep from cell to cell.
void formatWithMask(std::string_view mask, const Decimal& value, std::string& out,
                    const NumberSeparators& separators = {});

// The mask of money in lists, totals and messages: "1.234,56", "-1.234,56",
// "0,00".
inline constexpr const char* kMoneyMask = "#,###,##0.00;-#,###,##0.00;0.00";
std::string formatMoney(const Decimal& value);

// A number as the system writes it without a mask, the shortest decimal text
// with the comma: "10", "2,5".
std::string plainNumber(const Decimal& value);

}  // namespace lumenar
