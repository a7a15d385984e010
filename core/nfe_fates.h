#pragma once
// What the state says became of an NF-e's key, by its code (cStat): every
// reader of a recorded fate (the numbers the state holds, the fiscal files,
// the cancellation's protocol) sorts the codes by these lists.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace lumenar::core {

inline constexpr std::array<std::string_view, 2> kAuthorisedFates = {"100", "150"};
inline constexpr std::array<std::string_view, 5> kDeniedFates = {"110", "205", "301", "302", "303"};
inline constexpr std::array<std::string_view, 4> kCancelledFates = {"101", "135", "151", "155"};

template <std::size_t N>
bool fateAmong(std::string_view code, const std::array<std::string_view, N>& fates) {
  return std::find(fates.begin(), fates.end(), code) != fates.end();
}

// The SQL list of the codes: "('110','205',...)".
template <std::size_t N>
std::string sqlFates(const std::array<std::string_view, N>& fates) {
  std::string out = "(";
  for (std::string_view code : fates) out += (out.size() > 1 ? ",'" : "'") + std::string(code) + "'";
  return out + ")";
}

}  // namespace lumenar::core
