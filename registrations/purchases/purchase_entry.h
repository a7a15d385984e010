#pragma once
// Entering a purchase into stock and payables: the purchase number, one
// purchase-item row (ITENSCOMPRA) per bought line, the products' stock and
// last-purchase columns, the removal of the consumed lines, one payable per
// dated instalment and, when no line of the purchase is left, its header. One
// unit made durable by one commit-retaining: any failure undoes all of it.
//
// Life of the unit:
//   1. the header is locked and the lines read again, so two terminals
//      entering one purchase give one entry: the second finds the header or
//      its bought lines gone, or the lines changed since "Total", and writes
//      nothing;
//   2. the number is drawn from SEQCOMPRA by this unit's own insert;
//   3. stock moves by relative updates, never written back from a value read
//      earlier, so concurrent entries of one product all count;
//   4. a lock held by another terminal undoes the unit and runs it again
//      after a pause (lock_retry.h);
//   5. a purchase read from a supplier's NF-e enters its key once
//      (finance/titles/entered_documents.h): another purchase holding a key
//      already entered writes nothing; the same purchase's later delivery of
//      its suppressed lines enters under it again;
//   6. a supplier's document is one by its supplier and number too, whichever
//      road brought it (an NF-e read, a paper NF keyed in): another purchase
//      of the supplier (by its CNPJ) with that invoice number entered
//      already writes nothing (supplierDocumentEntry).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/lock_retry.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::registrations {

// A purchase's due dates on or before this one date no instalment.
inline const Date kNoDate = makeDate(2000, 1, 1);

inline constexpr int kPurchaseSlots = 19;

struct PurchaseEntryRequest {
  std::int64_t orcamento = 0;
  std::string terminal;       // lines other documents marked with it are consumed too
  bool moveStock = true;      // "C": stock rises; "M": it stays
  bool packages = false;      // O047 "S": lines are counted in packages of QTEMBALA
  std::uint64_t expectedLines = 0;  // the lines as "Total" left them (sales::linesFingerprint)
  std::string supplierName;   // the payables' NOME
};

struct PurchaseEntry {
  enum class Outcome {
    Entered,
    Gone,          // the header or its bought lines are gone: entered or deleted on another terminal
    LinesChanged,  // the lines differ from those "Total" left
    InUse,         // another terminal held the rows through every retry
    KeyEntered,    // the supplier NF-e it was read from was entered by another purchase (pedido: that entry)
    DocumentEntered,  // its supplier's invoice number was entered by another purchase (pedido: that entry)
  };
  Outcome outcome = Outcome::Entered;
  std::int64_t pedido = 0;
  bool headerRemoved = false;
};

// The entry of another open purchase than `purchase` whose items hold the
// invoice `nf` of the supplier `supplier` (or of any supplier registered
// with its CNPJ or CPF): its purchase number, if any.
std::optional<std::int64_t> supplierDocumentEntry(db::Transaction& tr, std::int64_t supplier, std::int64_t nf,
                                                  std::int64_t purchase);
// The same for a supplier known only by its CNPJ or CPF digits.
std::optional<std::int64_t> supplierDocumentEntry(db::Transaction& tr, const std::string& taxId, std::int64_t nf,
                                                  std::int64_t purchase);

// The policy of the entry: about 2 s of retries.
db::RetryPolicy purchaseRetryPolicy();

// Any other database failure (a product gone, a trigger's refusal) undoes the
// unit and is thrown.
PurchaseEntry enterPurchase(db::Transaction& tr, const PurchaseEntryRequest& request,
                            const db::RetryPolicy& policy = purchaseRetryPolicy());

// The fingerprint of the lines the entry would consume, as they stand: the
// purchase's own lines and the 'C' lines marked with the terminal's name.
std::uint64_t purchaseLinesFingerprint(db::Transaction& tr, std::int64_t orcamento, const std::string& terminal);

}  // namespace lumenar::registrations
