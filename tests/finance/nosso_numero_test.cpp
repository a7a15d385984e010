// The "nosso número" counter every slip issue draws from: by portfolio or by
// bank as the system switch says, keeping the counter's width, refusing a
// counter that is not a number or has no room left, and never giving two
// workstations the same number.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "finance/titles/nosso_numero.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::finance {
namespace {

// Each test starts from one portfolio (2) that belongs to one bank (3). The two tables hold
// separate counters, of different widths, so a check can tell which of them a draw moved.
class NossoNumeroTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"nossonumero"};
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
    db::execute(*tr, "insert into configura (o001, o083) values ('N', 'S')");
    db::execute(*tr, "insert into banco (codigo, nome, nossonumerobco) values (3, 'Banco Bradesco S.A.', '0041')");
    db::execute(*tr, "insert into carteira (codigo, nome, banco, nossonumchr) values (2, 'Cobrança', 3, '000123')");
    // Committed so that other attachments opened on the same file can read these rows; the
    // retaining form keeps tr usable for the statements that follow.
    tr->commitRetaining();
  }
  // The statement must call its parameter :v, the name bound here.
  void set(const char* sql, const std::string& value) { db::execute(*tr, sql, {{"v", value}}); }
  std::string text(const std::string& sql) { return db::toText(db::selectValue(*tr, sql)); }
};

// The stored counter is the last number used, so a draw returns it plus one and stores the same
// text. 000123 becomes 000124 with its zeros, 099 becomes 100, and 9 grows to 10 when the carry
// needs another digit. An empty counter counts as zero and gives 1.
TEST_F(NossoNumeroTest, NextNumberKeepsTheCounterWidthByPortfolioOrByBank) {
  struct Case {
    const char* o083;
    const char* counter;  // the portfolio's for 'S', the bank's for 'N'
    const char* number;
  } const cases[] = {{"S", "000123", "000124"}, {"S", "099", "100"}, {"S", "9", "10"}, {"S", "", "1"},
                     {"S", "99999999999999", "100000000000000"}, {"N", "0041", "0042"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o083) + " " + c.counter);
    set("update configura set o083=:v", c.o083);
    set(*c.o083 == 'S' ? "update carteira set nossonumchr=:v where codigo=2"
                       : "update banco set nossonumerobco=:v where codigo=3",
        c.counter);
    // The call names only the portfolio, even for 'N': portfolio 2 has banco 3, and that bank's
    // counter is the one that must move.
    const NossoNumero n = nextNossoNumero(*tr, 2);
    // Stops the test here if no number came, because the next line dereferences the optional.
    ASSERT_TRUE(n.number) << n.refusal;
    EXPECT_EQ(*n.number, c.number);
    EXPECT_EQ(text(*c.o083 == 'S' ? "select nossonumchr from carteira where codigo=2"
                                  : "select nossonumerobco from banco where codigo=3"),
              c.number);
  }
  // Depends on the order of the table: the last 'S' case left this value in the portfolio, and the
  // 'N' case ran after it.
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "100000000000000") << "'N' leaves the portfolio's";
}

// The argument is the next number due while the counter holds the last one used, so the counter is
// raised to next minus one: 60 over 000044 gives 000059. 000123 is already past 59 and stays. With
// next 1 nothing has been used yet, so an empty counter stays empty.
TEST_F(NossoNumeroTest, AnOldCounterAheadRaisesTheCounterKeepingItsWidthAndNeverLowersIt) {
  struct Case {
    const char* counter;
    std::uint64_t next;
    const char* after;
  } const cases[] = {{"000044", 60, "000059"}, {"44", 60, "59"}, {"000123", 60, "000123"}, {"", 1, ""},
                     {"", 2, "1"}, {"099", 1000, "999"}, {"9", 101, "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.counter) + " " + std::to_string(c.next));
    set("update carteira set nossonumchr=:v where codigo=2", c.counter);
    // An empty result means success; a refusal comes back as text.
    EXPECT_EQ(raiseNossoNumero(*tr, 2, c.next), "");
    // coalesce lets an unset counter be compared as empty text, whether the column holds null or
    // an empty string.
    EXPECT_EQ(text("select coalesce(nossonumchr, '') from carteira where codigo=2"), c.after);
  }
  set("update carteira set nossonumchr=:v where codigo=2", "12a");
  EXPECT_NE(raiseNossoNumero(*tr, 2, 60), "") << "a counter that is not a number is not touched";
}

// A switch that is neither 'S' nor 'N' is refused although the counter itself is good. Fifteen
// nines is the last value that fits, since one more would need sixteen digits; fourteen nines
// still advances, as the first test shows.
TEST_F(NossoNumeroTest, RefusalsGiveNoNumberAndLeaveTheCounter) {
  struct Case {
    const char* o083;
    const char* counter;
    const char* refusal;
  } const cases[] = {
      {"X", "000123", "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)"},
      {"", "000123", "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)"},
      {"S", "12a", "O contador do nosso número do banco/carteira Cobrança não é um número: corrija-o no cadastro."},
      {"S", "999999999999999",
       "O contador do nosso número do banco/carteira Cobrança chegou ao limite de 15 dígitos."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    set("update configura set o083=:v", c.o083);
    set("update carteira set nossonumchr=:v where codigo=2", c.counter);
    const NossoNumero n = nextNossoNumero(*tr, 2);
    EXPECT_FALSE(n.number);
    EXPECT_EQ(n.refusal, c.refusal);
    // Compared as text, so a refusal that rewrote the counter in another width would fail too.
    EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), c.counter);
  }
}

TEST_F(NossoNumeroTest, TwoAttachmentsDrawingAtOnceGetDistinctConsecutiveNumbers) {
  constexpr int kEach = 15;
  // Each thread appends only to its own vector and both are read after the joins, so no lock is
  // needed.
  std::vector<std::string> numbers[2];
  std::thread workers[2];
  for (int w = 0; w < 2; ++w)
    workers[w] = std::thread([&, w] {
      // One database object per thread, so the two draws compete as separate attachments with
      // separate transactions.
      db::Database own("slips" + std::to_string(w));
      own.setDatabaseName(file.path());
      own.open();
      db::Transaction& t = own.defaultTransaction();
      // Counts numbers kept, not attempts: a draw lost to a conflict is repeated until the worker
      // has fifteen.
      while (static_cast<int>(numbers[w].size()) < kEach) {
        try {
          const NossoNumero n = nextNossoNumero(t, 2);
          // Commit comes before the number is recorded. If the commit meets the conflict, the
          // number was not really taken and must not be counted.
          t.commitRetaining();
          numbers[w].push_back(*n.number);
        } catch (const db::DbError& e) {
          if (!e.isLockConflict()) throw;
          // Undoes the failed attempt before the loop draws again.
          t.rollbackRetaining();
        }
      }
    });
  for (std::thread& w : workers) w.join();
  std::set<std::string> all(numbers[0].begin(), numbers[0].end());
  all.insert(numbers[1].begin(), numbers[1].end());
  // The set drops duplicates, so a number given twice, to one worker or to both, leaves fewer than
  // 30.
  ASSERT_EQ(all.size(), 2u * kEach);
  // From 000123, thirty draws run from 000124 to 000153. With 30 distinct values between these
  // ends nothing was skipped; text order equals number order because the width stays at six.
  EXPECT_EQ(*all.begin(), "000124");
  EXPECT_EQ(*all.rbegin(), "000153");
}

}  // namespace
}  // namespace lumenar::finance
