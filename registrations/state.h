#pragma once
// Values of the registrations subsystem that windows hand to each other, kept
// in one place instead of unit-level globals. The start sequence owns it and
// hands it to the subsystem's windows; later windows add their own members.
#include <cstdint>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

struct RegistrationsState {
  // Cleared when the clients window is shown, set when its pick (escolhecli)
  // has written the chosen client into the open quote: the order window reads
  // it after the clients window closes to know a client was taken.
  bool clientWritten = false;

  // The products window's values, one set for every instance of the window.
  struct Products {
    // The list's current product when a products window last closed (0 and
    // empty for an empty list; 0 until one first closes).
    std::int64_t vprodescolhido = 0;
    std::string vnomeprodescolhido;
    // Quantity text of the item being added: "1" after activation and after
    // defineprod; the item dialog's quantity when escopro writes the line.
    std::string vqtdeitem = "1";
    // The last price and the price defineprod put into the item dialog.
    Decimal vultimopreco;
    Decimal vprecoitem;
    // The search text of the last search and the list's row number before
    // it: the same text again returns to that row.
    std::string lastSearchText;
    int savedRow = 0;
    // The name pattern of the last search that had a text condition, bound
    // as "upper(produtos.nome) LIKE :pattern" by the client-sales page.
    std::string namePattern;
    // The label layouts show prices ("s") or not ("n"); the price table
    // ("1".."6") of the totals listing.
    std::string vetqpreco = "n";
    std::string vtabelabase = "1";
  } products;

  // The purchase window's values.
  struct Purchases {
    // The sum of the DESC1..DESC6 adjustments of the last "Total" (0 when a
    // typed net total won); the purchase prints show it.
    Decimal vajustecompra;
    // The lines as the last "Total" left them: the purchase it totalled (0
    // when none) and a fingerprint of its lines (sales::linesFingerprint), so
    // the entry can tell lines keyed in or changed since.
    std::int64_t totalledPurchase = 0;
    std::uint64_t totalledLines = 0;
    // The IPI the order print adds up while its lines print: 0 when a print
    // with prices starts, -1 (nothing added, no rate shown) without prices.
    Decimal vipicompra;
  } purchases;

  // The stop request of a loop that shows the price-adjustment dialog for
  // one product after another: the loop sets "n" before it starts and stops
  // when it reads "s", which the dialog's "Sair" sets.
  std::string vsairindice = "n";
};

}  // namespace lumenar::registrations
