#pragma once
// The documents desk's small writes, each one unit that commits (retaining)
// or leaves every row as it was: toggling the marks of every listed
// receivable, copying invoice numbers from sale lines to receivables, the
// coupon and the company of an order's lines, the sale values back on the
// working copies, and the rental contract number of an order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct ListedMark {
  std::int64_t codigo = 0, pedido = 0;
};
// "Selec.Geral": each listed receivable this terminal marked is unmarked,
// every other one is marked, with its order's open lines alike. Rows other
// terminals marked are taken only when takeOthers says so (asked once);
// false when it declined, with nothing written.
bool toggleListedMarks(db::Transaction& tr, const std::vector<ListedMark>& listed, int terminal,
                       bool takeOthers);
// Whether a listed receivable carries another terminal's mark.
bool othersMarkListed(db::Transaction& tr, const std::vector<ListedMark>& listed, int terminal);

// "SemNFe": for each listed order whose receivables have no invoice, the
// invoice number of its first line (by code) given to all its receivables.
// Gives how many orders took one.
int copyLineInvoiceNumbers(db::Transaction& tr, const std::vector<std::int64_t>& orders);

// The coupon typed on the "Documento" tab, as a whole number; nothing for
// empty or anything but digits.
std::optional<std::int64_t> parseCoupon(std::string_view typed);
// The coupon on the order's lines and on the receivable it was typed on, in
// one unit under the lock of the sale's titles; refused (nothing written)
// while a SAT device has the sale's coupon (finance/titles/coupon_sends.h).
// Empty when written; else why not.
std::string setOrderCoupon(db::Transaction& tr, std::int64_t pedido, std::int64_t receivable, std::int64_t cupom);
// The order's lines without an invoice move to the company; a sale a coupon
// or an NF-e covers (fiscal_hold.h) stays where it is. Empty when moved;
// else why not.
std::string setOrderCompany(db::Transaction& tr, std::int64_t pedido, std::int64_t empresa);
// "Atualizar Valores": the working copies of the order's lines without an
// invoice take the sale values again.
void restoreSaleValues(db::Transaction& tr, std::int64_t pedido);

// The rental invoice's contract: CONTRATO of the order's first receivable
// when set, else a new number from the contract register (RETORNOBCO); given
// to the order's first two receivables. Nothing when the order has none.
std::optional<std::int64_t> rentalContract(db::Transaction& tr, std::int64_t pedido);

inline constexpr const char* kBadCoupon = "Cupom inválido: digite somente números.";
inline constexpr const char* kTakeOthersQuestion =
    "Há títulos listados selecionados por outro terminal. Selecioná-los para este terminal ?";

}  // namespace lumenar::invoices
