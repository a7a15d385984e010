// Statements sent over and over are prepared once: the few dozen texts a
// window's work sends again are kept after their second time round, and a
// run of texts sent once (typed searches) does not push them out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

int preparesIn(const std::function<void()>& work) {
  StatementLog log;
  const StatementLog::Scope scope(log);
  work();
  int prepares = 0;
  for (const LoggedStep& step : log.steps) prepares += step.kind == LoggedStep::Kind::Prepare;
  return prepares;
}

TEST(StatementCache, TextsSentAgainArePreparedOnce) {
  test::TestDatabase file;
  Database db("TVKTAB");
  db.setDatabaseName(file.path());
  db.open();
  Transaction& tr = db.defaultTransaction();
  auto sendTexts = [&](int first, int count) {
    return [&tr, first, count] {
      for (int i = first; i < first + count; ++i)
        EXPECT_EQ(toInt64(selectValue(tr, "select " + std::to_string(i) + " from rdb$database")), i);
    };
  };
  constexpr int kFirstSale = 30;  // about the texts a first counter sale sends once each
  EXPECT_EQ(preparesIn(sendTexts(2000, kFirstSale)), kFirstSale);
  EXPECT_EQ(preparesIn(sendTexts(2000, kFirstSale)), 0) << "kept from the first time round for the second";
  constexpr int kWindowsWork = 40;  // about what a counter sale sends
  EXPECT_EQ(preparesIn(sendTexts(0, kWindowsWork)), kWindowsWork);
  EXPECT_LE(preparesIn(sendTexts(0, kWindowsWork)), kWindowsWork) << "seen again";
  EXPECT_EQ(preparesIn(sendTexts(0, kWindowsWork)), 0) << "kept from the second time on";
  EXPECT_EQ(preparesIn(sendTexts(1000, 200)), 200) << "searches sent once";
  EXPECT_EQ(preparesIn(sendTexts(0, kWindowsWork)), 0) << "the repeated texts stay";
}

}  // namespace
}  // namespace lumenar::db
