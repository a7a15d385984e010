#pragma once
// Shops of a given size for the benchmarks that measure how a window keeps
// its speed as a shop grows: the size is the number of products, and the
// rest grows with it as in a shop that has sold for a few years (50,000
// products come with 2,000 clients, 20,000 titles and 100,000 sale lines).
// Benchmarks take the size as their argument, at least kSmallShop and
// kLargeShop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/transaction.h"

namespace lumenar::bench {

inline constexpr int kSmallShop = 1000;
inline constexpr int kLargeShop = 50000;
// The largest shop the tool makes; a size outside 1..kLargestShop is refused.
inline constexpr int kLargestShop = 1000000;

struct ShopSize {
  int products;
  int clients;    // products / 25
  int titles;     // 10 per client
  int saleLines;  // 2 per product
};
// Throws std::invalid_argument for a size the tool cannot make.
ShopSize shopSize(int products);
// The products, clients, titles and sale lines a shop's database holds, as a
// benchmark names the shop it measured.
ShopSize countShop(db::Transaction& tr);
// A shop size typed on a command line: digits only, within 1..kLargestShop;
// nothing for anything else ("200k", "", "0").
std::optional<int> parseShopSize(std::string_view text);

// " from <rows of the numbers from..to, column I>", for inserts by select.
std::string numberRows(int from, int to);

// The barcode (CODBARRA1) of product n: "789" and n in ten digits.
std::string barcodeOf(std::int64_t product);

// Inserts what a shop of that size holds beside the rows a benchmark adds:
// products from firstProduct up to the size (name, barcode, prices, stock;
// brand, group, sub-group and control 1, which the caller inserts), clients
// from firstClient up to the size's count, and the titles and sale lines of
// past sales (numbers from 100) over the year 2024. Commits. Throws
// std::runtime_error when the database does not hold what was asked (the
// shop would not be the size its figures name).
void fillShop(db::Transaction& tr, int products, int firstProduct = 1, int firstClient = 1);

}  // namespace lumenar::bench
