#pragma once
// The stamp of an order's lines as the totals pass left them: which lines,
// with which product, letter, quantity, price and discount, and the TOTAL the
// pass wrote over them. The confirmation compares the lines it is about to
// post with the stamp, so a line added, removed or changed after the totals
// (here or at another terminal) sends the user back to F5 instead of posting
// a sale whose header figures no longer describe its lines.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::sales {

struct LineKey {
  std::int64_t codigo = 0;
  std::int64_t produto = 0;
  std::string vd;
  Decimal qtde, unitario, desconto;
};

struct LinesStamp {
  std::int64_t orcamento = 0;  // 0: no totals pass on record
  Decimal total;               // the header TOTAL the pass wrote
  std::uint64_t fingerprint = 0;
  friend bool operator==(const LinesStamp&, const LinesStamp&) = default;
};

// A fingerprint of the lines that does not depend on their order; values
// count at their columns' places (quantity 3, price 4, discount 2).
std::uint64_t linesFingerprint(std::vector<LineKey> lines);

}  // namespace lumenar::sales
