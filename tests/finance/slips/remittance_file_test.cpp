// The remittance writers against each bank's public layout: for every bank and
// layout offered, the file of two slips read record by record and every field
// compared by position with the table written from the bank's manual; the
// numbers a field cannot hold refused instead of cut or shifted.
#include <gtest/gtest.h>

#include <functional>

#include "finance/slips/remittance_file.h"
#include "tests/finance/slips/cnab_layout.h"

namespace lumenar::finance::test {
namespace {

using slips::RemittanceAccount;
using slips::RemittanceTitle;

RemittanceAccount account(const char* bank) {
  RemittanceAccount a;
  a.bank = bank;
  a.companyName = "Comércio São João Ltda";
  a.companyDocument = "11222333000181";
  return a;
}

// The slip with a fine, daily interest and protest, and one with none of them.
std::vector<RemittanceTitle> titles(const std::string& number, const std::string& digit) {
  RemittanceTitle a;
  a.codigo = 57;
  a.nossoNumero = number;
  a.nossoNumeroDigit = digit;
  a.document = "1203-0101";
  a.documentShort = "1203";
  a.vencto = makeDate(2026, 4, 10);
  a.emissao = makeDate(2026, 3, 1);
  a.valor = *Decimal::parse("300.00");
  a.interestPerDay = *Decimal::parse("0.10");
  a.finePercent = *Decimal::parse("2.0000");
  a.protestDays = 5;
  a.payerDocument = "12345678000195";
  a.payerName = "José da Conceição";
  a.payerAddress = "Rua Açaí 45";
  a.payerDistrict = "Centro";
  a.payerCep = "13000123";
  a.payerCity = "Campinas";
  a.payerState = "SP";
  RemittanceTitle b = a;
  b.codigo = 58;
  b.valor = *Decimal::parse("5.50");
  b.interestPerDay = Decimal();
  b.finePercent = Decimal();
  b.protestDays = 0;
  b.aceite = true;
  b.payerDocument = "12345678909";
  return {a, b};
}

const slips::RemittanceHeader kHeader{makeDate(2026, 3, 5), Time{14, 30, 15}, 42};

struct Case {
  const char* layout;
  const char* bank;
  std::function<void(RemittanceAccount&)> fill;
  const char* number;
  const char* digit;
  std::vector<std::string> records;  // the table's record names in file order
};

const std::vector<std::string> k400 = {"header", "detail", "detail", "trailer"};
// Segment R registers the fine: the second slip, without one, has none.
const std::vector<std::string> k240 = {"file", "lot", "P", "Q", "R", "P", "Q", "lotend", "fileend"};

const Case kCases[] = {
    {"CNAB400", "237",
     [](RemittanceAccount& a) {
       a.agency = "1234", a.agencyDigit = "5", a.account = "12345", a.accountDigit = "6", a.portfolio = "9";
       a.companyCode = "4711";
     },
     "00000000123", "P", k400},
    {"CNAB400", "341",
     [](RemittanceAccount& a) {
       a.agency = "0987", a.account = "12345", a.accountDigit = "7", a.portfolio = "109";
     },
     "12345678", "3", {"header", "detail", "fine", "detail", "trailer"}},
    {"FEBRABAN240", "001",
     [](RemittanceAccount& a) {
       a.agency = "1234", a.agencyDigit = "X", a.account = "98765", a.accountDigit = "4", a.portfolio = "17";
       a.variation = "019", a.beneficiary = "1234567";
     },
     "12345670000000123", "", k240},
    {"FEBRABAN240", "033",
     [](RemittanceAccount& a) {
       a.agency = "3392", a.account = "13000123", a.accountDigit = "4", a.portfolio = "101", a.companyCode = "1234567890";
     },
     "000000000123", "7", k240},
    {"FEBRABAN240", "104",
     [](RemittanceAccount& a) {
       a.agency = "1234", a.agencyDigit = "0", a.account = "12345", a.accountDigit = "6", a.beneficiary = "123456";
     },
     "14000000000000123", "5", k240},
    {"FEBRABAN240", "237",
     [](RemittanceAccount& a) {
       a.agency = "1234", a.agencyDigit = "5", a.account = "12345", a.accountDigit = "6", a.portfolio = "9";
       a.companyCode = "4711";
     },
     "00000000123", "P", k240},
    {"FEBRABAN240", "341",
     [](RemittanceAccount& a) {
       a.agency = "0987", a.account = "12345", a.accountDigit = "7", a.portfolio = "109";
     },
     "12345678", "3", k240},
    {"FEBRABAN240", "748",
     [](RemittanceAccount& a) { a.agency = "0710", a.account = "12345", a.beneficiary = "0212345"; }, "26200123", "5",
     k240},
    {"FEBRABAN240", "756",
     [](RemittanceAccount& a) {
       a.agency = "3069", a.account = "123456", a.accountDigit = "7", a.beneficiary = "1234567";
     },
     "0000123", "8", k240},
};

TEST(RemittanceFile, EachBankAndLayoutMatchesTheBanksTableFieldByField) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.bank);
    RemittanceAccount a = account(c.bank);
    c.fill(a);
    const slips::RemittanceFile f = slips::writeRemittanceFile(c.layout, a, kHeader, titles(c.number, c.digit));
    ASSERT_EQ(f.refusal, "");
    EXPECT_TRUE(f.refusals.empty());
    EXPECT_EQ(f.written, (std::vector<std::int64_t>{57, 58}));
    LayoutTable table;
    try {
      table = layoutTable(std::string(c.layout) + "-" + c.bank);
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    std::string problem;
    const std::vector<std::string> records = fileRecords(f.bytes, table.width, problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(records.size(), c.records.size());
    // Bradesco's CNAB 400 manual ends the file with 1A after the trailer (Formatação do Arquivo, p. 8).
    const bool endMark = std::string(c.layout) == "CNAB400" && std::string(c.bank) == "237";
    EXPECT_EQ(f.bytes.substr(f.bytes.size() - (endMark ? 3 : 2)), endMark ? "\r\n\x1a" : "\r\n");
    // The first slip's records against the table; the second one's after it numbered on.
    for (std::size_t i = 0; i < records.size(); ++i) {
      const bool second = std::find(c.records.begin(), c.records.begin() + static_cast<long>(i), c.records[i]) !=
                          c.records.begin() + static_cast<long>(i);
      if (second) continue;
      for (const std::string& m : mismatches(table, c.records[i], records[i])) ADD_FAILURE() << m;
    }
  }
}

// The second slip: no fine, no interest, no protest, a CPF, acceptance; and the record numbers.
TEST(RemittanceFile, ASlipWithoutChargesSaysSoInEachLayout) {
  struct Check {
    const char* layout;
    const char* bank;
    std::size_t record;  // of the second slip
    std::vector<std::tuple<int, int, std::string>> fields;
  };
  const Check checks[] = {
      {"CNAB400", "237", 2,
       {{66, 70, "00000"}, {157, 160, "0000"}, {161, 173, std::string(13, '0')}, {219, 234, "0100012345678909"},
        {127, 139, "0000000000550"}, {395, 400, "000003"}}},
      {"CNAB400", "341", 3,
       {{150, 150, "A"}, {157, 160, "10  "}, {161, 173, std::string(13, '0')}, {392, 393, "00"},
        {219, 234, "0100012345678909"}, {395, 400, "000004"}}},
      {"FEBRABAN240", "237", 5,
       {{9, 13, "00004"}, {109, 109, "A"}, {118, 141, std::string(1, '3') + std::string(23, '0')},
        {221, 223, "300"}}},
      {"FEBRABAN240", "033", 5, {{118, 126, "300000000"}, {221, 223, "000"}}},
      // Sicoob says "0" for no interest where the others say "3"; Itaú has no interest code.
      {"FEBRABAN240", "756", 5, {{118, 141, std::string(24, '0')}}},
      {"FEBRABAN240", "104", 5, {{118, 126, "300000000"}}},
      {"FEBRABAN240", "341", 5, {{118, 141, std::string(24, '0')}}},
      {"FEBRABAN240", "748", 5, {{118, 126, "300000000"}, {142, 142, "1"}}},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.bank);
    const Case& k = *std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& x) {
      return std::string(x.layout) == c.layout && std::string(x.bank) == c.bank;
    });
    RemittanceAccount a = account(c.bank);
    k.fill(a);
    const slips::RemittanceFile f = slips::writeRemittanceFile(c.layout, a, kHeader, titles(k.number, k.digit));
    std::string problem;
    const std::vector<std::string> records = fileRecords(f.bytes, c.layout == std::string("CNAB400") ? 400 : 240, problem);
    ASSERT_GT(records.size(), c.record);
    for (const auto& [from, to, expected] : c.fields) EXPECT_EQ(field(records[c.record], from, to), expected) << from;
  }
  // The second slip's Q in CNAB 240: the CPF; and no R, for it has no fine.
  const Case& bradesco = kCases[5];
  RemittanceAccount a = account("237");
  bradesco.fill(a);
  std::string problem;
  const std::vector<std::string> r =
      fileRecords(slips::writeRemittanceFile("FEBRABAN240", a, kHeader, titles(bradesco.number, "P")).bytes, 240, problem);
  EXPECT_EQ(field(r[6], 18, 33), "1000012345678909");
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(field(r[7], 8, 8), "5");
}

