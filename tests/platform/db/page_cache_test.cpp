// The workstation's page-cache setting reaches the engine: the cache the
// database's attachment gets is the one the setting asks for, the default
// holds a 50,000-product shop, and "0" leaves the choice to the engine.
#include <gtest/gtest.h>

#include "platform/base/settings.h"
#include "platform/db/database.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

class PageCacheTest : public ::testing::Test {
 protected:
  void TearDown() override { Settings::instance().set(kPageBuffersSetting, ""); }

  // The pages the engine keeps for a fresh attachment under a setting.
  static std::int64_t enginePages(const std::string& setting) {
    Settings::instance().set(kPageBuffersSetting, setting);
    test::TestDatabase file;
    Database db("TVKTAB");
    db.setDatabaseName(file.path());
    db.open();
    return toInt64(selectValue(db.defaultTransaction(), "select mon$page_buffers from mon$database"));
  }
};

TEST_F(PageCacheTest, TheSettingSizesTheEnginesCache) {
  struct Case {
    const char* setting;
    std::int64_t pages;
  } cases[] = {
      {"", kDefaultPageBuffers}, {"4096", 4096}, {" 20000 ", 20000}, {"muitas", kDefaultPageBuffers}, {"10", 50},
  };
  for (const Case& c : cases) EXPECT_EQ(enginePages(c.setting), c.pages) << "setting '" << c.setting << "'";
  EXPECT_GE(kDefaultPageBuffers * 8192LL, 55LL * 1024 * 1024) << "the default holds a 50k-product shop's file";
}

TEST_F(PageCacheTest, ZeroLeavesTheEnginesOwnDefault) {
  EXPECT_EQ(pageBuffersFor("0"), std::nullopt);
  EXPECT_NE(enginePages("0"), kDefaultPageBuffers);
}

}  // namespace
}  // namespace lumenar::db
