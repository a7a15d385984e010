// The fiscal code texts: the state's DIFAL numbers, the MVA tables and the
// ICMS-ST formulas.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/decimals.h"
#include "invoices/code_texts.h"

namespace lumenar::invoices {
namespace {

using lumenar::test::dec;

TEST(CodeTexts, MvaTableEntries) {
  const std::string table = "SP-012 40,00-18,00-12,00 SP-013 100,00-18,00-12,00 SP-XXX 30,00-18,00-7,00 ";
  struct Case {
    const char* state;
    std::int64_t subgroup;
    const char* mva;
    const char* r2;
    const char* r1;
    bool defaulted;
  };
  const Case cases[] = {
      {"SP", 12, "40", "18", "12", false},   {"SP", 13, "100", "18", "12", false},
      {"SP", 99, "30", "18", "7", false},     {"RJ", 12, "99.99", "18", "18", true},
  };
  for (const Case& c : cases) {
    const MvaRead r = readMva("Padrão", table, c.state, c.subgroup);
    ASSERT_TRUE(r.value) << c.state << c.subgroup << r.message;
    EXPECT_EQ(r.value->mva, dec(c.mva)) << c.state << c.subgroup;
    EXPECT_EQ(r.value->r2, dec(c.r2)) << c.state << c.subgroup;
    EXPECT_EQ(r.value->r1, dec(c.r1)) << c.state << c.subgroup;
    EXPECT_EQ(r.defaulted, c.defaulted);
    EXPECT_EQ(r.message, c.defaulted ? kNoMva : "");
  }
  const MvaRead bad = readMva("Padrão", "SP-012 4O,00-18,00-12,00", "SP", 12);
  EXPECT_FALSE(bad.value);
  EXPECT_EQ(bad.message, "Tabela de MVA Padrão: valor 4O,00 da chave SP-012 não é um número.");
}

TEST(CodeTexts, DifalNumbersAtTheirPositions) {
  //                  1234567890123456789012345678901
  const std::string obs = "SP 04,00 12,00 100 18,00 02,00";
  const DifalRead r = readDifal("SP", obs);
  ASSERT_TRUE(r.params) << r.message;
  EXPECT_EQ((*r.params)[0], dec("18"));
  EXPECT_EQ((*r.params)[1], dec("2"));
  EXPECT_EQ((*r.params)[2], dec("12"));
  EXPECT_EQ((*r.params)[3], dec("4"));
  EXPECT_EQ((*r.params)[4], dec("100"));
  EXPECT_EQ(readDifal("SP", "SP 04,00 12,00 100       02,00").message,
            "Não definiu DIFAL por estado. Verifique no cadastro da UF");
  EXPECT_EQ(readDifal("SP", "SP 04,00 12,00 100 18,00").message,
            "Não definiu DIFAL ST por estado. Verifique no cadastro da UF");
  EXPECT_EQ(readDifal("SP", "SP 04,00 12,00 100 18,0x 02,00").message,
            "Estado SP: valor 18,0x na posição 20 não é um número.");
}

// B 100, MVA 40, R2 18 %, R1 12 %, own rate 12 %.
TEST(CodeTexts, IcmsStFormulas) {
  const Mva mva{dec("40"), dec("18"), dec("12")};
  struct Case {
    const char* formula;
    const char* base;
    const char* value;
  };
  const Case cases[] = {{"1", "140", "13.20"},    {"", "140", "13.20"},  {"2", "140", "8.40"},
                        {"3", "140", "25.20"},    {"4", "140", "16.00"}, {"5", "102", "2.00"},
                        {"6", "107.32", "7.32"},  {"7", "106.02", "7.08"}, {"8", "40", "7.20"},
                        {"9", "0", "0"}};
  for (const Case& c : cases) {
    const StValues st = icmsSt(c.formula, dec("100"), mva, dec("12"));
    EXPECT_EQ(st.base, dec(c.base)) << c.formula;
    EXPECT_EQ(st.value, dec(c.value)) << c.formula;
  }
  EXPECT_EQ(round2(dec("0.125")), dec("0.12"));
  EXPECT_EQ(round2(dec("0.135")), dec("0.14"));
}

}  // namespace
}  // namespace lumenar::invoices
