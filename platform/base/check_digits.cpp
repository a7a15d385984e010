#include "platform/base/check_digits.h"

#include <algorithm>
#include <string>

namespace lumenar {

char modulo11Digit(std::string_view digits, bool cnpjWeights) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (static_cast<unsigned char>(*it) - '0') * weight;
    if (++weight > 9 && cnpjWeights) weight = 2;
  }
  const int digit = 11 - sum % 11;
  return static_cast<char>('0' + (digit >= 10 ? 0 : digit));
}

namespace {

bool hasValidDigits(std::string_view text, std::size_t size, bool cnpj) {
  if (text.size() != size || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  std::string base(text.substr(0, size - 2));
  base += modulo11Digit(base, cnpj);
  base += modulo11Digit(base, cnpj);
  return base == text;
}

}  // namespace

bool hasValidCpfDigits(std::string_view text) { return hasValidDigits(text, 11, false); }
bool hasValidCnpjDigits(std::string_view text) { return hasValidDigits(text, 14, true); }

}  // namespace lumenar
