#pragma once
// The walk's shop's older texts and the actions on the files the shop hands to
// others (shop_walk_files.cpp).
#include <vector>

#include "tests/app/shop_walk_engine.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::app::walk {

// A text an older version stored with control characters, where the demo
// holds `was`.
struct OlderText {
  const char* table;
  const char* column;
  const char* was;
  const char* text;
};
const std::vector<OlderText>& olderTexts();
// The shop's older rows as the walk brings them (called on the demo before the walk starts).
void plantOlderTexts(db::Transaction& tr);

std::vector<ActionImpl> fileActions();

// The files this step wrote (what the files book expects), their bytes kept.
void keepWrittenFiles(test::ShopBook& book);

}  // namespace lumenar::app::walk
