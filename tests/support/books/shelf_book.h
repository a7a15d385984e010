#pragma once
// The shelf: the walk's own stock book, from what each screen said moved
// (sold, returned, exchanged, bought from a document, transferred, consigned,
// adjusted), whatever the program's recount says. The shelf is counted once
// when the walk opens the shop; after that each step of a road the shelf
// follows books what its screens said went in or out, and each product's
// stock must equal the shelf. The steps of a road the shelf does not follow
// yet are taken as the program recorded them (their products' stock moved by
// what the program wrote), so the shelf checks exactly the roads it follows.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct ShelfBook {
  // What the shelf holds of each product, by the walk's count.
  std::map<std::int64_t, Decimal> stock;
  // The program's stock after the last step: what an unfollowed road moved
  // is its difference.
  std::map<std::int64_t, Decimal> lastSeen;
  // The stock each transfer to another company moved, by sale and product,
  // while it stands.
  std::map<std::int64_t, std::map<std::int64_t, Decimal>> transfers;
  // The last movements booked for each product, for the messages.
  std::map<std::int64_t, std::vector<std::string>> history;

  // The step's own road is followed: what it says moved is all that moves.
  void follow() { followed_ = true; }
  bool followed() const { return followed_; }
  // The step's screens said `units` of the product came in (negative: went out).
  void move(std::int64_t product, const Decimal& units, const std::string& why);
  // After the step: the product moved by what the step said (followed) or
  // by what the program wrote (`now` against lastSeen); lastSeen becomes now.
  void close(const std::map<std::int64_t, Decimal>& now, const std::string& step);

 private:
  bool followed_ = false;
  std::map<std::int64_t, Decimal> moving_;
  std::vector<std::pair<std::int64_t, std::string>> why_;
};

// Every product's stock as the program holds it (empty read as 0).
std::map<std::int64_t, Decimal> storedStock(db::Transaction& tr);

// The invariants that compare the database with this book.
std::vector<InvariantCheck> shelfBookChecks();

}  // namespace lumenar::test
