#pragma once
// Turning a CT-e read by cte_reader into one payable: the carrier as supplier
// (found by the digits of its CNPJ or CPF, however they were stored), the
// catch-all supplier, the duplicate check and the writes. The window asks the
// user and decides; these only read and write.
#include <cstdint>
#include <optional>
#include <string>

#include "finance/payables/cte_reader.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The classification the window's eight filter lookups give the payable.
struct CteClassification {
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0;
  std::int64_t vendedor = 0, empresa = 0, condpagto = 0;
};

// Why the CT-e may not become a payable of company `empresa`; empty when it
// may. A CT-e the state cancelled or denied bills nothing (the file's
// answer names its status); the service is paid by whoever takes it, so a
// CT-e taken by another than that company (or one that names no taker, or a
// company with no CNPJ to compare) is refused naming the taker.
std::string cteRefusal(db::Transaction& tr, const CteDocument& cte, std::int64_t empresa);

// The registered supplier whose CNPJ or CPF has these digits (the lowest code).
std::optional<std::int64_t> supplierByTaxId(db::Transaction& tr, const std::string& digits);
// The catch-all supplier: the lowest code whose name holds "DIVERSO" in any case.
std::optional<std::int64_t> catchAllSupplier(db::Transaction& tr);
// The purchase number under which the CT-e was entered already: its key
// (whatever supplier it went to), or, when the supplier is known, a payable
// of that supplier with the CT-e's number and issue date.
std::optional<std::int64_t> duplicateCte(db::Transaction& tr, std::optional<std::int64_t> supplier,
                                         const CteDocument& cte);
// Registers the carrier as a supplier; texts cut to their columns, characters
// the database cannot hold turned into "?". Gives its code.
std::int64_t registerCarrier(db::Transaction& tr, const CteDocument& cte, std::int64_t buyer);

struct CtePayable {
  std::int64_t pedido = 0, codigo = 0;
};
// The payable of the CT-e under a new purchase number, its key recorded as
// entered. Does not commit.
CtePayable writeCtePayable(db::Transaction& tr, const CteDocument& cte, std::int64_t supplier,
                           const CteClassification& c);

}  // namespace lumenar::finance
