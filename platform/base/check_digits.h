#pragma once
// The modulo-11 check digit of Brazilian CPF and CNPJ numbers, shared by the
// core routines and the fiscal layer.
#include <string_view>

namespace lumenar {

// Check digit over all of digits, weights 2, 3, ... from the last character; a
// CNPJ cycles its weights back to 2 after 9. A remainder digit of 10 or 11 gives '0'.
// A character that is not a decimal digit throws std::invalid_argument.
char cpfCnpjCheckDigit(std::string_view digits, bool cnpjWeights);

// True when text is exactly 11 (CPF) or 14 (CNPJ) ASCII digits whose last two
// are the check digits of the ones before them.
bool hasValidCpfDigits(std::string_view text);
bool hasValidCnpjDigits(std::string_view text);

}  // namespace lumenar
