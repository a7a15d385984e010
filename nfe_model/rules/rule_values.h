#pragma once
// How the business rules read numbers and dates from the texts of the NF-e.
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::nfe {

// The number of a decimal text as the XML writes it: an optional sign, digits
// and one "." before the fraction ("1.50", "-3", ".5"), whatever the locale.
// The empty text is 0. Anything else ("1,50", "1.2.3", " 1.5", "1e3"), or a
// number too large to hold, throws the conversion error std::invalid_argument
// "'text' is not a valid floating point value".
Decimal ValorNumerico(std::string_view texto);

// percentual % of base (ICMS of a base at a rate), exact.
Decimal PercentualDe(const Decimal& percentual, const Decimal& base);
// The tolerance of the value checks of the technical notes.
inline const Decimal kToleranciaUm = Decimal::fromInt(1);

// True when the second NF-e date ("2024-03-02", or a date-time) is later than
// the first; a text that is no date raises EqelNFEConvertDateException.
bool DataMaior(std::string_view primeira, std::string_view segunda);

}  // namespace lumenar::nfe
