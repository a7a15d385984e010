#pragma once
// Text rules of the login window's own code.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/error.h"

namespace lumenar::core::login {

// Without leading and trailing blanks and control characters.
inline std::string trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// The user's code in a user box item "code - name": the number before the
// first "-". Throws db::ConversionError when that is not a whole number.
inline std::int64_t userCodeOf(std::string_view boxText) {
  const std::string code = trimmed(boxText.substr(0, boxText.find('-')));
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
  if (code.empty() || ec != std::errc{} || end != code.data() + code.size())
    throw db::ConversionError("'" + code + "' is not a valid integer value");
  return value;
}

}  // namespace lumenar::core::login