// The examples the manuals give for a field, written where the manual puts them.
TEST(RemittanceFile, TheManualsOwnExamplesLandInTheirFields) {
  struct Example {
    const char* layout;
    const char* bank;
    const char* where;  // the manual and its example
    std::function<void(RemittanceAccount&, RemittanceTitle&)> change;
    std::size_t record;
    int from, to;
    std::string expected;
  };
  const auto number = [](const char* n, const char* d) {
    return [n, d](RemittanceAccount&, RemittanceTitle& t) { t.nossoNumero = n, t.nossoNumeroDigit = d; };
  };
  const Example examples[] = {
      {"FEBRABAN240", "104", "104-caixa-sigcb-cnab240.txt 3.5.3, 21.3P: título de valor 530,44",
       [](RemittanceAccount&, RemittanceTitle& t) { t.valor = *Decimal::parse("530.44"); }, 2, 86, 100,
       "000000000053044"},
      {"FEBRABAN240", "001", "001-bb-cnab240.txt Segmento P 13.3P a): convênio de 4 posições",
       number("12341234567", "1"), 2, 38, 57, "123412345671        "},
      {"FEBRABAN240", "001", "001-bb-cnab240.txt Segmento P 13.3P b): convênio de 6 posições",
       number("12345612345", "1"), 2, 38, 57, "123456123451        "},
      {"FEBRABAN240", "001", "001-bb-cnab240.txt Segmento P 13.3P c): convênio de 7 posições",
       number("12345671234567890", ""), 2, 38, 57, "12345671234567890   "},
      {"FEBRABAN240", "033", "033-santander-cnab240-v2.5.txt nota 15, exemplo 1", number("3147578", "7"), 2, 45, 57,
       "0000031475787"},
      {"FEBRABAN240", "033", "033-santander-cnab240-v2.5.txt nota 15, exemplo 2", number("4870184", "0"), 2, 45, 57,
       "0000048701840"},
      {"CNAB400", "237", "237-bradesco-cnab400-cobranca.txt p. 18: carteira 19, 00000000002-8",
       [](RemittanceAccount& a, RemittanceTitle& t) {
         a.portfolio = "19", t.nossoNumero = "00000000002", t.nossoNumeroDigit = "8";
       },
       1, 71, 82, "000000000028"},
      {"CNAB400", "237", "237-bradesco-cnab400-cobranca.txt p. 18-19: 00000000001-P", number("00000000001", "P"), 1, 71,
       82, "00000000001P"},
      {"CNAB400", "237", "237-bradesco-cnab400-cobranca.txt p. 19: 00000000006-0", number("00000000006", "0"), 1, 71,
       82, "000000000060"},
      {"FEBRABAN240", "748", "748-sicredi-cnab240.txt 8.2 16.1: conta 45981-3",
       [](RemittanceAccount& a, RemittanceTitle&) { a.account = "45981", a.accountDigit = "3"; }, 1, 60, 72,
       "0000000459813"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.where);
    const Case& k = *std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& x) {
      return std::string(x.layout) == e.layout && std::string(x.bank) == e.bank;
    });
    RemittanceAccount a = account(e.bank);
    k.fill(a);
    std::vector<RemittanceTitle> t = titles(k.number, k.digit);
    e.change(a, t[0]);
    const slips::RemittanceFile f = slips::writeRemittanceFile(e.layout, a, kHeader, t);
    ASSERT_EQ(f.refusal, "");
    ASSERT_TRUE(f.refusals.empty());
    std::string problem;
    const int width = e.layout == std::string("CNAB400") ? 400 : 240;
    const std::vector<std::string> records = fileRecords(f.bytes, width, problem);
    ASSERT_GT(records.size(), e.record);
    EXPECT_EQ(field(records[e.record], e.from, e.to), e.expected);
  }
}

