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

}  // namespace lumenar::core
