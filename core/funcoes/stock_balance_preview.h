#pragma once
// A product's stock balance from its movements (sale lines out, returns and
// purchases in), computed without writing PRODUTOS.ESTOQUE: windows that only
// look at the balance (the order totals, the item dialog) take no lock on a
// product another terminal may be selling. RecalcProductStock runs the same
// count and writes it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// The count by sale and purchase date; parameters vemp (company, 0 all), vpro
// (product), vnota (1 counts only invoiced lines) and vdta (up to that date);
// one column QTESTOQUE.
std::string_view stockBalanceStatement();

// The same count for several products at once: the products whose codes
// the IN list keyList names ("(:vkey0,:vkey1)"), one row each with CODIGO
// and QTESTOQUE; parameters vemp, vnota and vdta as above.
std::string productsBalanceStatement(std::string_view keyList);

// The count's term for one line: over ITENSPEDIDO ip and over ITENSCOMPRA
// ic. Statements that must agree with the count (a purge that keeps every
// product's stock) sum the same terms.
std::string_view saleLineStockEffect();
std::string_view purchaseLineStockEffect();

Decimal stockBalance(db::Transaction& tr, int invoicedOnly, int company, std::int64_t product, Date upTo);

// The shop's stock invariant: every product whose stored stock
// (PRODUTOS.ESTOQUE, empty read as 0) differs from the recount of all its
// movements up to upTo (every company, invoiced or not), in code order.
// Reads only; an empty list is a shop whose stock holds.
struct StockDrift {
  std::int64_t produto = 0;
  Decimal stored, counted;
};
std::vector<StockDrift> stockDrifts(db::Transaction& tr, Date upTo);

}  // namespace lumenar::core
