#pragma once
// Shops of a given size for the benchmarks that measure how a window keeps
// its speed as a shop grows: the size is the number of products, and the
// rest grows with it as in a shop that has sold for a few years (50,000
// products come with 2,000 clients, 20,000 titles and 100,000 sale lines).
// Benchmarks take the size as their argument, at least kSmallShop and
// kLargeShop.
#include <cstdint>
#include <string>

#include "platform/db/transaction.h"

namespace lumenar::bench {

inline constexpr int kSmallShop = 1000;
inline constexpr int kLargeShop = 50000;

struct ShopSize {
  int products;
  int clients;    // products / 25
  int titles;     // 10 per client
  int saleLines;  // 2 per product
};
ShopSize shopSize(int products);

// The barcode (CODBARRA1) of product n: "789" and n in ten digits.
std::string barcodeOf(std::int64_t product);

// Inserts what a shop of that size holds beside the rows a benchmark adds:
// products from firstProduct up to the size (name, barcode, prices, stock;
// brand, group, sub-group and control 1, which the caller inserts), clients
// from firstClient up to the size's count, and the titles and sale lines of
// past sales (numbers from 100) over the year 2024. Commits.
void fillShop(db::Transaction& tr, int products, int firstProduct = 1, int firstClient = 1);

}  // namespace lumenar::bench
