#pragma once
// The titles one cash entry received or paid together, and each one's share
// of its money (CAIXATITULO). A cash desk settles the titles a terminal
// marked with one classification, split into as many entries as the cashier
// chose (200,00 in cash, 230,00 by card), and a general settlement writes one
// entry for every title it settles: the entries stay what the clerk handled,
// and the shares say how much of each went to which title, so a title
// reversed or deleted alone gives back its own share and all of them reversed
// give back the whole (cash_giveback.h).
//
// Each title's share is laid over the entries in order: the first title takes
// from the first entry until its share is covered, then the next entry, and
// so on; every entry's pieces add up to its amount and every title's to its
// share. Money paid out in parts (a return's title given back as 300,00 in
// cash and 64,14 by transfer) is laid the same way with the signs turned. A
// batch whose entries mix money in and out puts every share on the first
// entry: exact per title and in total.
#include <cstdint>
#include <span>
#include <vector>

#include "finance/titles/title_side.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct TitleShare {
  std::int64_t title = 0;
  Decimal amount;  // what the title received (its value and interest) or paid
};

struct SharePiece {
  std::size_t entry = 0, title = 0;  // indexes into the lists given
  Decimal amount;
};
// The pieces, as above. When the shares do not add up to the entries, the
// last title takes the difference (the surplus a client handed over, the
// interest's rounding).
std::vector<SharePiece> layShares(std::span<const Decimal> entries, std::span<const TitleShare> titles);

// Records the shares of the entries given (written in this unit, oldest
// first) among the titles, in the side's column of money. Does not commit.
void recordShares(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> entries,
                  std::span<const TitleShare> titles);
// One entry's whole money for one title: a reversal giving a title's money
// back names that title so. Does not commit.
void recordShare(db::Transaction& tr, TitleSide side, std::int64_t entry, const TitleShare& share);

}  // namespace lumenar::finance
