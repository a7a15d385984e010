#pragma once
// The titles of one bank slip: the bank holds a slip under one number, and a
// payment of it in part leaves its rest open under that number, a payment
// over its value adds a settled title for the difference. Undoing the
// slip's settlement ("Estorno") takes back what that payment added, so the
// bank's payment read again books it once, not on top of the first time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The words a bank return writes in OBS of the settled title holding what
// it paid over a title's value.
inline constexpr const char* kSurplusObs = "diferença de recebimento boleto";

// "from ... where ...": the titles r of the same slip as the title :t (of its
// client and portfolio, under its nosso número or the bank's), besides it.
// The caller adds its own conditions on r.
const char* sameSlipFrom();

struct SlipPart {
  std::int64_t title = 0;
  Decimal value;
};
struct SlipPartsTaken {
  std::vector<SlipPart> surpluses;  // deleted
  std::vector<SlipPart> rests;      // folded back into the title
  // "o título 1001 (2,00), da diferença que o banco pagou a mais, foi excluído" ...
  std::string text() const;
};

// Before a receivable's settlement is undone: deletes the settled titles of
// the surplus its settlement day added, and folds back into it the open
// rests of its slip that nobody received yet (its value grows by theirs).
SlipPartsTaken takeBackSlipParts(db::Transaction& tr, std::int64_t title);

}  // namespace lumenar::finance
