/*
 * Checks the routines that compute or verify check digits on numbers held as text. The CPF/CNPJ
 * tests pass a base number and expect it back with two digits appended, while a callback collects
 * any warnings. The EAN-13 test passes complete codes and expects a yes or no.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/routines/text_routines.h"

namespace lumenar::core {
namespace {

TEST(CpfCnpjCheckDigits, AppendsTheCheckDigitsOfKnownNumbers) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"111444777", "11144477735"},
      {"529982247", "52998224725"},
      {"112223330001", "11222333000181"},
      {"114447770001", "11444777000161"},
      {"000000000", "00000000000"}};
  for (const auto& [base, full] : cases) {
    int messages = 0;
    EXPECT_EQ(CpfCnpjCheckDigits(base, [&](const std::string&) { ++messages; }), full) << base;
    EXPECT_EQ(messages, 0);
  }
  // The punctuation is stripped before the call, and the warning callback may be left out.
  EXPECT_EQ(CpfCnpjCheckDigits(DigitsOnly("529.982.247")), "52998224725");
}

TEST(CpfCnpjCheckDigits, OtherLengthsWarnAndWeighLikeACpf) {
  std::vector<std::string> messages;
  const auto warn = [&](const std::string& m) { messages.push_back(m); };
  // The CNPJ base with a 13th digit in front: weights keep growing past 9.
  EXPECT_EQ(CpfCnpjCheckDigits("0112223330001", warn), "011222333000140");
  // Weights rise from 2 at the right: 5*2 + 4*3 + 3*4 + 2*5 + 1*6 = 50, which leaves 6 by 11, so
  // the first digit is 11 - 6 = 5. With that 5 appended the sum is 75, which leaves 9, so the
  // second is 2.
  EXPECT_EQ(CpfCnpjCheckDigits("12345", warn), "1234552");
  EXPECT_EQ(messages, (std::vector<std::string>{"CPF/CNPJ inválido", "CPF/CNPJ inválido"}));
}

TEST(IsValidEan13, ChecksTheLastDigit) {
  // For 7891000315507 the digits before the last, weighted 1 and 3 in turn, add up to 22 + 3*17 =
  // 73, and 7 more reach 80.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"7891000315507", true},
      {"7891000315508", false},
      {"4006381333931", true},
      {"036000291452", true},  // 12 digits: completed with a leading zero
      {"789100031550", false},
      {"17891000315504", true},  // 14 digits, as a GTIN-14
      {"17891000315505", false},
      {"", false},
      {"0", false},
      {"0000000000000", false}};
  for (const auto& [code, valid] : cases) EXPECT_EQ(IsValidEan13(code), valid) << code;
  // A letter throws, while empty or short text only returns false.
  EXPECT_THROW(IsValidEan13("78910003155x7"), std::invalid_argument);
}

}  // namespace
}  // namespace lumenar::core
