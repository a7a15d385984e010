#pragma once
// The paper layouts of the invoice desk: the pre-printed invoice form
// nffatura13, the rental invoice nffatura2 (one preview per copy) and the
// print of an NF-e correction letter cartacorrecao. Each is built from its
// layout file with its band handlers, over data the caller reads.
#include <cstdint>

#include "core/desk_prints.h"
#include "platform/report/data.h"
#include "platform/report/report.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::invoices {

// The invoice form: the invoice with its operation nature (nota), its carrier
// (transp) and the printed lines (itens: the desk's invoice lines, with the
// quantity each bills (core::billedQuantityColumn), and the product's CTR7,
// PESO and DECIMAISV1).
struct PaperInvoiceData {
  report::MemoryTable nota{{}}, transp{{}}, itens{{}};
};
// Reads the invoice by key and copies the desk's lines.
PaperInvoiceData readPaperInvoice(db::Transaction& tr, std::int64_t invoice, db::Query& lines);
// The totals print on the last form only; the other forms say "Continua prox.
// Form.". A line not to be printed (IMPRIME "N", or a service product with
// CTR7 "S") takes no room.
report::Report nffatura13Report(PaperInvoiceData& data);

// One copy of the rental invoice over the desk's positioned queries.
struct RentalInvoiceData {
  report::MemoryTable itens{{}}, cliente{{}}, contarec{{}}, empresa{{}}, transp{{}};
};
RentalInvoiceData readRentalInvoice(const core::RentalInvoicePrint& print);
report::Report nffatura2Report(const core::RentalInvoicePrint& print, RentalInvoiceData& data);

// The correction letter over the corrected invoice (nota, with NATUREZA).
struct CorrectionLetterData {
  report::MemoryTable nota{{}};
};
CorrectionLetterData readCorrectionLetter(db::Transaction& tr, const core::CorrectionLetterPrint& print);
report::Report cartacorrecaoReport(const core::CorrectionLetterPrint& print, CorrectionLetterData& data);

}  // namespace lumenar::invoices
