// The workstation's page-cache setting reaches the engine: the cache the
// database's attachment gets is the one the setting asks for; without one it
// follows the file, from the engine's own default for a small shop to one
// that holds a 50,000-product shop; "0" leaves the choice to the engine.
#include <gtest/gtest.h>

#include <filesystem>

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
      {"", kEnginePageBuffers}, {"4096", 4096}, {" 20000 ", 20000}, {"muitas", kEnginePageBuffers}, {"10", 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(enginePages(c.setting), c.pages) << "setting '" << c.setting << "' on a new shop's small file";
}

TEST_F(PageCacheTest, WithoutASettingTheCacheFollowsTheFile) {
  constexpr std::uintmax_t kPage = 8192, kMb = 1024 * 1024;
  struct Case {
    const char* setting;
    std::uintmax_t fileBytes;
    int pages;
  } cases[] = {
      {"", 0, kEnginePageBuffers},                   // a file still to be made
      {"", 5 * kMb, kEnginePageBuffers},             // the demo, a small shop
      {"", 1024 * kPage, kEnginePageBuffers},        // twice its pages is the engine's own
      {"", 1500 * kPage, 3000},                      // room to double
      {"", 7000 * kPage, kDefaultPageBuffers},       // a 50,000-product shop: its whole file
      {"", 400 * kMb, kDefaultPageBuffers},          // never above the default
      {"lixo", 1500 * kPage, 3000},                  // an unreadable setting is no setting
      {"4096", 400 * kMb, 4096},                     // a number stands whatever the file
      {"300", 7000 * kPage, 300},
      // A number past the engine's bounds is brought to the nearest one here,
      // whatever the engine itself would make of it.
      {"10", 7000 * kPage, 50},
      {"49", 0, 50},
      {"50", 0, 50},
      {"999999", 0, 131072},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageBuffersFor(c.setting, c.fileBytes), c.pages) << "'" << c.setting << "', " << c.fileBytes << " bytes";
  EXPECT_EQ(pageBuffersFor("0", 7000 * kPage), std::nullopt);
  EXPECT_GE(kDefaultPageBuffers * kPage, 55 * kMb) << "the default holds a 50k-product shop's file";
}

TEST_F(PageCacheTest, TheEngineGetsTheCacheOfTheFileAsItStandsAtTheStart) {
  test::TestDatabase file;
  {
    Database db("TVKTAB");
    db.setDatabaseName(file.path());
    db.open();
    Transaction& tr = db.defaultTransaction();
    execute(tr, "create table lastro (dados varchar(8000) character set octets)");
    tr.commit();
    // Twelve megabytes of rows: a file of about 1,500 pages, between the
    // engine's default and the largest cache.
    // Text the engine's run-length packing cannot shrink.
    execute(tr, "insert into lastro select lpad('', 8000, uuid_to_char(gen_uuid())) from rdb$types a cross join "
                "rdb$types b rows 1500");
    tr.commit();
  }
  const std::uintmax_t bytes = std::filesystem::file_size(file.path());
  const int expected = *pageBuffersFor("", bytes);
  ASSERT_GT(expected, kEnginePageBuffers) << bytes << " bytes";
  ASSERT_LT(expected, kDefaultPageBuffers) << bytes << " bytes";
  Database db("TVKTAB");
  db.setDatabaseName(file.path());
  db.open();
  EXPECT_EQ(toInt64(selectValue(db.defaultTransaction(), "select mon$page_buffers from mon$database")), expected);
}

TEST_F(PageCacheTest, ZeroLeavesTheEnginesOwnDefault) {
  EXPECT_EQ(pageBuffersFor("0", 0), std::nullopt);
  EXPECT_NE(enginePages("0"), kDefaultPageBuffers);
}

}  // namespace
}  // namespace lumenar::db