TEST(RemittanceFile, ANumberWiderThanItsFieldLeavesTheSlipOutWithItsReason) {
  struct Refusal {
    const char* what;
    std::function<void(RemittanceTitle&)> change;
    const char* reason;
  };
  const Refusal refusals[] = {
      {"document", [](RemittanceTitle& t) { t.document = "12345678901-0101", t.documentShort = "12345678901"; },
       "Título 57 não foi gravado: Número do documento 12345678901 tem mais de 10 caracteres"},
      {"value", [](RemittanceTitle& t) { t.valor = *Decimal::parse("100000000000.00"); },
       "Título 57 não foi gravado: Valor em centavos 10000000000000 tem mais de 13 dígitos"},
      {"postal code", [](RemittanceTitle& t) { t.payerCep = "130001234"; },
       "Título 57 não foi gravado: CEP 130001234 tem mais de 5 dígitos"},
      {"document of the payer", [](RemittanceTitle& t) { t.payerDocument = "123456789012345"; },
       "Título 57 não foi gravado: CPF/CNPJ 123456789012345 tem mais de 14 dígitos"},
      {"number", [](RemittanceTitle& t) { t.nossoNumero = "123456789012"; },
       "Título 57 não foi gravado: Nosso número 123456789012 tem mais de 11 dígitos"},
  };
  RemittanceAccount a = account("237");
  kCases[0].fill(a);
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    std::vector<RemittanceTitle> t = titles("00000000123", "P");
    r.change(t[0]);
    const slips::RemittanceFile f = slips::writeRemittanceFile("CNAB400", a, kHeader, t);
    ASSERT_EQ(f.refusals.size(), 1u);
    EXPECT_EQ(f.refusals[0], r.reason);
    EXPECT_EQ(f.written, std::vector<std::int64_t>{58});
    std::string problem;
    const std::vector<std::string> records = fileRecords(f.bytes, 400, problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(field(records[1], 395, 400), "000002");
    EXPECT_EQ(field(records[2], 395, 400), "000003");
  }
  // A document number with its instalment that does not fit goes without it; one that just fits goes whole.
  std::vector<RemittanceTitle> t = titles("00000000123", "P");
  t[0].document = "123456-0101";
  t[0].documentShort = "123456";
  t[1].document = "12345-0101";
  t[1].documentShort = "12345";
  std::string problem;
  const std::vector<std::string> r = fileRecords(slips::writeRemittanceFile("CNAB400", a, kHeader, t).bytes, 400, problem);
  EXPECT_EQ(field(r[1], 111, 120), "123456    ");
  EXPECT_EQ(field(r[2], 111, 120), "12345-0101");
  // The company's own numbers are the header's: a file with a wrong one is refused whole.
  RemittanceAccount wide = account("237");
  kCases[5].fill(wide);
  wide.companyDocument = "123456789012345";
  const slips::RemittanceFile refused = slips::writeRemittanceFile("FEBRABAN240", wide, kHeader, titles("00000000123", "P"));
  EXPECT_EQ(refused.refusal, "CNPJ da empresa 123456789012345 tem mais de 14 dígitos");
  EXPECT_EQ(refused.bytes, "");
}

