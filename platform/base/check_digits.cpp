/*
 * Computes the check digits of a CPF or CNPJ, and tests a number by rebuilding its last two digits
 * from the ones before them.
 */
#include "platform/base/check_digits.h"

#include "platform/base/modulo11.h"

#include <algorithm>
#include <limits>
#include <string>

namespace lumenar {

char cpfCnpjCheckDigit(std::string_view digits, bool cnpjWeights) {
  // A CPF's weights keep growing; a CNPJ's wrap back to 2 after 9.
  return static_cast<char>('0' + modulo11Digit(digits, cnpjWeights ? 9 : std::numeric_limits<int>::max()));
}

namespace {

bool hasValidDigits(std::string_view text, std::size_t size, bool cnpj) {
  if (text.size() != size || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  std::string base(text.substr(0, size - 2));
  // The second digit also covers the first, so the order matters: a CPF's 9 digits give the tenth,
  // and those 10 the eleventh.
  base += cpfCnpjCheckDigit(base, cnpj);
  base += cpfCnpjCheckDigit(base, cnpj);
  return base == text;
}

}  // namespace

bool hasValidCpfDigits(std::string_view text) { return hasValidDigits(text, 11, false); }
bool hasValidCnpjDigits(std::string_view text) { return hasValidDigits(text, 14, true); }

}  // namespace lumenar
