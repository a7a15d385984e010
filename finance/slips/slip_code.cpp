#include "finance/slips/slip_code.h"

#include <stdexcept>

#include "platform/base/modulo11.h"

namespace lumenar::finance::slips {
namespace {

const Date kFactorBase = makeDate(1997, 10, 7);
constexpr int kFirstFactor = 1000;
constexpr int kFactorCycle = 9000;  // 1000..9999

std::string fieldWithDigit(std::string_view digits) { return std::string(digits) + char('0' + modulo10(digits)); }

}  // namespace

std::optional<int> dueDateFactor(Date due) {
  const int days = daysBetween(kFactorBase, due);
  if (days < kFirstFactor) return std::nullopt;
  return (days - kFirstFactor) % kFactorCycle + kFirstFactor;
}

int modulo10(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') throw std::invalid_argument("'" + std::string(digits) + "' is not a valid integer value");
    const int product = (*it - '0') * weight;
    sum += product / 10 + product % 10;
    weight = weight == 2 ? 1 : 2;
  }
  return (10 - sum % 10) % 10;
}

int barcodeCheckDigit(std::string_view digits43) {
  const int d = 11 - modulo11Remainder(digits43, 9);
  return d == 0 || d == 10 || d == 11 ? 1 : d;
}

std::optional<std::string> amountDigits(const Decimal& value) {
  const Decimal cents = value.rescaled(2);
  if (cents != value || cents.raw() < 1 || cents.raw() > 9'999'999'999) return std::nullopt;
  std::string text = std::to_string(cents.raw());
  return std::string(10 - text.size(), '0') + text;
}

std::string barcode(std::string_view bank, int factor, std::string_view amount, std::string_view freeField) {
  const std::string body = std::string(bank) + "9";
  const std::string rest = std::to_string(factor) + std::string(amount) + std::string(freeField);
  if (bank.size() != 3 || rest.size() != 39) throw std::invalid_argument("bar code parts of the wrong size");
  return body + char('0' + barcodeCheckDigit(body + rest)) + rest;
}

std::string digitableLine(std::string_view b) {
  if (b.size() != 44) throw std::invalid_argument("a bar code has 44 digits");
  const std::string f1 = fieldWithDigit(std::string(b.substr(0, 4)) + std::string(b.substr(19, 5)));
  const std::string f2 = fieldWithDigit(b.substr(24, 10));
  const std::string f3 = fieldWithDigit(b.substr(34, 10));
  return f1.substr(0, 5) + "." + f1.substr(5) + " " + f2.substr(0, 5) + "." + f2.substr(5) + " " + f3.substr(0, 5) +
         "." + f3.substr(5) + " " + std::string(1, b[4]) + " " + std::string(b.substr(5, 14));
}

}  // namespace lumenar::finance::slips