// The company's code at the bank fills the field the bank's header gives it:
// Santander's transmission code 15 digits (file 33-47, lot 54-68), Bradesco's
// code 20 (CNAB 400 27-46; FEBRABAN 240 file 33-52, lot 34-53); a longer one
// refuses the file whole.
TEST(RemittanceFile, TheCompanysCodeFillsItsWholeFieldAndNoMore) {
  struct Check {
    const char* layout;
    const char* bank;
    std::string code;
    std::vector<std::tuple<std::size_t, int, int>> fields;  // record, first and last position
  };
  const Check checks[] = {
      {"FEBRABAN240", "033", "123456789012345", {{0, 33, 47}, {1, 54, 68}}},
      {"CNAB400", "237", "12345678901234567890", {{0, 27, 46}}},
      {"FEBRABAN240", "237", "12345678901234567890", {{0, 33, 52}, {1, 34, 53}}},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.bank);
    const Case& k = *std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& x) {
      return std::string(x.layout) == c.layout && std::string(x.bank) == c.bank;
    });
    RemittanceAccount a = account(c.bank);
    k.fill(a);
    a.companyCode = c.code;
    const slips::RemittanceFile f = slips::writeRemittanceFile(c.layout, a, kHeader, titles(k.number, k.digit));
    ASSERT_EQ(f.refusal, "");
    std::string problem;
    const std::vector<std::string> records = fileRecords(f.bytes, c.layout == std::string("CNAB400") ? 400 : 240, problem);
    ASSERT_EQ(problem, "");
    for (const auto& [record, from, to] : c.fields) EXPECT_EQ(field(records.at(record), from, to), c.code) << from;
    a.companyCode = c.code + "1";
    const slips::RemittanceFile wider = slips::writeRemittanceFile(c.layout, a, kHeader, titles(k.number, k.digit));
    EXPECT_EQ(wider.refusal, "Código da empresa no banco " + a.companyCode + " tem mais de " +
                                 std::to_string(c.code.size()) + " dígitos");
    EXPECT_EQ(wider.bytes, "");
  }
}

