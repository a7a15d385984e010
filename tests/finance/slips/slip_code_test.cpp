// The slip library's numbers against the public rules: due-date factors around
// the 2025 roll-over, the free fields and nosso-número digits of banks 001,
// 033, 104, 237, 341, 748 and 756 worked by hand (and the banks' published
// examples), and every bar code checked by a reader of the rules written
// here, apart from the library.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "finance/slips/compensation.h"
#include "finance/slips/free_field.h"
#include "finance/slips/slip_code.h"
#include "tests/finance/slips/sample_slips.h"
#include "tests/finance/slips/slip_checker.h"

namespace lumenar::finance::slips {
namespace {

TEST(SlipCode, DueDateFactorRollsOverAfter9999) {
  struct Case {
    Date due;
    std::optional<int> factor;
  } const cases[] = {
      {makeDate(2000, 7, 2), std::nullopt},  // the last day of three-digit factors
      {makeDate(2000, 7, 3), 1000},
      {makeDate(2000, 7, 4), 1001},   // the examples of FEBRABAN's manual of the factor
      {makeDate(2012, 4, 27), 5316},
      {makeDate(2025, 2, 20), 9998},
      {makeDate(2025, 2, 21), 9999},
      {makeDate(2025, 2, 22), 1000},
      {makeDate(2025, 2, 23), 1001},
      {makeDate(2026, 12, 13), 1659},
      {makeDate(2049, 10, 13), 9999},  // 22/02/2025 + 8999 days
      {makeDate(2049, 10, 14), 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toBr(c.due));
    EXPECT_EQ(dueDateFactor(c.due), c.factor);
  }
}

TEST(SlipCode, AmountsOutsideTheTenDigitsAreRefused) {
  EXPECT_EQ(amountDigits(*Decimal::parse("1234.56")), "0000123456");
  EXPECT_EQ(amountDigits(*Decimal::parse("0.01")), "0000000001");
  EXPECT_EQ(amountDigits(*Decimal::parse("99999999.99")), "9999999999");
  EXPECT_EQ(amountDigits(*Decimal::parse("0")), std::nullopt);
  EXPECT_EQ(amountDigits(*Decimal::parse("-5")), std::nullopt);
  EXPECT_EQ(amountDigits(*Decimal::parse("100000000.00")), std::nullopt);
  EXPECT_EQ(amountDigits(*Decimal::parse("10.005")), std::nullopt) << "a fraction of a cent is not rounded away";
}

// Free fields and nosso-número digits worked by hand from the rules; the
// 237 and 341 digits of portfolio 19 / 110 and the 756 digit of cooperative
// 0001, client 1-9, number 21 are the banks' published examples.
TEST(SlipCode, FreeFieldsAndNossoNumeroDigitsPerBank) {
  struct Case {
    SlipAccount account;
    const char* number;
    const char* field;
    const char* shown;
    const char* digit;
  } const cases[] = {
      // 001: convênios of 7 (number of 17, no digit), 6 and 4 digits.
      {{"001", "1234-5", "00012345-6", "1234567", "17"}, "1", "0000001234567000000000117", "12345670000000001", ""},
      {{"001", "1234", "12345", "123456", "18"}, "1", "1234560000112340001234518", "12345600001-7", "7"},
      {{"001", "1234", "12345", "1234", "18"}, "1", "1234000000112340001234518", "12340000001-1", "1"},
      {{"033", "1234", "", "1234567", "101"}, "12345", "9123456700000001234550101", "000000012345-5", "5"},
      {{"033", "1234", "", "1234567", "101"}, "1", "9123456700000000000190101", "000000000001-9", "9"},
      {{"033", "1234", "", "1234567", "101"}, "6", "9123456700000000000600101", "000000000006-0", "0"},
      {{"748", "0165", "", "02.12345", "1"}, "25200001", "1125200001001650212345107", "25/200001-0", "0"},
      {{"748", "165", "", "0165.02.12345", "1"}, "25200001", "1125200001001650212345107", "25/200001-0", "0"},
      {{"756", "0001", "", "1-9", "1/01"}, "21", "1000101000001900000218001", "0000021-8", "8"},
      {{"756", "1", "", "19", "1"}, "21", "1000101000001900000218001", "0000021-8", "8"},
      // 341: portfolios 126, 131, 146, 150 and 168 take the DAC over portfolio and number only.
      {{"341", "0057", "12345-7", "", "126"}, "12345678", "1261234567850057123457000", "126/12345678-5", "5"},
      {{"341", "0057", "12345-7", "", "131"}, "12345678", "1311234567850057123457000", "131/12345678-5", "5"},
      {{"341", "0057", "12345-7", "", "146"}, "12345678", "1461234567830057123457000", "146/12345678-3", "3"},
      {{"341", "0057", "12345-7", "", "150"}, "12345678", "1501234567850057123457000", "150/12345678-5", "5"},
      {{"341", "0057", "12345-7", "", "168"}, "12345678", "1681234567870057123457000", "168/12345678-7", "7"},
      // 341: escritural portfolios (112, 104, ...) take the short DAC too (5; the long rule gives 4).
      {{"341", "0057", "12345-7", "", "112"}, "12345678", "1121234567850057123457000", "112/12345678-5", "5"},
      {{"237", "1234-5", "0012345-6", "", "09"}, "12345", "1234090000001234500123450", "09/00000012345-8", "8"},
      {{"237", "1234", "12345", "", "19"}, "2", "1234190000000000200123450", "19/00000000002-8", "8"},
      {{"237", "1234", "12345", "", "19"}, "1", "1234190000000000100123450", "19/00000000001-P", "P"},
      {{"237", "1234", "12345", "", "19"}, "6", "1234190000000000600123450", "19/00000000006-0", "0"},
      {{"341", "0057", "12345-7", "", "109"}, "12345678", "1091234567800057123457000", "109/12345678-0", "0"},
      {{"341", "0057", "12345-7", "", "110"}, "12345678", "1101234567880057123457000", "110/12345678-8", "8"},
      {{"104", "1234", "", "123456", "14"}, "12345", "1234560000100040000123450", "14000000000012345-0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account.bank + " " + c.number);
    const FreeField f = freeField(c.account, c.number);
    ASSERT_TRUE(f.ok()) << f.refusal;
    EXPECT_EQ(f.digits, c.field);
    EXPECT_EQ(f.nossoNumeroShown, c.shown);
    EXPECT_EQ(f.nossoNumeroDigit, c.digit);
  }
}

// The banks' own worked examples, each from the manual named: whole slips
// (bar code and line as printed there) and nosso-número check digits.
TEST(SlipCode, TheManualsOwnExamples) {
  for (const test::SampleSlip& c : test::sampleSlips()) {
    SCOPED_TRACE(c.where);
    const SlipCode code = compensationCode(c.account, c.number, c.due, *Decimal::parse(c.value));
    ASSERT_TRUE(code.ok()) << code.refusal;
    EXPECT_EQ(code.barcode, c.barcode);
    EXPECT_EQ(code.line, c.line);
    EXPECT_EQ(test::checkSlipCode(code.barcode, code.line).problem, "");
  }
  struct Digit {
    const char* where;
    SlipAccount account;
    const char* number;
    const char* shown;
  } const digits[] = {
      {"341-itau-cnab400.txt, note 23", {"341", "0057", "72192", "", "109"}, "98712345", "109/98712345-8"},
      {"341-itau-cnab400.txt, Anexo 4", {"341", "0057", "12345-7", "", "110"}, "12345678", "110/12345678-8"},
      {"104-caixa-sigcb-codigo-barras.txt, 5.4", {"104", "1", "", "005507", "14"}, "19", "14000000000000019-7"},
      {"033-santander-boleto-v2.3.txt, Nosso Número",
       {"033", "1", "", "0282033", "101"},
       "566612457800",
       "566612457800-2"},
      {"001-bb-boleto-especificacao.txt, Anexo XI", {"001", "1", "1", "0500", "18"}, "9401448", "05009401448-1"},
      {"237-bradesco-cnab400-retorno.txt, 071 a 082", {"237", "1", "1", "", "19"}, "2", "19/00000000002-8"},
      {"237-bradesco-cnab400-retorno.txt, 071 a 082", {"237", "1", "1", "", "19"}, "1", "19/00000000001-P"},
      {"237-bradesco-cnab400-retorno.txt, 071 a 082", {"237", "1", "1", "", "19"}, "6", "19/00000000006-0"},
      {"748-sicredi-cnab240.txt, nosso número (0165, 02, 00623, 07, 2, 00003)",
       {"748", "0165", "", "02.00623", "1"},
       "07200003",
       "07/200003-1"},
      {"756-sicoob-layouts-troca-informacoes.txt, 3.13", {"756", "0001", "", "1-9", "1/01"}, "21", "0000021-8"},
  };
  for (const Digit& c : digits) {
    SCOPED_TRACE(c.where);
    const FreeField f = freeField(c.account, c.number);
    ASSERT_TRUE(f.ok()) << f.refusal;
    EXPECT_EQ(f.nossoNumeroShown, c.shown);
  }
  // Bradesco's line example (cobranca manual, "Montagem dos Dados para Composição da Linha Digitável"):
  // agency 0031, portfolio 04, number 00317720028, account 0095279.
  EXPECT_EQ(freeField({"237", "0031", "0095279", "", "04"}, "00317720028").digits, "0031040031772002800952790");
  // Sicredi's free field example (9.3.2) is of a slip without registration (type "3"); the registered slip
  // this program issues differs in its first digit and so in the field's check digit only.
  const FreeField sicredi = freeField({"748", "0165", "", "02.00623", "1"}, "07200003");
  EXPECT_EQ(sicredi.digits.substr(1, 23), std::string("3107200003101650200623101").substr(1, 23));
}

// A new number of bank 748 begins with the year and the byte "2"; other banks keep the counter's.
TEST(SlipCode, NumbersKeptFromTheCounter) {
  const Date day = makeDate(2025, 3, 10);
  EXPECT_EQ(nossoNumeroToKeep("748", "00001", day), "25200001");
  EXPECT_EQ(nossoNumeroToKeep("748", "7", makeDate(2026, 1, 2)), "26200007");
  EXPECT_EQ(nossoNumeroToKeep("748", "00000100", day), "25200100");
  EXPECT_EQ(nossoNumeroToKeep("748", "123456", day), "252123456") << "refused when drawn, never cut";
  EXPECT_EQ(nossoNumeroToKeep("237", "00001", day), "00001");
  for (const char* bank : {"001", "033", "104", "237", "341", "748", "756"}) EXPECT_TRUE(bankSupported(bank)) << bank;
  EXPECT_FALSE(bankSupported("399"));
  EXPECT_EQ(nossoNumeroToKeep("001", "7", day), "7");
  EXPECT_EQ(freeField({"748", "0165", "", "0212345", "1"}, nossoNumeroToKeep("748", "00001", day)).nossoNumero,
            "25200001");
  // The number as the bank's files carry it.
  EXPECT_EQ(freeField({"001", "1", "1", "1234567", "17"}, "1").nossoNumero, "12345670000000001");
  EXPECT_EQ(freeField({"104", "1", "", "123456", "14"}, "12345").nossoNumero, "14000000000012345");
  EXPECT_EQ(freeField({"237", "1", "1", "", "09"}, "12345").nossoNumero, "00000012345");
}

TEST(SlipCode, RefusalsLeaveTheTitleWithoutACode) {
  const Date due = makeDate(2025, 3, 10);
  const Decimal value = *Decimal::parse("10.00");
  struct Case {
    SlipAccount account;
    const char* number;
    Date due;
    const char* value;
    const char* refusal;
  } const cases[] = {
      {{"399", "1", "1", "", "17"}, "1", due, "10",
       "Esta versão emite boletos dos bancos 001, 033, 104, 237, 341, 748 e 756; o banco 399 não está disponível."},
      {{"001", "1", "1", "12345", "17"}, "1", due, "10", "Convênio \"12345\" do Banco do Brasil deve ter 4, 6 ou 7"},
      {{"001", "1", "1", "1234567", "17"}, "12345678901", due, "10", "Nosso número \"12345678901\" passa de 10"},
      {{"001", "1", "1", "123456", "17"}, "123456", due, "10", "Nosso número \"123456\" passa de 5"},
      {{"033", "1", "1", "", "101"}, "1", due, "10", "Código do beneficiário em branco"},
      {{"748", "0165", "", "0212345", "1"}, "00001", due, "10", "do Sicredi deve ter 8 dígitos (ano, byte e sequência)"},
      {{"748", "0165", "", "12345", "1"}, "25200001", due, "10", "deve ter posto (2) e código (5)"},
      {{"756", "0001", "", "19", "12"}, "1", due, "10", "informe a carteira (1) e a modalidade (01)"},
      {{"756", "0001", "", "12345678", "1"}, "1", due, "10", "Código do cliente \"12345678\" passa de 7"},
      {{"748", "0165", "", "0212345", "1"}, "252123456", due, "10", "Nosso número \"252123456\" passa de 8"},
      {{"341", "57", "123", "", "198"}, "1", due, "10", "A carteira 198 do banco 341 usa outro leiaute"},
      {{"341", "57", "123", "", "106"}, "1", due, "10", "A carteira 106"},
      {{"341", "57", "123", "", "109"}, "123456789", due, "10", "Nosso número \"123456789\" passa de 8 dígitos"},
      {{"237", "12345", "1", "", "09"}, "1", due, "10", "Agência \"12345\" passa de 4 dígitos"},
      {{"104", "1", "", "12A456", "14"}, "1", due, "10", "Código do cedente \"12A456\" não é um número"},
      {{"237", "1", "1", "", "09"}, "1", makeDate(2000, 7, 2), "10", "anterior a 03/07/2000"},
      {{"237", "1", "1", "", "09"}, "1", due, "0", "fora da faixa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const SlipCode code = compensationCode(c.account, c.number, c.due, *Decimal::parse(c.value));
    EXPECT_NE(code.refusal.find(c.refusal), std::string::npos) << code.refusal;
    EXPECT_TRUE(code.barcode.empty());
  }
  EXPECT_TRUE(compensationCode({"237", "1", "1", "", "09"}, "1", due, value).ok());
  // A letter that got past the checks never becomes a check digit.
  for (const char* digits : {"12A4", "/123", "123:"}) EXPECT_THROW(modulo10(digits), std::invalid_argument) << digits;
}

// A title of each bank due on both sides of the roll-over, value 1.234,56,
// worked digit for digit from the banks' rules; every part of the bar code
// and the line is also checked by the test's own reader.
TEST(SlipCode, BarcodeAndLineFollowTheInterbankRules) {
  struct Case {
    SlipAccount account;
    const char* number;
    Date due;
    const char* factor;
    const char* barcode;
    const char* line;
  } const cases[] = {
      {{"001", "1234-5", "00012345-6", "1234567", "17"}, "1", makeDate(2025, 2, 21), "9999",
       "00194999900001234560000001234567000000000117", "00190.00009 01234.567004 00000.001172 4 99990000123456"},
      {{"001", "1234-5", "00012345-6", "1234567", "17"}, "1", makeDate(2025, 2, 22), "1000",
       "00191100000001234560000001234567000000000117", "00190.00009 01234.567004 00000.001172 1 10000000123456"},
      {{"001", "1234", "12345", "123456", "18"}, "1", makeDate(2025, 2, 22), "1000",
       "00196100000001234561234560000112340001234518", "00191.23454 60000.112346 00012.345187 6 10000000123456"},
      {{"001", "1234", "12345", "1234", "18"}, "1", makeDate(2025, 2, 21), "9999",
       "00195999900001234561234000000112340001234518", "00191.23405 00000.112342 00012.345187 5 99990000123456"},
      {{"033", "1234", "", "1234567", "101"}, "12345", makeDate(2025, 2, 21), "9999",
       "03393999900001234569123456700000001234550101", "03399.12347 56700.000005 12345.501014 3 99990000123456"},
      {{"033", "1234", "", "1234567", "101"}, "12345", makeDate(2025, 2, 22), "1000",
       "03399100000001234569123456700000001234550101", "03399.12347 56700.000005 12345.501014 9 10000000123456"},
      {{"104", "1234", "", "123456", "14"}, "12345", makeDate(2025, 2, 21), "9999",
       "10493999900001234561234560000100040000123450", "10491.23456 60000.100044 00001.234509 3 99990000123456"},
      {{"104", "1234", "", "123456", "14"}, "12345", makeDate(2025, 2, 22), "1000",
       "10499100000001234561234560000100040000123450", "10491.23456 60000.100044 00001.234509 9 10000000123456"},
      {{"237", "1234-5", "0012345-6", "", "09"}, "12345", makeDate(2025, 2, 21), "9999",
       "23796999900001234561234090000001234500123450", "23791.23405 90000.001231 45001.234504 6 99990000123456"},
      {{"237", "1234-5", "0012345-6", "", "09"}, "12345", makeDate(2025, 2, 22), "1000",
       "23791100000001234561234090000001234500123450", "23791.23405 90000.001231 45001.234504 1 10000000123456"},
      {{"341", "0057", "12345-7", "", "109"}, "12345678", makeDate(2025, 2, 21), "9999",
       "34197999900001234561091234567800057123457000", "34191.09123 34567.800056 71234.570001 7 99990000123456"},
      {{"341", "0057", "12345-7", "", "109"}, "12345678", makeDate(2025, 2, 22), "1000",
       "34192100000001234561091234567800057123457000", "34191.09123 34567.800056 71234.570001 2 10000000123456"},
      {{"748", "0165", "", "02.12345", "1"}, "25200001", makeDate(2025, 2, 21), "9999",
       "74891999900001234561125200001001650212345107", "74891.12529 00001.001650 02123.451078 1 99990000123456"},
      {{"748", "0165", "", "02.12345", "1"}, "25200001", makeDate(2025, 2, 22), "1000",
       "74897100000001234561125200001001650212345107", "74891.12529 00001.001650 02123.451078 7 10000000123456"},
      {{"756", "0001", "", "1-9", "1/01"}, "21", makeDate(2025, 2, 21), "9999",
       "75691999900001234561000101000001900000218001", "75691.00014 01000.001907 00002.180016 1 99990000123456"},
      {{"756", "0001", "", "1-9", "1/01"}, "21", makeDate(2025, 2, 22), "1000",
       "75697100000001234561000101000001900000218001", "75691.00014 01000.001907 00002.180016 7 10000000123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account.bank + " " + c.account.portfolio + " " + c.factor);
    const SlipCode code = compensationCode(c.account, c.number, c.due, *Decimal::parse("1234.56"));
    ASSERT_TRUE(code.ok()) << code.refusal;
    EXPECT_EQ(code.barcode, c.barcode);
    EXPECT_EQ(code.line, c.line);
    const test::CheckedCode checked = test::checkSlipCode(code.barcode, code.line);
    EXPECT_EQ(checked.problem, "");
    EXPECT_EQ(checked.bank, c.account.bank);
    EXPECT_EQ(checked.factor, c.factor);
    EXPECT_EQ(checked.amount, "0000123456");
    EXPECT_EQ(checked.freeField, freeField(c.account, c.number).digits);
  }
}

}  // namespace
}  // namespace lumenar::finance::slips
