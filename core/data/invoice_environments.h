#pragma once
// The environment of each NF-e an older version recorded without one: the
// tpAmb of the XML this workstation keeps of its key ("‹key›-nfe.xml", or
// "-den.xml" denied), else production, which is what every such row counted
// as until the column came. A row with no key (a paper invoice, a draft)
// is production's without a word.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Fills NOTAS.TPAMB of the rows with a key and no environment, committed.
void recordInvoiceEnvironments(db::Transaction& tr);

// The environment of the invoice each older sale line and title linked to
// an invoice number belongs to, where homologation NF-e N and production
// NF-e N of a company shared them: a title the key of a homologation NF-e
// names is homologation's, and so is a line of an order whose titles of that
// number are; a row no key tells is the valid production invoice's when
// there is one, else the valid homologation invoice's. Only homologation is
// written: a row without an environment is production's
// (core/invoice_link.h). Committed.
void recordLinkEnvironments(db::Transaction& tr);

}  // namespace lumenar::core
