// Identifiers compared byte for byte in line: every length up to past two
// words, a difference at each place (first, middle, last, where two words
// overlap), and lengths that differ.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/identifier.h"

namespace lumenar {
namespace {

TEST(SameIdentifier, TellsEveryDifferenceAtEveryLength) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a += static_cast<char>('A' + i % 26);
    const std::string copy = a;  // other bytes, the same text
    EXPECT_TRUE(sameIdentifier(a, copy)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string b = a;
      b[at] = static_cast<char>(b[at] ^ 0x20);  // the same letter in the other case is another name
      EXPECT_FALSE(sameIdentifier(a, b)) << n << " at " << at;
      EXPECT_FALSE(sameIdentifier(b, a)) << n << " at " << at;
    }
    EXPECT_FALSE(sameIdentifier(a, a + "A")) << n;
    if (n > 0) EXPECT_FALSE(sameIdentifier(a, std::string_view(a).substr(1))) << n;
  }
  // A view into a longer text compares only its own bytes.
  const std::string longer = "MES01MES02";
  EXPECT_TRUE(sameIdentifier(std::string_view(longer).substr(0, 5), "MES01"));
  EXPECT_TRUE(sameIdentifier(std::string_view(longer).substr(5), "MES02"));
  EXPECT_FALSE(sameIdentifier(std::string_view(longer).substr(0, 5), "MES02"));
}

}  // namespace
}  // namespace lumenar
