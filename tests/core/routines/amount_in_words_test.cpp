/*
 * Runs tables of amounts written as digits against the Portuguese words they must give. One test
 * covers a single group of up to three digits; the others cover amounts, where the groups are
 * joined with their scale names and followed by reais and centavos. The separator test compares
 * results under a decimal point with those under the default comma, and the last test lists text
 * that must throw instead of giving words.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/routines/text_routines.h"

namespace lumenar::core {
namespace {

using Cases = std::vector<std::pair<const char*, const char*>>;

TEST(NumberGroupInWords, WritesOneGroup) {
  // Leading zeros add no words, so "056" reads as 56, and "000" gives empty text. A group may also
  // be shorter than three digits.
  const Cases cases = {{"100", "Cem"},
                       {"101", "Cento e Um"},
                       {"056", "Cincoenta e Seis"},
                       {"215", "Duzentos e Quinze"},
                       {"300", "Trezentos"},
                       {"000", ""},
                       {"020", "Vinte"},
                       {"999", "Novecentos e Noventa e Nove"},
                       {"03", "Três"}};
  for (const auto& [group, words] : cases) EXPECT_EQ(NumberGroupInWords(group), words) << group;
}

TEST(AmountInWords, WritesReaisAndCentavos) {
  // "de" stands before reais only when nothing follows the millions or higher: 2000000 gives "Dois
  // milhões de reais", but 2500000 ends in "mil reais". The last group is joined by "e" when it is
  // 1 or 100, and by a comma when it is 234.
  const Cases cases = {
      {"1234,56", "Um mil, Duzentos e Trinta e Quatro reais e Cincoenta e Seis centavos"},
      {"1,00", "Um real"},
      {"0,01", "Um centavo"},
      {"0,50", "Cincoenta centavos"},
      {"1001,00", "Um mil e Um reais"},
      {"1000,00", "Um mil reais"},
      {"2000000,00", "Dois milhões de reais"},
      {"1000000,10", "Um milhão de reais e Dez centavos"},
      {"1001000000,00", "Um bilhão e Um milhão de reais"},
      {"15", "Quinze reais"},
      {"0,00", ""},
      {"12,3", "Doze reais e Trinta centavos"},  // one digit: tens of centavos
      {"0,1", "Dez centavos"},
      {"100,00", "Cem reais"},
      {"1100,00", "Um mil e Cem reais"},
      {"1000001,00", "Um milhão e Um reais"},
      {"21,01", "Vinte e Um reais e Um centavo"},
      {"2500000,75", "Dois milhões, Quinhentos mil reais e Setenta e Cinco centavos"},
      {"3000000000000,00", "Três trilhões de reais"},
      {"12,0", "Doze reais"},
      {"12,", "Doze reais"},
  };
  for (const auto& [amount, words] : cases) EXPECT_EQ(AmountInWords(amount), words) << amount;
}

TEST(AmountInWords, UsesTheWorkstationDecimalSeparator) {
  // The decimal mark comes first, then the thousands mark.
  const NumberSeparators point{'.', ','};
  EXPECT_EQ(AmountInWords("21.01", point), "Vinte e Um reais e Um centavo");
  EXPECT_EQ(AmountInWords("1234.56", point), AmountInWords("1234,56"));
}

TEST(AmountInWords, RejectsTextItCannotRead) {
  EXPECT_THROW(AmountInWords("12a,00"), std::invalid_argument);
  EXPECT_THROW(AmountInWords("12,x0"), std::invalid_argument);
  EXPECT_THROW(NumberGroupInWords("1b5"), std::invalid_argument);
  EXPECT_THROW(AmountInWords("-5,00"), std::invalid_argument);
  EXPECT_THROW(AmountInWords("1000000000000000000"), std::invalid_argument);  // past trilhões
}

}  // namespace
}  // namespace lumenar::core
