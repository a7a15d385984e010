#pragma once
// A benchmark names the shop it measured in its counters, as the heavy
// reports name theirs: a figure means little without the size of the shop
// it came from.
#include <benchmark/benchmark.h>

#include "bench/shop_scale.h"

namespace lumenar::bench {

// The products and sale lines the shop's database holds.
inline void reportShop(benchmark::State& state, db::Transaction& tr) {
  const ShopSize shop = countShop(tr);
  state.counters["products"] = shop.products;
  state.counters["sale_lines"] = shop.saleLines;
}

}  // namespace lumenar::bench
