#pragma once
// Text rules of the login window's own code.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>


namespace lumenar::core::login {

// Without leading and trailing blanks and control characters.
inline std::string trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// The user's code in a user box item "code - name": the number before the
// first "-"; nullopt for text typed by hand that does not start so.
inline std::optional<std::int64_t> userCodeOf(std::string_view boxText) {
  const std::string code = trimmed(boxText.substr(0, boxText.find('-')));
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
  if (code.empty() || ec != std::errc{} || end != code.data() + code.size()) return std::nullopt;
  return value;
}

}  // namespace lumenar::core::login
