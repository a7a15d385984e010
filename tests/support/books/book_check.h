#pragma once
// What every outside party's book and its invariants share: an invariant as
// the shop's checks list it, and the check that reads the tables beside the
// walk's books (shop_invariants.h gathers every party's).
#include <functional>
#include <string>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::test {

struct ShopBook;

// An invariant: its name (as a violation names it), its rule in words, and
// the tables and columns it reads.
struct ShopInvariant {
  const char* name;
  const char* rule;
  const char* reads;
};

// A check adds one message per row that breaks its invariant.
using InvariantFn = std::function<void(db::Transaction&, const ShopBook&, std::vector<std::string>&)>;
struct InvariantCheck {
  ShopInvariant info;
  InvariantFn check;
};

}  // namespace lumenar::test
