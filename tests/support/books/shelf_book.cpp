/*
 * Counts each product's stock from the steps of the walk and compares that count with
 * PRODUTOS.ESTOQUE. During a step the moves queue up; close() then applies them if follow() was
 * called, or otherwise adds the change between the previous snapshot of the database and the new
 * one. Since close() also resets the queue and the flag, follow() and the moves must come before
 * it in each step. The recent history serves only the text of a mismatch.
 */
#include "tests/support/books/shelf_book.h"

#include "tests/support/books/book_rows.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

constexpr std::size_t kHistory = 4;

std::string shelfUnits(const Decimal& d) { return d.rescaled(3).formatBr(3); }

void remember(ShelfBook& b, std::int64_t product, const std::string& line) {
  std::vector<std::string>& h = b.history[product];
  h.push_back(line);
  if (h.size() > kHistory) h.erase(h.begin());
}

void stockOnTheShelf(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const std::map<std::int64_t, Decimal> stored = storedStock(tr);
  for (const auto& [product, counted] : book.shelfBook.stock) {
    const auto found = stored.find(product);
    // A product the database no longer has is skipped. Both sides are compared at three decimals,
    // the scale the message prints.
    if (found == stored.end() || found->second.rescaled(3) == counted.rescaled(3)) continue;
    std::string last;
    if (const auto h = book.shelfBook.history.find(product); h != book.shelfBook.history.end())
      for (const std::string& line : h->second) last += (last.empty() ? "" : "; ") + line;
    out.push_back("product " + std::to_string(product) + " keeps a stock of " + shelfUnits(found->second) +
                  ", the shelf holds " + shelfUnits(counted) + (last.empty() ? "" : " (last moves: " + last + ")"));
  }
}

}  // namespace

void ShelfBook::move(std::int64_t product, const Decimal& units, const std::string& why) {
  moving_[product] += units;
  why_.emplace_back(product, why);
}

void ShelfBook::close(const std::map<std::int64_t, Decimal>& now, const std::string& step) {
  for (const auto& [product, has] : now) {
    const auto seen = lastSeen.find(product);
    if (seen == lastSeen.end()) {
      // A product registered in this step comes onto the shelf as registered.
      if (!stock.contains(product)) stock[product] = has;
      continue;
    }
    // An unfollowed step adds a difference and does not copy the stock: with lastSeen 10, now 7
    // and a shelf of 9, the shelf goes to 6, so an earlier disagreement stays visible.
    if (followed_ || has == seen->second) continue;
    stock[product] += has - seen->second;
    remember(*this, product, step + ": " + shelfUnits(has - seen->second) + " (como o programa gravou)");
  }
  // Moves queued in a step that never called follow() are cleared below unapplied, since the
  // snapshot difference already stands for that step.
  if (followed_) {
    for (const auto& [product, by] : moving_) stock[product] += by;
    for (const auto& [product, why] : why_) remember(*this, product, step + ": " + why);
  }
  lastSeen = now;
  followed_ = false;
  moving_.clear();
  why_.clear();
}

std::map<std::int64_t, Decimal> storedStock(db::Transaction& tr) {
  std::map<std::int64_t, Decimal> out;
  books::eachRow(tr, "select codigo, coalesce(estoque, 0) estoque from produtos", {}, [&](db::Query& q) {
    out[books::codeOf(q, "CODIGO")] = q.fieldByName("ESTOQUE").asDecimal().rescaled(3);
  });
  return out;
}

std::vector<InvariantCheck> shelfBookChecks() {
  return {
      {{"stock equals the shelf",
        "each product's stock equals the walk's own count of the shelf: its opening stock and what each screen said "
        "came in or went out since (sold, returned, exchanged, bought from a document, transferred, adjusted)",
        "PRODUTOS.ESTOQUE"},
       stockOnTheShelf},
  };
}

}  // namespace lumenar::test
