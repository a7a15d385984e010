#pragma once
// What holds a sale's fiscal documents. The desk stores an NF-e's key with
// the invoice's number before anything is sent, so until the state has
// answered for that key the sale may already have its fiscal document:
//   - the terminal that issued it marks nothing else (its marks belong to
//     the invoice until the desk's write-back ran), and
//   - the orders whose receivables carry the key take no other fiscal
//     document, and no mark for one, on any terminal.
// "Pendentes" of the NF-e window settles the invoice. Besides, an order whose
// NF-e stands (authorised and not cancelled) never takes a CF-e SAT coupon
// as well: the coupon-then-NF-e road (CFOP 5929/6929 referencing the coupon)
// is the only way one sale has both.
//
// Every road that issues a fiscal document for an order or marks one for it
// asks fiscalHoldRefusal and refuses with its message: the documents desk's
// marks, "N.F." and emission, its typed coupon, the cash desk's marks and
// the SAT window's coupon.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// An issued invoice (neither a draft nor cancelled) with an NF-e key.
struct PendingNfe {
  std::int64_t codigo = 0, empresa = 0, nota = 0;
  std::string chave, protocolo, seleciona;
  std::optional<Date> emissao;
  // The terminal's marks still stand on receivables carrying the key: the
  // desk's write-back did not run.
  bool awaitingWriteBack = false;
};

// Issued invoices whose key has no answer yet, by company and number; with a
// terminal's draft mark, only those it issued since `since`.
std::vector<PendingNfe> pendingNfes(db::Transaction& tr, std::string_view terminalMark = {},
                                    std::optional<Date> since = std::nullopt);
// One invoice by key when it awaits the state (no protocol, or a protocol
// whose write-back did not run).
std::optional<PendingNfe> pendingNfe(db::Transaction& tr, std::int64_t codigo);

// The first 15 characters of a terminal name: the mark of its drafts.
std::string draftMark(std::string_view terminal);

// The invoice that holds this terminal (by its name) while its NF-e awaits
// the state: the one its marks belong to, else any it issued whose key has
// no answer yet.
std::optional<PendingNfe> awaitingState(db::Transaction& tr, std::string_view terminal);
std::string awaitingStateMessage(const PendingNfe& p);

// The protocol text of a denied NF-e: its number is used, but it is no
// document of the sale.
std::string deniedProtocol(std::string_view nProt);
bool isDeniedProtocol(std::string_view protocolo);

// A receivable a road would mark or issue a document for. It stands for its
// whole order, except in orders 0 and 1, which gather titles of no sale.
struct OrderTitle {
  std::int64_t codigo = 0, pedido = 0;
};
// The receivables a terminal (by number) has marked.
std::vector<OrderTitle> titlesMarkedBy(db::Transaction& tr, int terminal);
// The receivables of these codes, each with its order.
std::vector<OrderTitle> titlesOf(db::Transaction& tr, std::span<const std::int64_t> receivables);

enum class FiscalDocument {
  Any,     // an NF-e or a paper invoice, or a mark for either or a coupon
  Coupon,  // a CF-e SAT coupon, recorded or issued
};

// Why this terminal may not issue the document for these receivables' orders
// or mark them for one; empty when it may. With no titles, the terminal's
// own hold alone.
std::string fiscalHoldRefusal(db::Transaction& tr, std::string_view terminal, std::span<const OrderTitle> titles = {},
                              FiscalDocument document = FiscalDocument::Any);

}  // namespace lumenar::finance
