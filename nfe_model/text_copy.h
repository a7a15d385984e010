#pragma once
// Positions in the fixed-layout texts of the NF-e (keys, dates) are counted from 1.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumenar::nfe::detail {

// Up to count characters of text from position (1-based); shorter or empty when
// the text ends first.
inline std::string copyText(std::string_view text, std::size_t position, std::size_t count) {
  if (position == 0 || position > text.size()) return {};
  return std::string(text.substr(position - 1, count));
}

}  // namespace lumenar::nfe::detail
