#pragma once
// The cash ledger's own page edits and deletes entries. An entry that moved a
// title's money (a receipt or payment of one or several titles, the counter
// sale's, a reversal) is the title's: changing its amount or deleting it
// there would leave the title settled on money the cash book no longer shows,
// or let a later reversal give back what was never there. Such an entry
// keeps its money and stays in the book; the title's "Estorno" is the road
// that gives it back. What an entry is to a title is data: the shares that
// name it (cash_shares.h); an entry without shares (an older row, the
// counter's sale) is read by its REGISTRO, reason and description, which the
// ledger then keeps as they are, so an edit never turns a receipt into a
// reversal or a free entry into a title's money. A free entry (typed at the
// desk, or naming no title that still exists) stays the cashier's to correct.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumenar::db {
class DataSet;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::finance {

// Why the entry's money may not be changed or the entry deleted on the
// ledger: it names the titles it belongs to and the road to use. Empty for
// a free entry.
std::string titleEntryRefusal(db::Transaction& tr, std::int64_t entry);

// The same for the open record of a data set over whole cash entries: a new
// record, or an edit leaving what the entry is to a title as stored, may be
// posted. When refused, the refused columns get their stored values back.
std::string titleEntryPostRefusal(db::Transaction& tr, db::DataSet& ledger);

// Why the open record of a data set over whole cash entries may not be
// posted for its amounts: money out is a debit, so a negative credit or
// debit is a slip that would count the other way in the closing. Empty
// when both are zero or more.
std::string entryAmountRefusal(db::DataSet& ledger);

// A post of a cash entry the guard refused, with the message the cashier sees.
struct EntryRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Makes a data set of whole cash entries refuse a negative amount, a post
// that would change what an entry is to a title, or the deletion of such an
// entry: before anything is written it throws the refusal (EntryRefused for
// an amount), which the window's box shows.
void guardTitleCash(db::DataSet& ledger);

}  // namespace lumenar::finance
