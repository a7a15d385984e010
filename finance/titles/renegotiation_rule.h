#pragma once
// Which receivables a renegotiation may replace. Two runs delete titles and
// put their money on others: the receivables' "Renegociação" (the marked
// titles become the instalments of a condition) and the collection list's
// merge of each client's titles into one due at their mean date. Both ask
// this one rule, so a title one of them keeps out the other keeps out too:
//   - each title is locked for the run before it is read, so the title
//     deleted is the title checked and no other workstation settles,
//     receives or invoices it meanwhile; one another workstation holds stays
//     out;
//   - read under its lock, a title stays out when it is gone or settled, when
//     a cash desk received it (desk_receipt.h), when its sale has a fiscal
//     document (an invoice number, an NF-e key or a coupon on the title, on
//     another title of its sale or on a sold line: the document's sale stays
//     as it was, fiscal_hold.h), and when a slip of it is out (a number the
//     shop gave it, a remittance that took it to the bank, the number the
//     bank gave back): the bank would still collect the old slip;
//   - the titles that become one debt carry one commission letter
//     (commission::replacingStatus): paid and unpaid together stay out, and
//     so does commission paid to more than one seller, which the debt's one
//     seller would take (mergedCommission).
// Sale lines follow merged titles into the kept sale only between two real
// sales, and a line a fiscal document covers stays with its sale.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

enum class RenegotiationBar {
  Locked,      // another workstation holds it
  Gone,        // deleted since it was listed or marked
  Fiscal,      // its sale has a fiscal document
  Settled,     // BAIXA after 01/01/1900
  Received,    // a cash desk received it: open until its portfolio compensates it
  Slip,        // a slip of it is out
  Commission,  // paid and unpaid commission among titles that would become one debt
  NoDueDate,   // a merge at the mean due date has no date of it to weigh
};

struct TitleBar {
  std::int64_t codigo = 0;
  RenegotiationBar bar = RenegotiationBar::Locked;
  std::string why;  // Fiscal: the fiscal hold's words when an NF-e holds the sale; else empty
};

// The commission of titles that become one debt: their letters (QUITACOMISSAO)
// and sellers. The debt keeps one letter and one seller: Mixed when paid and
// unpaid commission meet, Sellers when commission paid to more than one
// seller does; else the letter the new titles carry ('Q' when every one was
// paid, `pending` when none was).
struct CommissionOf {
  std::string letter;
  std::int64_t seller = 0;
};
struct MergedCommission {
  enum class Bar { None, Mixed, Sellers };
  Bar bar = Bar::None;
  std::string letter;
};
MergedCommission mergedCommission(std::span<const CommissionOf> titles, std::string_view pending);

// Locks the titles for the caller's transaction until it ends; gives those
// another workstation holds (in the order given), which stay unlocked.
std::vector<std::int64_t> lockTitles(db::Transaction& tr, std::span<const std::int64_t> titles);

// The first bar the rule finds on each title as it stands, in the order
// given; a title that may be renegotiated has none. Decisive only on titles
// lockTitles locked.
std::vector<TitleBar> renegotiationBars(db::Transaction& tr, std::span<const std::int64_t> titles);

// Moves the sale lines of order `from` into order `into`, as a run merging
// a sale's titles into another sale's does: only between two real sales
// (orders 0 and 1 hold none), and never a line an invoice or a coupon covers.
void moveRenegotiatedLines(db::Transaction& tr, std::int64_t from, std::int64_t into);

}  // namespace lumenar::finance
