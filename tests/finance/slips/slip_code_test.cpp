// The slip library's numbers against the public rules: due-date factors around
// the 2025 roll-over, the free fields and nosso-número digits of banks 104,
// 237 and 341 worked by hand (and the banks' published examples), and every
// bar code checked by a reader of the rules written here, apart from the library.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "finance/slips/compensation.h"
#include "finance/slips/free_field.h"
#include "finance/slips/slip_code.h"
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
// 237 and 341 digits of portfolio 19 / 110 are the banks' published examples.
TEST(SlipCode, FreeFieldsAndNossoNumeroDigitsPerBank) {
  struct Case {
    SlipAccount account;
    const char* number;
    const char* field;
    const char* shown;
    const char* digit;
  } const cases[] = {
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
      {{"001", "1", "1", "", "17"}, "1", due, "10", "o banco 001 não está disponível"},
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

// A title of each bank due on both sides of the roll-over, value 1.234,56:
// every part of the bar code and the line is checked by the test's own reader.
TEST(SlipCode, BarcodeAndLineFollowTheInterbankRules) {
  const SlipAccount accounts[] = {{"237", "1234-5", "0012345-6", "", "09"},
                                  {"341", "0057", "12345-7", "", "109"},
                                  {"104", "1234", "", "123456", "14"}};
  const struct {
    Date due;
    const char* factor;
  } dues[] = {{makeDate(2025, 2, 21), "9999"}, {makeDate(2025, 2, 22), "1000"}};
  for (const SlipAccount& a : accounts)
    for (const auto& d : dues) {
      SCOPED_TRACE(a.bank + " " + d.factor);
      const SlipCode code = compensationCode(a, "12345", d.due, *Decimal::parse("1234.56"));
      ASSERT_TRUE(code.ok()) << code.refusal;
      const test::CheckedCode checked = test::checkSlipCode(code.barcode, code.line);
      EXPECT_EQ(checked.problem, "");
      EXPECT_EQ(checked.bank, a.bank);
      EXPECT_EQ(checked.factor, d.factor);
      EXPECT_EQ(checked.amount, "0000123456");
      EXPECT_EQ(checked.freeField, freeField(a, "12345").digits);
    }
}

}  // namespace
}  // namespace lumenar::finance::slips
