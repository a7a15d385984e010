#pragma once
// The source of the numbers the program draws where no one may guess them
// (a fiscal key's code, a device's call numbers): the system's entropy,
// unless a run that must repeat itself (a replayed walk of the shop's
// actions) fixes another. An empty source restores the system's.
#include <cstdint>
#include <functional>
#include <limits>

namespace lumenar {

using RandomSource = std::function<std::uint32_t()>;
void setRandomSource(RandomSource source);

// A uniform random bit generator over that source, for the <random>
// distributions.
struct RandomBits {
  using result_type = std::uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  result_type operator()();
};

}  // namespace lumenar
