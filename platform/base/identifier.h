#pragma once
// Identifiers (field, element and font names) compared byte for byte in
// line: a listing asks whether a name is still the one it found at every
// cell.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumenar {

// Whether two identifiers are the same bytes: the usual short ones compared
// a word at a time, without a call.
inline bool sameIdentifier(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  const auto same = [&](std::size_t at, auto word) {
    decltype(word) u, v;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    return u == v;
  };
  if (n > 16) return std::memcmp(x, y, n) == 0;
  if (n >= 8) return same(0, std::uint64_t{}) && same(n - 8, std::uint64_t{});  // the two words may overlap
  if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
  for (std::size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

}  // namespace lumenar
