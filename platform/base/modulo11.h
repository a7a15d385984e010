#pragma once
// The modulo-11 check digit shared by CPF, CNPJ, the NF-e access key and the
// DANFE contingency code. They differ only in where the weights wrap around.
#include <string_view>

namespace lumenar {

// Sum of each digit times its weight, walking from the rightmost digit with
// weights 2, 3, ... highestWeight and then from 2 again, taken modulo 11.
// A character that is not a decimal digit throws std::invalid_argument
// ("'text' is not a valid integer value").
int modulo11Remainder(std::string_view digits, int highestWeight);

// 11 minus the remainder, or 0 when the remainder is 0 or 1.
int modulo11Digit(std::string_view digits, int highestWeight);

}  // namespace lumenar
