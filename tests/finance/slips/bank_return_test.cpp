// Reading return files: each detail line's outcome in both layouts, the
// lines that cannot be used with their reasons, and the banks refused.
#include <gtest/gtest.h>

#include "finance/slips/bank_return.h"
#include "tests/finance/slips/return_lines.h"

namespace lumenar::finance::test {
namespace {

using slips::ReturnLayout;
using Kind = slips::ReturnLine::Kind;

TEST(BankReturn, TheLayoutFollowsTheBankChosen) {
  EXPECT_EQ(slips::returnLayoutOf("237", "Bradesco"), ReturnLayout::Bradesco);
  EXPECT_EQ(slips::returnLayoutOf(" 001", "Brasil"), ReturnLayout::BancoDoBrasil);
  EXPECT_EQ(slips::returnLayoutOf("", "Banco do Brasil S.A."), ReturnLayout::BancoDoBrasil);
  EXPECT_EQ(slips::returnLayoutOf("341", "Itaú"), std::nullopt);
  EXPECT_EQ(slips::returnBankRefusal("Itaú"),
            "Esta versão lê arquivos retorno do Bradesco (CNAB 400) e do Banco do Brasil; o banco Itaú não está "
            "disponível.");
}

TEST(BankReturn, BradescoLinesGiveTheirTitleDateAndAmountOrTheirReason) {
  const std::vector<slips::ReturnTitle> listed{{57, "00000123"}, {58, "0000000124"}, {59, ""}, {60, "0012"},
                                               {61, "12"}};
  const std::string bytes = returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000123", "100326", "0000000010500"),  // 2: 105,00 for 57
      bradescoPaid("00000000124", "150325", "0000000009000"),  // 3: a 2025 date
      bradescoPaid("00000000124", "150325", "0000000009000", "02"),  // 4: an entry, no payment
      bradescoPaid("00000000125", "100326", "0000000010000"),  // 5: no listed title
      "1   short",                                             // 6
      bradescoPaid("00000000123", "310299", "0000000010000"),  // 7: no 31 February
      bradescoPaid("00000000123", "100326", "00000000A0050"),  // 8
      bradescoPaid("00000000012", "100326", "0000000001000"),  // 9: 12 is two listed titles
      bradescoPaid("0000000A123", "100326", "0000000001000"),  // 10
      ReturnLine('5').str(),                                    // 11
      trailer(),
  });
  const slips::ReturnReading r = slips::readReturnFile(bytes, ReturnLayout::Bradesco, listed);
  EXPECT_EQ(r.refusal, "");
  ASSERT_EQ(r.details.size(), 10u);
  EXPECT_EQ(r.details[0].line, 2);
  EXPECT_EQ(r.details[0].kind, Kind::Paid);
  EXPECT_EQ(r.details[0].title, 57);
  EXPECT_EQ(r.details[0].date, makeDate(2026, 3, 10));
  EXPECT_EQ(r.details[0].paid, Decimal::parse("105.00"));
  EXPECT_EQ(r.details[0].nossoNumero, "000000001230");
  EXPECT_EQ(r.details[1].title, 58);
  EXPECT_EQ(r.details[1].date, makeDate(2025, 3, 15));
  EXPECT_EQ(r.details[2].kind, Kind::NotPaid);
  EXPECT_EQ(r.details[2].reason, "02");
  const std::pair<int, const char*> unusable[] = {
      {5, "nenhum título listado tem o nosso número 125"},
      {6, "tamanho 9, esperado 400"},
      {7, "data \"310299\" inválida"},
      {8, "valor pago \"00000000A0050\" inválido"},
      {9, "mais de um título listado tem o nosso número 12"},
      {10, "nosso número \"0000000A1230\" não é numérico"},
      {11, "tipo de registro \"5\""},
  };
  for (std::size_t i = 0; i < std::size(unusable); ++i) {
    SCOPED_TRACE(unusable[i].second);
    EXPECT_EQ(r.details[3 + i].line, unusable[i].first);
    EXPECT_EQ(r.details[3 + i].kind, Kind::Unusable);
    EXPECT_EQ(r.details[3 + i].reason, unusable[i].second);
  }
}

TEST(BankReturn, ANumberThatIsPartOfAnotherNeverMatchesIt) {
  const std::string bytes = returnBytes({bradescoHeader(), bradescoPaid("00000000123", "100326", "0000000010000")});
  const slips::ReturnReading r = slips::readReturnFile(bytes, ReturnLayout::Bradesco, {{7, "12"}});
  ASSERT_EQ(r.details.size(), 1u);
  EXPECT_EQ(r.details[0].kind, Kind::Unusable);
  const slips::ReturnReading bb =
      slips::readReturnFile(returnBytes({bbPaid("00000123", "1003", "26")}), ReturnLayout::BancoDoBrasil,
                            {{7, "00000124"}, {8, "00000123"}});
  ASSERT_EQ(bb.details.size(), 1u);
  EXPECT_EQ(bb.details[0].title, 8);
}

TEST(BankReturn, BancoDoBrasilLinesMatchOneNumberOnceOutsideTheDate) {
  const std::vector<slips::ReturnTitle> listed{{57, "1234567"}, {58, "7654321"}, {59, "260310"}};
  const std::string both = ReturnLine('7').at(38, "1234567").at(50, "7654321").at(64, "1003").at(70, "26")
                               .at(109, "06").str();
  const std::string twice = ReturnLine('7').at(38, "1234567").at(50, "1234567").at(64, "1003").at(70, "26")
                                .at(109, "06").str();
  const std::string bytes = returnBytes({
      ReturnLine('0').at(2, "2RETORNO01COBRANCA").at(77, "001BANCO DO BRASIL").str(),
      bbPaid("1234567", "1003", "26"),  // 2
      both,                             // 3
      twice,                            // 4
      bbPaid("7654321", "3102", "26"),  // 5
      bbPaid("0000000", "1003", "26"),  // 6: 260310 stands only in the date columns
      ReturnLine('7').at(38, "7654321").at(64, "1003").at(70, "26").at(150, " LQ ").str(),  // 7
      trailer(),
  });
  const slips::ReturnReading r = slips::readReturnFile(bytes, ReturnLayout::BancoDoBrasil, listed);
  EXPECT_EQ(r.refusal, "");
  ASSERT_EQ(r.details.size(), 6u);
  EXPECT_EQ(r.details[0].title, 57);
  EXPECT_EQ(r.details[0].date, makeDate(2026, 3, 10));
  EXPECT_EQ(r.details[0].paid, std::nullopt);
  EXPECT_EQ(r.details[1].reason, "a linha traz os números de mais de um título listado (1234567, 7654321)");
  EXPECT_EQ(r.details[2].reason, "o nosso número 1234567 aparece mais de uma vez na linha");
  EXPECT_EQ(r.details[3].reason, "data \"3102  26\" inválida");
  EXPECT_EQ(r.details[4].reason, "nenhum nosso número de título listado");
  EXPECT_EQ(r.details[5].title, 58);
}

TEST(BankReturn, ABradescoFileReadForAnotherBankIsRefused) {
  const slips::ReturnReading r = slips::readReturnFile(
      returnBytes({bradescoHeader(), bradescoPaid("00000000123", "100326", "0000000010000")}), ReturnLayout::BancoDoBrasil,
      {{57, "123"}});
  EXPECT_EQ(r.refusal, "O arquivo retorno escolhido é do Bradesco: escolha o banco Bradesco para lê-lo.");
  EXPECT_TRUE(r.details.empty());
}

}  // namespace
}  // namespace lumenar::finance::test
