#include "nfe_model/code_checks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/decimal.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

TEST(ValidarGTIN, ChecksLengthZerosAndDigit) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"7894900011517", true},
      {"96385074", true},
      {"036000291452", true},
      {"17894900011514", true},
      {"7894900011518", false},
      {"0000000000000", false},
      {"1234567890", false},
      {"78949000115", false},
      {"789490001151x", false},
      {" 789490001151", false},
  };
  for (const auto& [code, valid] : cases) EXPECT_EQ(ValidarGTIN(code), valid) << code;
}

TEST(ValidarCodigoMunicipio, ChecksTheIbgeDigit) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"3509502", true}, {"3550308", true},  {"4314902", true}, {"4305871", true},
      {"5203962", true}, {"3509501", false}, {"350950", false}, {"35095021", false},
  };
  for (const auto& [code, valid] : cases) EXPECT_EQ(ValidarCodigoMunicipio(code), valid) << code;
  EXPECT_EQ(test::failure<std::invalid_argument>([] { ValidarCodigoMunicipio("35O9502"); }),
            "'35O9502' não é um número inteiro válido");
}

TEST(ValorDentroTolerancia, IncludesBothEdgesExactly) {
  const Decimal expected = *Decimal::parse("10,00");
  const Decimal cent = *Decimal::parse("0,01");
  EXPECT_TRUE(ValorDentroTolerancia(cent, expected, *Decimal::parse("9,99")));
  EXPECT_TRUE(ValorDentroTolerancia(cent, expected, *Decimal::parse("10,01")));
  EXPECT_FALSE(ValorDentroTolerancia(cent, expected, *Decimal::parse("10,011")));
  EXPECT_FALSE(ValorDentroTolerancia(cent, expected, *Decimal::parse("9,98")));
}

TEST(SomenteZeros, EmptyCountsAsZeros) {
  EXPECT_TRUE(SomenteZeros(""));
  EXPECT_TRUE(SomenteZeros("000"));
  EXPECT_FALSE(SomenteZeros("0010"));
  EXPECT_FALSE(SomenteZeros(" 0"));
}

}  // namespace
}  // namespace lumenar::nfe
