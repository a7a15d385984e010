#pragma once
// What "Imp.XML" does with a supplier invoice once it is read: the issuer
// found among the suppliers (by the digits of its stored CNPJ or CPF) or
// registered, each item matched to a product (its barcode in CODBARRA1 or
// CODBARRA4, or the supplier-and-code key in OBS3), and the plan of writes:
// one purchase line per product (quantities and totals of repeated items
// summed, packages converted once), the products' NCM and CEST, and the list of
// items no product matched. The plan is made whole before anything is
// written; writing it is one unit the caller commits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "registrations/purchases/supplier_invoice.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::registrations {

// The supplier whose CNPJ or CPF has these digits, however stored (the lowest code).
std::optional<std::int64_t> supplierByDocument(db::Transaction& tr, const std::string& digits);
// Registers the issuer; texts cut to their columns, characters the database
// cannot hold turned into "?". Gives its code.
std::int64_t registerIssuer(db::Transaction& tr, const InvoiceIssuer& issuer);

// "Item.:" + the item number right-aligned in five + " Cod.Item XML.:" + the code.
std::string importItemLine(int nItem, const std::string& code);

struct ImportPlan {
  struct Line {
    std::int64_t produto = 0;
    Decimal qtde, unitario, total;
  };
  struct Change {
    std::int64_t produto = 0;
    const char* column = "";  // "CLASSIFICACAOFISCAL" or "CEST"
    std::string before, after;
  };
  std::vector<Line> lines;      // in the order the products first appear
  std::vector<Change> changes;  // NCM and CEST that differ
  std::vector<std::string> itemLines;  // every item, as listed in "Itens XML"
  std::vector<std::string> misses;     // the items no product matched
};

struct ImportPlanning {
  std::optional<ImportPlan> plan;
  std::string error;  // an item or product whose quantity comes to zero, totals too large
};

// Why the invoice may not fill the open purchase `purchase` of company
// `empresa`; empty when it may: the state's answer in the file is not an
// authorisation (a cancelled or denied NF-e), it is addressed to another
// CNPJ than the company's (or the company has none to compare), its key was
// entered already (naming that entry) or another open purchase holds it.
std::string invoiceRefusal(db::Transaction& tr, const SupplierInvoice& invoice, std::int64_t empresa,
                           std::int64_t purchase);

// Why the open purchase `purchase`, read from a supplier's NF-e addressed to
// `recipient` (CNPJ or CPF digits), may not enter into its header's company
// `empresa`; empty when it may: the header's company and the company of
// every bought line (the header's where a line has none) hold that CNPJ.
// The import checks the company it reads into; this checks again at the
// entry, after the buyer may have changed either.
std::string addressedCompanyRefusal(db::Transaction& tr, std::int64_t purchase, const std::string& terminal,
                                    std::int64_t empresa, const std::string& key, const std::string& recipient);

// inPackages: the purchase counts lines in packages (switch O047 "S"), which
// its entry converts to units; otherwise a product's packages (QTEMBALA
// above 1) are converted here. Either way once. Quantities are rounded half
// up to the three places of the purchase line, totals to cents; an item
// whose quantity rounds to zero is refused, naming it.
ImportPlanning planImport(db::Transaction& tr, std::int64_t supplier, const SupplierInvoice& invoice, bool inPackages);

// Writes the plan: NCM and CEST, then per product the purchase's first line
// of that product updated, or a new one ('R', 'C', the header's delivery date
// and company). Does not commit.
struct ImportTarget {
  std::int64_t purchase = 0;
  std::int64_t empresa = 0;
  std::optional<Date> entrega;
};
void writeImport(db::Transaction& tr, const ImportTarget& target, const ImportPlan& plan);

// The misses file: one line per miss and an empty one, CR LF, WIN1252.
std::string missesFileBytes(const ImportPlan& plan);
// "Item.:" lines and the NCM/CEST changes, for the page "Itens XML".
std::string importReport(const ImportPlan& plan);

}  // namespace lumenar::registrations
