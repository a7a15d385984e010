#pragma once
// Helpers private to the routines: reading digit texts and walking characters.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::core::detail {

// An optional sign and decimal digits; anything else throws std::invalid_argument
// "'text' is not a valid integer value", as the calling windows expect.
int parseInteger(std::string_view text);

// The UTF-8 characters of text, in order, as views into it.
std::vector<std::string_view> splitChars(std::string_view text);

inline char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace lumenar::core::detail
