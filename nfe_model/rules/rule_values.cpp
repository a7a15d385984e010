/*
 * Turns NF-e texts into exact decimals and ordered dates for the rules. ValorNumerico checks the
 * shape of a text before Decimal::parse sees it, and both ways of refusing it end in the same
 * exception, which quotes the whole text.
 */
#include "nfe_model/rules/rule_values.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "nfe_model/date_texts.h"

namespace lumenar::nfe {
namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void naoNumerico(std::string_view texto) {
  throw std::invalid_argument("'" + std::string(texto) + "' is not a valid floating point value");
}

}  // namespace

Decimal ValorNumerico(std::string_view texto) {
  if (texto.empty()) return Decimal();
  std::string_view numero = texto;
  if (numero.front() == '-' || numero.front() == '+') numero.remove_prefix(1);
  const std::size_t ponto = numero.find('.');
  const std::string_view inteira = numero.substr(0, ponto);
  const std::string_view fracao = ponto == std::string_view::npos ? std::string_view() : numero.substr(ponto + 1);
  const bool soDigitos =
      std::all_of(inteira.begin(), inteira.end(), digito) && std::all_of(fracao.begin(), fracao.end(), digito);
  // A second point stays in fracao and fails the digit test: "1.2.3" splits into "1" and "2.3".
  // "5." and ".5" pass, while "-" and "." are refused for having no digit.
  if (!soDigitos || inteira.size() + fracao.size() == 0) naoNumerico(texto);
  // Decimal::parse would also take a comma or grouped thousands; the text was
  // checked above to hold neither.
  const std::optional<Decimal> valor = Decimal::parse(texto);
  if (!valor) naoNumerico(texto);
  return *valor;
}

Decimal PercentualDe(const Decimal& percentual, const Decimal& base) {
  // Multiplying by 0.01 instead of dividing by 100 needs no rounding: 18 % of 250.00 is 18 *
  // 250.00 * 0.01 = 45.
  return percentual * base * Decimal::fromScaled(1, 2);
}

bool DataMaior(std::string_view primeira, std::string_view segunda) {
  // Equal dates give false.
  return DataNFeToDate(segunda) > DataNFeToDate(primeira);
}

}  // namespace lumenar::nfe
