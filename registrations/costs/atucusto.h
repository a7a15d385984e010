#pragma once
// The cost and the six prices of one product given by its code, written
// straight to the database (atucusto). The bulk price update runs it in the
// products window over its list, from each product's own table price (mode
// "n"); the purchase items browser runs it for each received item, from the
// item's unit price through the price-adjustment dialog (mode "s"). Each
// product is one statement: a write the database refuses (a row another
// workstation holds) asks whether to try again, and No leaves the product
// as it was.
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "registrations/costs/cost_chain.h"

namespace lumenar::db {
class Query;
}
namespace lumenar::forms {
class Label;
}

namespace lumenar::registrations {

class TFormindice;

// What the products window lends the routine when it runs inside it.
struct CostWindow {
  db::Query* testeque = nullptr;  // the product is loaded here (else into a query of its own)
  // "Preço de venda" (op11): each price keeps its ratio to the stored cost
  // instead of its margin.
  bool op11 = false;
  forms::Label* regbloq = nullptr;  // "Bloq. " + the code while a write fails
  // Inside a caller's unit of work: the write goes on the shared transaction
  // without a commit of its own, and a refused write goes up to the caller
  // unasked, so the caller's savepoint decides for the whole product.
  bool inCallerUnit = false;
};

// Mode "s": the received item's unit price is the new table price, settled
// in the dialog, which the caller created with its product caption lnprod set.
struct PurchasePrice {
  Decimal unitario;
  TFormindice& dialog;
};

// Recomputes and writes CUSTO, VALOR1..VALOR6, MARGEM1..MARGEM6, ETIQUETA
// 9999 (prices changed, labels to print) and ATUALIZA1 (today) of the
// product, and returns its new cost. Mode "s" needs the purchase price and
// writes PRECOTABELA too, and only when the dialog was closed by "Alterar"
// or "Manter". A code of 0 or less, or of no product, computes and writes
// nothing.
Decimal atucusto(core::Session& session, std::int64_t code, std::string_view mode, const CostWindow& window = {},
                 const PurchasePrice* purchase = nullptr);

// O055 and O062 as the login window holds them.
CostSwitches costSwitches(core::Session& session);

// Runs write until it succeeds or the user answers No to "Item n." + code +
// " com problema pra atualizar, tentar novamente ?"; while it fails, regbloq
// (when given) shows "Bloq. " + code, and it is emptied after a success.
// True when written. A lost connection is not asked about: it goes up.
bool writeProduct(core::Session& session, std::int64_t code, forms::Label* regbloq, const std::function<void()>& write);

}  // namespace lumenar::registrations
