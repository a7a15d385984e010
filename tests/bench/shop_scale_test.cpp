// The benchmarks' shops are the size their figures name: a size the tool
// cannot make is refused, and the numbers a shop is made from reach past
// 100,000 (a 200,000-product shop has 400,000 sale lines).
#include <gtest/gtest.h>

#include "bench/shop_scale.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {
namespace {

TEST(ShopScale, SizesTypedAreTakenOrRefused) {
  const struct {
    const char* text;
    std::optional<int> size;
  } cases[] = {
      {"200000", 200000},     {"1", 1},
      {"1000000", 1000000},   {"1000001", std::nullopt},
      {"0", std::nullopt},    {"", std::nullopt},
      {"200k", std::nullopt}, {"-5", std::nullopt},
      {" 5", std::nullopt},   {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseShopSize(c.text), c.size) << '"' << c.text << '"';
    if (c.size) {
      EXPECT_EQ(shopSize(*c.size).saleLines, *c.size * 2) << c.text;
    }
  }
  EXPECT_THROW(shopSize(0), std::invalid_argument);
  EXPECT_THROW(shopSize(kLargestShop + 1), std::invalid_argument);
}

TEST(ShopScale, NumberRowsReachTheLargestShop) {
  test::TestDatabase file;
  db::Database database("shop");
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  const struct {
    int from, to;
  } cases[] = {{1, 1}, {1, 10}, {99995, 100004}, {399990, 400000}, {kLargestShop - 5, kLargestShop}};
  for (const auto& c : cases) {
    db::Query q(tr, "n");
    q.setSql("select count(*) n, min(i) lo, max(i) hi" + numberRows(c.from, c.to));
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInt64(), c.to - c.from + 1) << c.from << ".." << c.to;
    EXPECT_EQ(q.fieldByName("LO").asInt64(), c.from);
    EXPECT_EQ(q.fieldByName("HI").asInt64(), c.to);
  }
}

}  // namespace
}  // namespace lumenar::bench
