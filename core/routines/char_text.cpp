/*
 * Turns digit text into an int and cuts UTF-8 text into one view per character, for routines that
 * count characters rather than bytes.
 */
#include "core/routines/char_text.h"

#include <charconv>
#include <stdexcept>

#include "platform/base/codepage.h"

namespace lumenar::core::detail {

int parseInteger(std::string_view text) {
  std::string_view digits = text;
  // Strips one sign by hand because from_chars refuses a leading '+'.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  int value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars would itself accept a second '-', so "--5" and "+-5" are refused here; the pointer
  // test refuses trailing text such as "12a".
  if (digits.empty() || digits.front() == '-' || res.ec != std::errc() ||
      res.ptr != digits.data() + digits.size())
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
  return !text.empty() && text.front() == '-' ? -value : value;
}

std::vector<std::string_view> splitChars(std::string_view text) {
  std::vector<std::string_view> chars;
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = utf8CharSize(text, i);
    chars.push_back(text.substr(i, size));
    i += size;
  }
  return chars;
}

}  // namespace lumenar::core::detail
