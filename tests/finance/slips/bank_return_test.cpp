// Reading return files: for each bank and layout, the occurrences that pay
// give their title, date and amount, the others come with the bank's meaning,
// a title is named by the layout's nosso-número positions only, and the
// files, banks and lines the reader cannot use are refused with their reason.
#include <gtest/gtest.h>

#include "finance/slips/bank_return.h"
#include "tests/finance/slips/return_lines.h"

namespace lumenar::finance::test {
namespace {

using Kind = slips::ReturnLine::Kind;

struct Expected {
  int line;
  Kind kind;
  std::optional<std::int64_t> title;
  std::string occurrence, meaning, reason;
};

void expectLines(const slips::ReturnReading& r, const std::vector<Expected>& expected) {
  ASSERT_EQ(r.refusal, "");
  ASSERT_EQ(r.details.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const slips::ReturnLine& l = r.details[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("line " + std::to_string(e.line));
    EXPECT_EQ(l.line, e.line);
    EXPECT_EQ(l.kind, e.kind) << l.reason;
    EXPECT_EQ(l.title, e.title);
    EXPECT_EQ(l.occurrence, e.occurrence);
    EXPECT_EQ(l.meaning, e.meaning);
    EXPECT_EQ(l.reason, e.reason);
  }
}

TEST(BankReturn, CnabFourHundredOfEachBankSettlesItsPaymentsAndNamesTheRest) {
  struct Bank {
    const char* bank;
    char type;
    std::size_t column;
    std::vector<std::pair<std::string, std::string>> paying;  // the occurrences that pay besides 06, with meaning
    std::string six, two;                                     // the meanings of 06 and 02
  };
  const Bank banks[] = {
      {"237", '1', 71,
       {{"15", "Liquidação em Cartório"}, {"17", "Liquidação após baixa ou Título não registrado"}},
       "Liquidação normal", "Entrada Confirmada"},
      {"341", '1', 63, {{"08", "Liquidação em cartório"}}, "Liquidação normal", "Entrada confirmada"},
      {"001", '7', 64, {{"15", "Liquidação em Cartório"}, {"05", "Liquidado sem registro"}}, "Liquidação Normal",
       "Confirmação de Entrada de Título"},
  };
  for (const Bank& b : banks) {
    SCOPED_TRACE(b.bank);
    // Numbers as the bank's files carry them: 11 digits (237), 8 (341), convênio and 10 (001).
    const auto number = [&](int n) {
      const std::string digits = std::to_string(n);
      const std::size_t width = b.bank == std::string("237") ? 11 : b.bank == std::string("341") ? 8 : 10;
      return (b.bank == std::string("001") ? "1234567" : "") + std::string(width - digits.size(), '0') + digits;
    };
    const std::vector<slips::ReturnTitle> listed{{57, number(57)}, {58, number(58)}, {59, number(59)}, {60, number(60)}};
    std::vector<std::string> lines = {header400(b.bank, "BANCO"),
                                      detail400(b.type, b.column, number(57), "06", "100326", "0000000010500"),
                                      detail400(b.type, b.column, number(58), "02", "010326", "0000000000000")};
    std::vector<Expected> expected = {{2, Kind::Paid, 57, "06", b.six, ""},
                                      {3, Kind::NotPaid, 58, "02", b.two, ""}};
    int n = 4;
    for (const auto& [code, meaning] : b.paying) {
      const int title = 57 + n - 2;
      lines.push_back(detail400(b.type, b.column, number(title), code, "110326", "0000000001000"));
      expected.push_back({n++, Kind::Paid, title, code, meaning, ""});
    }
    lines.push_back(detail400(b.type, b.column, number(57), "99", "100326", "0000000010000"));
    expected.push_back({n++, Kind::NotPaid, 57, "99", "ocorrência fora da tabela do banco", ""});
    lines.push_back(detail400(b.type, b.column, number(99), "06", "100326", "0000000010000"));
    expected.push_back({n++, Kind::Unusable, std::nullopt, "06", b.six,
                        "nenhum título listado tem o nosso número " + number(99)});
    lines.push_back(trailer());
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    const slips::ReturnReading r = slips::readReturnFile(bytes, b.bank, listed);
    EXPECT_EQ(r.layout, "CNAB 400");
    expectLines(r, expected);
    ASSERT_TRUE(r.details[0].paid);
    EXPECT_EQ(*r.details[0].paid, *Decimal::parse("105.00"));
    EXPECT_EQ(r.details[0].date, makeDate(2026, 3, 10));
  }
}

// Each bank's segment T and its U make one line of the report; a payment
// whose U is missing settles nothing. (Each bank's full layout and codes:
// bank_return_manual_test.cpp.)
TEST(BankReturn, CnabTwoFortyJoinsEachSegmentTToItsU) {
  struct Bank {
    const char* bank;
    std::size_t column;
    std::string number;  // title 57's number as the bank's files carry it
    std::string paid, confirmed;  // the bank's words for 06 and 02
  };
  const Bank banks[] = {{"001", 38, "12345670000000057", "Liquidação", "Entrada Confirmada"},
                        {"033", 41, "000000000057", "Liquidação", "Entrada confirmada"},
                        {"104", 40, "14000000000000057", "Liquidação", "Entrada Confirmada"},
                        {"237", 46, "00000000057", "Liquidação", "Entrada Confirmada"},
                        {"341", 41, "00000057", "Liquidação normal", "Entrada confirmada"},
                        {"748", 38, "26200057", "Liquidação", "Entrada confirmada"},
                        {"756", 40, "0000057", "Liquidação", "Entrada Confirmada"}};
  for (const Bank& b : banks) {
    SCOPED_TRACE(b.bank);
    std::string other = b.number;
    other.back() = '8';  // title 58
    const std::vector<slips::ReturnTitle> listed{{57, b.number}, {58, other}};
    const std::string bytes = returnBytes({
        record240(b.bank, '0'),
        record240(b.bank, '1'),
        segmentT(b.bank, b.column, b.number, "06"),
        segmentU(b.bank, "10032026", "000000000010500"),
        segmentT(b.bank, b.column, other, "02"),
        segmentU(b.bank, "00000000", "000000000000000"),
        segmentT(b.bank, b.column, other, "06"),  // no segment U
        record240(b.bank, '5'),
        record240(b.bank, '9'),
    });
    const slips::ReturnReading r = slips::readReturnFile(bytes, b.bank, listed);
    EXPECT_EQ(r.layout, "CNAB 240");
    expectLines(r, {{3, Kind::Paid, 57, "06", b.paid, ""},
                    {5, Kind::NotPaid, 58, "02", b.confirmed, ""},
                    {7, Kind::Unusable, 58, "06", b.paid, "segmento U ausente"}});
    EXPECT_EQ(r.details[0].paid, *Decimal::parse("105.00"));
    EXPECT_EQ(r.details[0].date, makeDate(2026, 3, 10));
  }
}

// A listed number elsewhere in the line (value columns, another title's field) names no title.
TEST(BankReturn, OnlyTheLayoutsNumberPositionsNameATitle) {
  const std::vector<slips::ReturnTitle> listed{{57, "12345670000000057"}, {58, "00000000010500"}, {59, "12345600058"}};
  const std::string bytes = returnBytes({
      header400("001", "BANCO DO BRASIL"),
      // The amount paid, 105,00, holds title 58's number; the nosso número is nobody's.
      ReturnLine('7').at(64, "12345670000000099").at(109, "06").at(111, "100326").at(241, "00000000010500").str(),
      // Title 57's number where a convênio of 6 would put it, in a record of 7.
      ReturnLine('7').at(63, "12345670000000057").at(109, "06").at(111, "100326").at(254, "0000000010000").str(),
      // A record of a convênio of 6 digits: the number in 63-73, its digit in 74.
      detail400('1', 63, "123456000589", "06", "120326", "0000000001000"),
  });
  const slips::ReturnReading r = slips::readReturnFile(bytes, "001", listed);
  expectLines(r, {{2, Kind::Unusable, std::nullopt, "06", "Liquidação Normal",
                   "nenhum título listado tem o nosso número 12345670000000099"},
                  {3, Kind::Unusable, std::nullopt, "06", "Liquidação Normal",
                   "nenhum título listado tem o nosso número 2345670000000057"},
                  {4, Kind::Paid, 59, "06", "Liquidação Normal", ""}});
}

// A number its portfolio could not put in the bank's form (a title whose
// portfolio was changed since) is found by its value over the layout's field.
TEST(BankReturn, ANumberWithoutTheBanksFormIsFoundByItsValueInTheField) {
  const std::vector<slips::ReturnTitle> listed{{57, "57"}, {58, "0000000058"}};
  const std::string bytes = returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000"),
                                         bradescoPaid("00000000058", "100326", "0000000010000"),
                                         bradescoPaid("00000005700", "100326", "0000000010000")});
  const slips::ReturnReading r = slips::readReturnFile(bytes, "237", listed);
  ASSERT_EQ(r.details.size(), 3u);
  EXPECT_EQ(r.details[0].title, 57);
  EXPECT_EQ(r.details[1].title, 58);
  EXPECT_EQ(r.details[2].title, std::nullopt);
}

TEST(BankReturn, LinesThatCannotBeUsedSayWhy) {
  const std::vector<slips::ReturnTitle> listed{{57, "00000000057"}, {58, "00000000058"}, {59, "00000000058"}};
  const std::string bytes = returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000057", "310299", "0000000010000"),  // 2: no 31 February
      bradescoPaid("00000000057", "100326", "00000000A0050"),  // 3
      bradescoPaid("00000000058", "100326", "0000000001000"),  // 4: two listed titles have it
      "1   short",                                             // 5
      ReturnLine('5').str(),                                    // 6
      trailer(),
  });
  const slips::ReturnReading r = slips::readReturnFile(bytes, "237", listed);
  ASSERT_EQ(r.details.size(), 5u);
  EXPECT_EQ(r.details[0].reason, "data \"310299\" inválida");
  EXPECT_EQ(r.details[1].reason, "valor pago \"00000000A0050\" inválido");
  EXPECT_EQ(r.details[2].reason, "mais de um título listado tem o nosso número 00000000058");
  EXPECT_EQ(r.details[3].reason, "tamanho 9, esperado 400");
  EXPECT_EQ(r.details[4].reason, "tipo de registro \"5\"");
}

