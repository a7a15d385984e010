// Numbers and dates as the business rules read them.
#include "nfe_model/rules/rule_values.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "nfe_model/exceptions.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

// Brazilian number punctuation for the program's C++ streams.
struct VirgulaDecimal : std::numpunct<char> {
  // Code that read numbers through a stream with the global locale would now take "1.50" for a
  // grouped number, which is what the second pass is meant to expose.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
};

// Runs with the process locale Brazilian (the C part only where the system
// has pt_BR), then restores the classic one.
void comLocaleBrasileiro(const std::function<void()>& run) {
  // setlocale returns null and changes nothing when the system lacks the locale.
  const bool temPtBr = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  // The locale owns the facet and deletes it, so the new needs no matching delete.
  std::locale::global(std::locale(std::locale::classic(), new VirgulaDecimal));
  run();
  std::locale::global(std::locale::classic());
  if (temPtBr) std::setlocale(LC_ALL, "C");
}

TEST(RuleValues, ValorNumericoReadsTheXmlFormWhateverTheLocale) {
  // Empty text is zero, but a lone sign, a leading space, an exponent and a comma are errors.
  // Twenty nines don't fit and are refused, not wrapped or rounded.
  const struct {
    const char* texto;
    std::optional<Decimal> valor;  // none: the conversion error
  } cases[] = {
      {"1.50", Decimal::fromScaled(150, 2)},
      {"", Decimal()},
      {"-1.5", Decimal::fromScaled(-15, 1)},
      {"+2", Decimal::fromInt(2)},
      {"1234567.891", Decimal::fromScaled(1234567891, 3)},
      {".5", Decimal::fromScaled(5, 1)},
      {"1,50", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1.234,56", std::nullopt},
      {"-", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // One check serves both locales, so the results have to be identical.
  const auto verificar = [&] {
    for (const auto& c : cases) {
      if (c.valor) {
        EXPECT_EQ(ValorNumerico(c.texto), *c.valor) << c.texto;
      } else {
        EXPECT_EQ(test::failure<std::invalid_argument>([&] { ValorNumerico(c.texto); }),
                  "'" + std::string(c.texto) + "' is not a valid floating point value");
      }
    }
  };
  verificar();
  comLocaleBrasileiro(verificar);
}

TEST(RuleValues, DataMaiorComparesTwoNFeDates) {
  // True when the second date is the later one; equal dates give false.
  EXPECT_TRUE(DataMaior("2024-03-01", "2024-03-02"));
  EXPECT_FALSE(DataMaior("2024-03-02", "2024-03-01"));
  EXPECT_FALSE(DataMaior("2024-03-02", "2024-03-02"));
  // One second apart across midnight, so the times are accepted along with the dates.
  EXPECT_TRUE(DataMaior("2024-03-01T23:59:59-03:00", "2024-03-02T00:00:00-03:00"));
  // An empty date raises an error and is not taken as the earliest one.
  EXPECT_EQ(test::failure<EqelNFEConvertDateException>([] { DataMaior("2024-03-01", ""); }),
            "Erro na conversão de datas: ano inválido");
}

}  // namespace
}  // namespace lumenar::nfe
