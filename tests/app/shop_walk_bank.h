#pragma once
// The walk's bank: the outside party of the slips. It reads the remittance
// files the shop writes as the bank reads them (the positions of each bank's
// manual, never the program's writer tables), registers their slips and
// instructions in its book (tests/support/books/bank_book.h), and writes its
// returns from that book in every layout the program reads: entries
// confirmed or refused, payments of the value, above and below it, in part
// and then the balance, at the notary, after a write-off, write-offs,
// instructions done or refused, a line written twice, a file of another
// account, the same file handed over again.
#include <filesystem>
#include <string>

#include "platform/base/datetime.h"
#include "tests/support/books/bank_book.h"

namespace lumenar::app::walk {

class Clerk;
class Rng;

// Reads every remittance file of the folder it has not read as it stands.
void bankReadsRemittances(test::BankBook& book, const std::filesystem::path& folder);

// The bank's next return: for one of the accounts it holds the shop's slips
// in (now and then another account's, or the last file again), what it owes
// word of and what the payers paid; the payments are the bank's from then on.
// Nothing when the bank holds no slip of the shop yet.
std::optional<test::BankReturnFile> bankWritesReturn(test::BankBook& book, Rng& rng, Date today);

// What the shop's report of a run over the file said each line did: the
// titles it settled or added are tied to the slip the bank wrote the line
// for; a file the shop refused whole (accepted false) ties none.
void bankReadsReport(test::BankBook& book, const test::BankReturnFile& file, const std::string& report,
                     bool accepted);

// What the "Estorno" of a title said it took with the title's settlement:
// the settled titles of what the bank paid over its value, gone from the
// sales' titles (the book's surplus of the sale each was booked to with them).
void surplusesUndone(Clerk& c);

}  // namespace lumenar::app::walk
