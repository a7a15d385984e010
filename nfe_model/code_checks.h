#pragma once
// Checks the business rules make on codes and values of an NF-e.
#include <string_view>

namespace lumenar {
class Decimal;
}

namespace lumenar::nfe {

// A GTIN of 8, 12, 13, 14 or 18 digits with its check digit right (weights 3, 1,
// ... from the rightmost data digit). An empty code is valid (no GTIN); zeros only,
// another length or a non-digit is not.
bool ValidarGTIN(std::string_view codigo);

// A 7-digit IBGE municipality code with its check digit right; nine codes created
// after the rule are valid as they are. A code that is not a number throws the
// conversion error (std::invalid_argument).
bool ValidarCodigoMunicipio(std::string_view codigo);

// esperado - tolerancia <= valor <= esperado + tolerancia.
bool ValorDentroTolerancia(const Decimal& tolerancia, const Decimal& esperado, const Decimal& valor);

// True when every character is "0", also for an empty text.
bool SomenteZeros(std::string_view texto);

}  // namespace lumenar::nfe
