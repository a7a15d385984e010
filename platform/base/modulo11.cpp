/*
 * Computes weighted modulo-11 check digits, the digit being derived from the remainder.
 */
#include "platform/base/modulo11.h"

#include "platform/base/integer_text.h"

namespace lumenar {

int modulo11Remainder(std::string_view digits, int highestWeight) {
  long long sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') throwNotAnInteger(digits);
    sum += static_cast<long long>(*it - '0') * weight;
    weight = weight >= highestWeight ? 2 : weight + 1;
  }
  return static_cast<int>(sum % 11);
}

int modulo11Digit(std::string_view digits, int highestWeight) {
  const int remainder = modulo11Remainder(digits, highestWeight);
  // "123" with highest weight 9: 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6. Remainders 0 and 1
  // would give 11 and 10, too long for one digit.
  return remainder < 2 ? 0 : 11 - remainder;
}

}  // namespace lumenar