TEST(BankReturn, FilesAndBanksTheReaderCannotUseAreRefusedWhole) {
  const std::vector<slips::ReturnTitle> listed{{57, "00000000057"}};
  const std::string bradesco = returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000")});
  EXPECT_EQ(slips::readReturnFile(bradesco, "341", listed).refusal,
            "O arquivo retorno escolhido é do banco 237: escolha esse banco para lê-lo.");
  EXPECT_EQ(slips::readReturnFile(returnBytes({record240("237", '0')}), "001", listed).refusal,
            "O arquivo retorno escolhido é do banco 237: escolha esse banco para lê-lo.");
  EXPECT_EQ(slips::readReturnFile(returnBytes({header400("033", "SANTANDER")}), "033", listed).refusal,
            "O retorno CNAB 400 do banco 033 não está disponível nesta versão; o banco 033 é lido no leiaute CNAB 240.");
  EXPECT_EQ(slips::readReturnFile("abc\r\n", "237", listed).refusal,
            "O arquivo escolhido não é um arquivo retorno CNAB 400 nem CNAB 240: a primeira linha (\"abc\", 3 "
            "posições) não é o cabeçalho de um retorno: o arquivo não foi lido e nenhum título foi baixado.");
  EXPECT_EQ(slips::returnBankOf("237", "Bradesco"), "237");
  EXPECT_EQ(slips::returnBankOf(" 756", "Sicoob"), "756");
  EXPECT_EQ(slips::returnBankOf("", "Banco do Brasil S.A."), "001");
  EXPECT_EQ(slips::returnBankOf("104", "Caixa, antigo Banco do Brasil"), "104");
  EXPECT_EQ(slips::returnBankOf("422", "Safra"), std::nullopt);
  EXPECT_EQ(slips::returnBankRefusal("Safra"),
            "Esta versão lê arquivos retorno CNAB 240 dos bancos 001, 033, 104, 237, 341, 748 e 756 e CNAB 400 dos "
            "bancos 001, 237 e 341; o banco Safra não está disponível.");
}

}  // namespace
}  // namespace lumenar::finance::test
