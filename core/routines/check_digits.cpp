/*
 * Computes the two CPF/CNPJ check digits of a base number and tests the check digit that ends an
 * EAN-13 code.
 */
#include "core/routines/char_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/check_digits.h"
#include "platform/base/codepage.h"

namespace lumenar::core {

std::string CpfCnpjCheckDigits(std::string_view base, const UserMessage& message) {
  // One byte per character makes size() a character count, which chooses CNPJ (12) or CPF
  // weighting.
  std::string text = utf8ToWin1252(base);
  const bool cnpj = text.size() == 12;
  if (!cnpj && text.size() != 9 && message) message("CPF/CNPJ inválido");
  const char first = lumenar::cpfCnpjCheckDigit(text, cnpj);
  // The second digit is computed over the base plus the first, so this append must come between
  // the two calls.
  text += first;
  const char second = lumenar::cpfCnpjCheckDigit(text, cnpj);
  return std::string(base) + first + second;
}

bool IsValidEan13(std::string_view code) {
  std::vector<std::string_view> chars = detail::splitChars(code);
  static constexpr std::string_view kZero = "0";
  if (chars.size() <= 12) chars.insert(chars.begin(), 13 - chars.size(), kZero);
  const int check = detail::parseInteger(chars.back());
  chars.pop_back();
  bool allZeros = chars.size() == 12;
  for (std::string_view c : chars) allZeros = allZeros && c == kZero;
  // An empty code is padded to thirteen zeros and would pass the sum, so it is refused here.
  if (allZeros) return false;
  int sum = 0;
  int weight = 3;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    sum += detail::parseInteger(*it) * weight;
    // Weights alternate 3, 1, 3 from the right: "17" is padded to thirteen digits, sums to 1 * 3 =
    // 3 and needs 10 - 3 = 7, so it is valid.
    weight = 4 - weight;
  }
  const int r = sum % 10;
  return r == 0 ? check == 0 : check == 10 - r;
}

}  // namespace lumenar::core