TEST(RemittanceFile, TheLayoutsOfferedAndTheRemittanceNumber) {
  for (const char* bank : {"237", "341"}) EXPECT_TRUE(slips::remittanceOffered(bank, "CNAB400")) << bank;
  for (const char* bank : {"001", "033", "104", "237", "341", "748", "756"})
    EXPECT_TRUE(slips::remittanceOffered(bank, "FEBRABAN240")) << bank;
  for (const auto& [bank, layout] : std::vector<std::pair<const char*, const char*>>{
           {"001", "CNAB400"}, {"104", "CNAB400"}, {"422", "FEBRABAN240"}, {"237", "CNAB240"}, {"237", ""}})
    EXPECT_FALSE(slips::remittanceOffered(bank, layout)) << bank << layout;
  EXPECT_EQ(slips::remittanceRefusal("104", "CNAB400"),
            "O arquivo remessa CNAB400 do banco 104 não está disponível nesta versão: há CNAB400 dos bancos 237 e "
            "341 e FEBRABAN240 dos bancos 001, 033, 104, 237, 341, 748 e 756.");
  EXPECT_EQ(slips::writeRemittanceFile("CNAB400", account("104"), kHeader, {}).refusal,
            slips::remittanceRefusal("104", "CNAB400"));
  EXPECT_EQ(slips::nextRemittance(0), 1);
  EXPECT_EQ(slips::nextRemittance(41), 42);
  EXPECT_EQ(slips::nextRemittance(9999999), 1);
}

}  // namespace
}  // namespace lumenar::finance::test
