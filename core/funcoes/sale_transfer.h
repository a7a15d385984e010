#pragma once
// A sale transferred to another company's stock (the receivables' "Transfere")
// is known by its transfer lines: sale lines with PEDIDO 1, the sale's number
// in ORCAMENTO, REE "R" and the target company, whose kinds (a sale line's
// return, a return's sale) move the stock back. They belong to the sale: they
// go with it when it is deleted or cancelled, their stock change undone, and
// follow it to a new number, so a sale transferred once is not transferred
// again under any number.
#include <cstdint>
#include <optional>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Deletes the sale's transfer lines and undoes their stock change, by their
// own kinds (line_stock.h); gives the number of lines removed. Does not commit.
int dropSaleTransfer(db::Transaction& tr, std::int64_t pedido);

// The sale's transfer lines follow it to its new number; only those of the
// client `codcli` when given (a number two clients shared moves one of them).
void moveSaleTransfer(db::Transaction& tr, std::int64_t from, std::int64_t to,
                      std::optional<std::int64_t> codcli = std::nullopt);

}  // namespace lumenar::core
