#include "nfe_model/code_checks.h"

#include <algorithm>
#include <array>

#include "platform/base/decimal.h"
#include "platform/base/integer_text.h"

namespace lumenar::nfe {
namespace {

// Codes whose digit does not follow the rule but that the IBGE table holds.
constexpr std::array<std::string_view, 9> kMunicipiosSemDigito = {"2201919", "2201988", "2202251", "2611533", "3117836",
                                                                  "3152131", "4305871", "5203939", "5203962"};

int digit(char c) { return c - '0'; }

// 10 minus the sum modulo 10, or 0 when the remainder is 0.
int modulo10Digit(int sum) { return (10 - sum % 10) % 10; }

}  // namespace

bool ValidarGTIN(std::string_view codigo) {
  if (codigo.empty()) return true;
  const std::size_t n = codigo.size();
  if (n != 8 && n != 12 && n != 13 && n != 14 && n != 18) return false;
  if (!isDigits(codigo) || SomenteZeros(codigo)) return false;
  int sum = 0;
  int weight = 3;
  for (std::size_t i = n - 1; i-- > 0;) {
    sum += digit(codigo[i]) * weight;
    weight = 4 - weight;
  }
  return modulo10Digit(sum) == digit(codigo.back());
}

bool ValidarCodigoMunicipio(std::string_view codigo) {
  parseDigits(codigo);
  if (std::find(kMunicipiosSemDigito.begin(), kMunicipiosSemDigito.end(), codigo) != kMunicipiosSemDigito.end())
    return true;
  if (codigo.size() != 7) return false;
  int sum = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const int product = digit(codigo[i]) * (i % 2 == 0 ? 1 : 2);
    sum += product / 10 + product % 10;
  }
  return modulo10Digit(sum) == digit(codigo[6]);
}

bool ValorDentroTolerancia(const Decimal& tolerancia, const Decimal& esperado, const Decimal& valor) {
  return esperado - tolerancia <= valor && valor <= esperado + tolerancia;
}

bool SomenteZeros(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c == '0'; });
}

}  // namespace lumenar::nfe
