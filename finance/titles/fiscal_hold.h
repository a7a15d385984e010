#pragma once
// What holds a sale's fiscal documents. The desk stores an NF-e's key on
// the receivables it binds, with the invoice's number, before anything is
// sent, so until the state has answered for that key (and the number is
// written on the sale, which "Pendentes" of the NF-e window finishes, finding
// the sale by that key) the sale may already have its fiscal document:
//   - the orders whose receivables carry the key take no other fiscal
//     document, no mark for one and no deletion, on any terminal, and
//   - the documents desk of the terminal that issued it drafts nothing else
//     (its marks built the invoice; the desk builds the next from them).
// Besides, an order whose NF-e stands (authorised and not cancelled) never
// takes a CF-e SAT coupon as well (the coupon-then-NF-e road, CFOP 5929/6929
// referencing the coupon, is the only way one sale has both) and is not
// deleted; a denied NF-e is no document of its sale.
//
// Every road that issues a fiscal document for an order or marks one for it
// asks fiscalHoldRefusal and refuses with its message: the documents desk's
// marks, "N.F." and emission, its typed coupon, the cash desk's marks and
// the SAT window's coupon; every deletion of a sale, a title or a line asks
// fiscalDeletionRefusal; every road that releases a terminal's marks goes
// through releaseTerminalMarks; fiscal_numbers.h keeps the numbers a device
// or the state authorised from being replaced.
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
  // The environment it went to the state in ("1", "2"; empty: not recorded).
  std::string tpAmb;
  std::optional<Date> emissao;
  // Receivables carrying the key lack the invoice's number: the write-back
  // did not run.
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
// no answer yet or whose number is not yet on its sale.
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
  // The coupon this terminal's SAT device issues from the SAT window: the
  // terminal's own send the device left unanswered does not hold it, since
  // that window asks the device for it before sending (coupon_sends.h); its
  // own request to UniSAT does.
  DeviceCoupon,
  // An invoice the documents desk drafts or emits from this terminal's
  // marks, or a mark the desk sets for one: the terminal's own NF-e
  // awaiting the state holds it as well.
  DeskInvoice,
};

// Why this terminal may not issue the document for these receivables' orders
// or mark them for one; empty when it may. Only the sales whose NF-e awaits
// are held (the write-back finds its sale by the key, whatever became of the
// terminal's marks), and those a SAT device has for their coupon until its
// answer is written (coupon_sends.h); for the desk's invoice, and the desk's
// marks for one, the terminal's own waiting NF-e holds too.
std::string fiscalHoldRefusal(db::Transaction& tr, std::string_view terminal, std::span<const OrderTitle> titles = {},
                              FiscalDocument document = FiscalDocument::Any);

// Why these receivables' sales, or a title, a line or a sold item of theirs,
// may not be deleted: an NF-e of theirs awaits the state or stands
// (authorised and not cancelled), or a SAT device has their coupon and its
// answer is not written yet. Empty when they may; a denied NF-e is no
// document of the sale.
std::string fiscalDeletionRefusal(db::Transaction& tr, std::span<const OrderTitle> titles);
// Why an NF-e is not issued for these titles: a sale of theirs already has
// an NF-e that stands (one marked beside another sale's would get a second
// document). Empty when none stands.
std::string standingInvoiceRefusal(db::Transaction& tr, std::span<const OrderTitle> titles);

// Why sale pedido keeps its number and its titles: its fiscal document (a
// coupon or an invoice, issued, awaiting the state or in a SAT device's
// hands) names the sale and its titles. Empty when it may take another.
std::string documentedSaleRefusal(db::Transaction& tr, std::int64_t pedido);
// Why sale pedido's lines keep their products and quantities: the same
// documents, which say them.
std::string documentedLinesRefusal(db::Transaction& tr, std::int64_t pedido);

// The fiscal document numbers written on a sale's titles or lines: the
// highest coupon and invoice number (0 for none) and the NF-e key one of its
// titles carries (empty for none). A number stays there until the
// document's cancellation clears it, so a sale with one is documented.
struct SaleDocuments {
  std::int64_t cupom = 0, nota = 0;
  std::string chave;
};
SaleDocuments saleDocuments(db::Transaction& tr, std::int64_t pedido);

// Whether an invoice's CFOP (as typed, "5.929") is the one of an NF-e for a
// sale its coupon already documents: 5929, or 6929 to another state.
bool couponCfop(std::string_view cfop);

// Why an NF-e of these receivables' sales may not go out under this CFOP:
// a sale with a coupon (the SAT's, or one typed on the desk) already has its
// fiscal document, and an NF-e of it is only the coupon's, as CFOP 5929/6929
// referencing it (the SAT's key, or the typed number). Empty when it may.
std::string couponedSaleRefusal(db::Transaction& tr, std::span<const OrderTitle> titles, std::string_view cfop);

enum class ReleasedMarks { TitlesAndLines, Titles };
// Clears a terminal's marks: every receivable's and, unless only titles are
// asked, every sale line's but those of a sale whose NF-e has not been
// written back yet (its write-back binds the lines the terminal marked).
void releaseTerminalMarks(db::Transaction& tr, int terminal, ReleasedMarks which = ReleasedMarks::TitlesAndLines);

}  // namespace lumenar::finance
