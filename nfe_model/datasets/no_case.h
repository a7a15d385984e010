#pragma once
// Hashing and comparing names without regard to ASCII letter case, so maps of
// field names are searched by any spelling without building an upper-case copy.
#include <cstddef>
#include <string_view>

#include "platform/base/ascii.h"

namespace lumenar::nfe {

struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : s) {
      h ^= static_cast<unsigned char>(upperAscii(c));
      h *= 1099511628211ull;
    }
    return h;
  }
};

struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return equalsNoCase(a, b); }
};

}  // namespace lumenar::nfe
