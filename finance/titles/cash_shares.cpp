#include "finance/titles/cash_shares.h"

#include <algorithm>

#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

Decimal zero() { return Decimal::fromScaled(0, 2); }

bool anyNegative(std::span<const Decimal> amounts) {
  return std::any_of(amounts.begin(), amounts.end(), [](const Decimal& d) { return d < Decimal(); });
}

bool anyPositive(std::span<const Decimal> amounts) {
  return std::any_of(amounts.begin(), amounts.end(), [](const Decimal& d) { return d > Decimal(); });
}

std::vector<Decimal> negated(std::span<const Decimal> amounts) {
  std::vector<Decimal> out;
  for (const Decimal& d : amounts) out.push_back(zero() - d);
  return out;
}

}  // namespace

std::vector<SharePiece> layShares(std::span<const Decimal> entries, std::span<const TitleShare> titles) {
  std::vector<SharePiece> pieces;
  if (entries.empty() || titles.empty()) return pieces;
  // Money given back in parts (a return's title paid out as 364,13 and 0,01)
  // is laid as money taken in parts, with every sign turned: each entry then
  // carries its own part, not the first one the whole.
  if (anyNegative(entries) && !anyPositive(entries)) {
    const std::vector<Decimal> out = negated(entries);
    std::vector<TitleShare> turned(titles.begin(), titles.end());
    for (TitleShare& t : turned) t.amount = zero() - t.amount;
    pieces = layShares(out, turned);
    for (SharePiece& p : pieces) p.amount = zero() - p.amount;
    return pieces;
  }
  std::vector<Decimal> shares;
  Decimal total = zero(), shared = zero();
  for (const Decimal& e : entries) total += e;
  for (const TitleShare& t : titles) {
    shares.push_back(t.amount.rescaled(2));
    shared += shares.back();
  }
  shares.back() += total - shared;
  if (anyNegative(entries)) {
    for (std::size_t t = 0; t < shares.size(); ++t) pieces.push_back({0, t, shares[t]});
    return pieces;
  }
  // A title of negative value (a return beside the sales) stays whole on the
  // first entry, which then has that much more room for the others: every
  // entry's shares still add up to the entry, however many parts it was
  // received in.
  std::vector<Decimal> left(entries.begin(), entries.end());
  for (const Decimal& s : shares)
    if (s < Decimal()) left.front() -= s;
  std::size_t e = 0;
  for (std::size_t t = 0; t < shares.size(); ++t) {
    if (shares[t] < Decimal()) {
      pieces.push_back({0, t, shares[t]});
      continue;
    }
    while (!shares[t].isZero() && e < left.size()) {
      const Decimal take = std::min(left[e], shares[t]);
      if (!take.isZero()) pieces.push_back({e, t, take});
      left[e] -= take;
      shares[t] -= take;
      if (left[e].isZero()) ++e;
    }
  }
  return pieces;
}

void recordShares(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> entries,
                  std::span<const TitleShare> titles) {
  const bool receivable = side == TitleSide::Receivable;
  std::vector<Decimal> amounts;
  for (std::int64_t e : entries)
    amounts.push_back(
        db::toDecimal(db::selectValue(tr,
                                      receivable ? "select coalesce(credito, 0) from caixa where codigo=:c"
                                                 : "select coalesce(debito, 0) from caixa where codigo=:c",
                                      {{"c", e}}),
                      2));
  for (const SharePiece& p : layShares(amounts, titles))
    recordShare(tr, side, entries[p.entry], TitleShare{titles[p.title].title, p.amount});
}

void recordShare(db::Transaction& tr, TitleSide side, std::int64_t entry, const TitleShare& share) {
  db::execute(tr, "insert into caixatitulo (caixa, lado, titulo, valor) values (:c, :l, :t, :v)",
              {{"c", entry}, {"l", std::string(sideCode(side))}, {"t", share.title}, {"v", share.amount.rescaled(2)}});
}

}  // namespace lumenar::finance
