#pragma once
// The statements of the pending-quotes hub's lists, built from what the user
// chose. Typed text never becomes SQL: names, dates, numbers and sellers are
// parameters, and the order and reservation come from fixed lists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::sales {

struct BuiltQuery {
  std::string sql;
  db::NamedValues params;
};

// Closes the query, gives it the statement and its parameters and opens it.
void openQuery(db::Query& q, const BuiltQuery& built);

// The orders of the hub's order box, in its order.
inline constexpr const char* kOrderCaptions[] = {"Alfabética", "Código do orçamento", "Data do orçamento",
                                                 "Código descendente", "Comprador/Vendedor"};
inline constexpr int kOrderCodigoDesc = 3;
// The reservation box: everything, then one RCP letter each.
inline constexpr const char* kReservationCaptions[] = {"Todos",  "Reservado",  "Proposta",
                                                       "Padrao", "Com Margem", "Sem Valor"};

// A LIKE pattern finding the typed text anywhere, upper-cased as the shop's
// code page knows it; "%", "_" and "\" stand for themselves (escape '\').
std::string likeContaining(std::string_view typed);

// The search of the list (buscaorca).
struct QuoteSearch {
  bool purchases = false;                 // suppliers and purchase letters
  std::string text;                       // client/supplier name or note
  std::optional<Date> from, to;           // DTORCA
  std::optional<std::int64_t> number;     // CODIGO
  std::optional<std::int64_t> seller;     // VENDEDOR chosen in the seller box
  int reservation = 0;                    // index of kReservationCaptions
  int order = kOrderCodigoDesc;           // index of kOrderCaptions
  std::optional<std::int64_t> ownSeller;  // users who see only their own documents
  bool directBilling = false;             // purchases whose FATDIR is a client's CODANT
};
BuiltQuery quoteSearch(const QuoteSearch& s);

// The list of one opening kind (filtraorca), ignoring the search fields.
BuiltQuery typeFilter(bool purchases, std::string_view tipo, bool reservedOnly, int order,
                      std::optional<std::int64_t> ownSeller);

// One document alone, with its client (a new document, the price consultation's sale).
BuiltQuery singleDocument(std::int64_t codigo, std::optional<std::int64_t> ownSeller);

// The service orders (buscaos).
struct ServiceOrderSearch {
  std::string text;  // client or product name, or serial number
  std::optional<Date> from, to;
  std::optional<std::int64_t> number;
};
BuiltQuery serviceOrderSearch(const ServiceOrderSearch& s);

}  // namespace lumenar::sales
