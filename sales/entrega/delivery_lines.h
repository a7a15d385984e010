#pragma once
// The deliveries control's data: the marks each terminal puts on documents
// loaded ("C-" + terminal) and invoiced ("P-" + terminal), the marked lines,
// their conference and the reload of the difference into a new quote. The
// functions write inside the caller's unit and commit nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/delivery_hooks.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

// Sales read through their receivables and sale lines, or open documents.
enum class DeliveryKind { Pedido, Orcamento };

inline std::string loadMark(const std::string& terminal) { return "C-" + terminal; }
inline std::string invoiceMark(const std::string& terminal) { return "P-" + terminal; }

// The document's mark as stored, read under a row lock (header rows of the
// document); nothing when the document is gone. Throws the lock conflict.
std::optional<std::string> lockedMark(db::Transaction& tr, DeliveryKind kind, std::int64_t pedido);
// The document's header rows and lines take the mark ("" clears it).
void setMark(db::Transaction& tr, DeliveryKind kind, std::int64_t pedido, const std::string& mark);
// Clears the marks given from the headers and lines of a kind; returns the headers touched.
std::int64_t clearMarks(db::Transaction& tr, DeliveryKind kind, const std::vector<std::string>& marks);
// The terminal a mark of another terminal names; nothing for an empty text,
// a text that is no load or invoice mark, or a mark of this terminal.
std::optional<std::string> otherTerminal(const std::string& mark, const std::string& terminal);

// The lines marked with mark that take goods out of the shop by their kind
// (sales, exchanges, gifts: core/funcoes/line_stock.h; a return comes back on
// the truck and a suppressed line is not loaded), ordered by product name and code.
std::vector<core::DeliveryLine> markedLines(db::Transaction& tr, DeliveryKind kind, const std::string& mark);

// The conference: every invoiced product must be in the load, in no larger
// quantity. The error lines, empty when it passes. Products are matched by code.
std::vector<std::string> conferenceErrors(const std::vector<core::DeliveryLine>& loaded,
                                          const std::vector<core::DeliveryLine>& invoiced);

// One line of the reload: what was loaded of a product and not invoiced.
struct ReloadLine {
  std::int64_t produto = 0;
  Decimal qtde, unitario;
};
// Per product of the load (in the load's order), loaded minus invoiced; the
// products whose difference is 0 are left out.
std::vector<ReloadLine> reloadDifferences(const std::vector<core::DeliveryLine>& loaded,
                                          const std::vector<core::DeliveryLine>& invoiced);

// Whether the loaded lines come from more than one client.
bool severalClients(const std::vector<core::DeliveryLine>& loaded);

// A new quote for the first loaded line's client, seller and condition, with
// the reload lines; returns its number.
std::int64_t insertReloadQuote(db::Transaction& tr, const core::DeliveryLine& first,
                               const std::vector<ReloadLine>& lines, std::int64_t empresa);

}  // namespace lumenar::sales
