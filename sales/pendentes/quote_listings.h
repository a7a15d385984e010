#pragma once
// The queries of the hub's listings and totals, built from the search
// fields with bound values and fixed orders.
#include <array>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "sales/pendentes/quote_search.h"

namespace lumenar::sales {

// "Lista Orç." (grouped by reservation letter first) and "Listagem": every
// document of the date range and seller, whatever its type or letter, with
// its partner, seller and the total of its lines; no row drops out for a
// missing partner or seller. The sales list leaves purchases out; a user
// who sees only his own documents lists only those. order: index of the
// hub's order box.
BuiltQuery quoteListing(const QuoteSearch& s, bool byReservation);

// "Totalizar" by items: the lines of every open document of the kind, with
// product name, unit and brand, detailed by delivery date or per product.
BuiltQuery itemTotals(bool purchases, bool detailed, std::optional<std::int64_t> ownSeller);

// The four month labels from a month (1..12): "Mes 11", "Mes 12", "Mes 1", "Mes 2".
std::array<std::string, 4> monthLabels(int month);

}  // namespace lumenar::sales
