#pragma once
// Reading whole numbers from texts the way fiscal fields need it: decimal digits
// only, so a sign, a blank or a "$1A" never passes for a number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumenar {

// The conversion error the program's windows translate for the user:
// std::invalid_argument "'text' não é um número inteiro válido".
[[noreturn]] void throwNotAnInteger(std::string_view text);

// True when text is not empty and holds decimal digits only.
bool isDigits(std::string_view text);

// The value of a text of decimal digits that fits 64 bits; anything else gives
// nothing (readDigits) or throws the conversion error (parseDigits).
std::optional<std::int64_t> readDigits(std::string_view text);
std::int64_t parseDigits(std::string_view text);
// What a user typed in an edit: its blanks around dropped, then as readDigits.
std::string_view withoutBlanksAround(std::string_view text);
std::optional<std::int64_t> readTypedDigits(std::string_view text);

}  // namespace lumenar
