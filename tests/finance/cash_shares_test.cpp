// The titles one cash entry paid for together: how each title's share is laid
// over the entries, and that reversing or deleting one title of a batch gives
// back exactly its share, on the accounts its money went through.
#include <gtest/gtest.h>

#include <vector>

#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/cash_shares.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::finance {
namespace {

Decimal money(const char* text) { return Decimal::parse(text).value(); }

std::string laid(const std::vector<SharePiece>& pieces) {
  std::string out;
  for (const SharePiece& p : pieces)
    out +=
        (out.empty() ? "" : " ") + std::to_string(p.entry) + ":" + std::to_string(p.title) + "=" + p.amount.toString();
  return out;
}

TEST(CashShares, EachTitlesShareIsLaidOverTheEntriesInOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> entries, shares;
    const char* pieces;
  } const cases[] = {
      {"one entry, two titles", {"530.00"}, {"430.00", "100.00"}, "0:0=430.00 0:1=100.00"},
      {"cash and card over two titles", {"105.00", "100.00"}, {"101.00", "104.00"}, "0:0=101.00 0:1=4.00 1:1=100.00"},
      {"one title paid two ways", {"200.00", "230.00"}, {"430.00"}, "0:0=200.00 1:0=230.00"},
      {"the surplus goes with the last title", {"824.70"}, {"350.00", "420.00"}, "0:0=350.00 0:1=474.70"},
      {"interest rounded per title, the cent on the last",
       {"201.00"},
       {"100.3333333333", "100.6666666667"},
       "0:0=100.33 0:1=100.67"},
      {"a return beside a sale stays on the first entry", {"68.63"}, {"100.00", "-31.37"}, "0:0=100.00 0:1=-31.37"},
      {"a title of nothing takes nothing", {"50.00"}, {"0.00", "50.00"}, "0:1=50.00"},
      {"a return beside a sale received in two parts",
       {"50.00", "18.63"},
       {"100.00", "-31.37"},
       "0:0=81.37 1:0=18.63 0:1=-31.37"},
      {"a return first, two sales, two parts",
       {"300.00", "100.00"},
       {"-50.00", "250.00", "200.00"},
       "0:0=-50.00 0:1=250.00 0:2=100.00 1:2=100.00"},
      {"a receipt given back lays each title whole on its entry", {"-30.00"}, {"-30.00"}, "0:0=-30.00"},
      {"a return paid out in two parts: each entry carries its part", {"-364.13", "-0.01"}, {"-364.14"},
       "0:0=-364.13 1:0=-0.01"},
      {"a return beside a sale paid out in two parts",
       {"-300.00", "-100.00"},
       {"-500.00", "100.00"},
       "0:0=-400.00 1:0=-100.00 0:1=100.00"},
      {"a part of nothing among parts paid out carries nothing", {"-364.13", "0.00", "-0.01"}, {"-364.14"},
       "0:0=-364.13 2:0=-0.01"},
      {"no title: nothing to lay", {"50.00"}, {}, ""},
      {"no entry: nothing to lay, a return among the titles", {}, {"-10.00", "20.00"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Decimal> entries;
    for (const char* e : c.entries) entries.push_back(money(e));
    std::vector<TitleShare> shares;
    std::int64_t title = 1;
    for (const char* s : c.shares) shares.push_back({title++, money(s)});
    EXPECT_EQ(laid(layShares(entries, shares)), c.pieces);
  }
}

class BatchTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"partes"};
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
  }
  // A title of the side, and a batch of two entries (accounts 1 and 2) that
  // paid titles 1 (101,00) and 2 (104,00), naming the first in REGISTRO.
  void batch(TitleSide side) {
    const bool receivable = side == TitleSide::Receivable;
    for (std::int64_t t : {1, 2})
      db::execute(*tr,
                  receivable ? "insert into contarec (codigo, valor) values (:c, 100)"
                             : "insert into contapag (codigo, valor, grupocta, ctagrupo, subctagpo, condpagto) "
                               "values (:c, 100, 1, 1, 1, 1)",
                  {{"c", t}});
    std::vector<std::int64_t> entries;
    for (const auto& [amount, account] : {std::pair{"105.00", 1}, std::pair{"100.00", 2}}) {
      CashEntry e;
      (receivable ? e.credito : e.debito) = money(amount);
      (receivable ? e.debito : e.credito) = money("0");
      e.descricao = "Lote";
      e.banco = account;
      e.registro = 1;
      entries.push_back(insertCashEntry(*tr, e));
    }
    const TitleShare shares[] = {{1, money("101.00")}, {2, money("104.00")}};
    recordShares(*tr, side, entries, shares);
  }
  GiveBackBy by() {
    GiveBackBy b;
    b.descricao = "Estorno";
    b.day = today();
    b.motivo = 70;
    return b;
  }
  std::string givenBack(std::int64_t title) {
    return db::toText(db::selectValue(
        *tr,
        "select list(m || '@' || banco, ' ') from (select credito + debito m, banco from caixa where registro=:t "
        "and descricao='Estorno' order by codigo)",
        {{"t", title}}));
  }
  Decimal balance() { return db::toDecimal(db::selectValue(*tr, "select sum(credito - debito) from caixa"), 2); }
};

// Batch × which titles are reversed, in which order, on both sides: each
// gives back its share on the accounts it went through, the other keeps
// its money, and all reversed give back the whole.
TEST_F(BatchTest, OneTitleOfABatchGivesBackItsShareAlone) {
  struct Case {
    std::vector<std::int64_t> reversed;
    const char* first;   // what title 1 got back
    const char* second;  // what title 2 got back
    const char* left;    // the money the cash still holds for the batch
  } const cases[] = {
      {{1}, "101.00@1", "", "104.00"},
      {{2}, "", "4.00@1 100.00@2", "101.00"},
      {{1, 2}, "101.00@1", "4.00@1 100.00@2", "0.00"},
      {{2, 1}, "101.00@1", "4.00@1 100.00@2", "0.00"},
  };
  for (TitleSide side : {TitleSide::Receivable, TitleSide::Payable})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(side == TitleSide::Receivable ? "receivables " : "payables ") +
                   std::to_string(c.reversed.front()) + " first of " + std::to_string(c.reversed.size()));
      db::Savepoint run(*tr);
      batch(side);
      for (std::int64_t t : c.reversed) reopenTitle(*tr, side, t, by());
      for (std::int64_t t : c.reversed) EXPECT_EQ(giveBack(*tr, side, t, by()).entries, 0) << "given back once";
      EXPECT_EQ(givenBack(1), c.first);
      EXPECT_EQ(givenBack(2), c.second);
      const Decimal held = side == TitleSide::Receivable ? balance() : -balance();
      EXPECT_EQ(held.toString(), c.left);
    }
}

// Deleting titles (a whole sale): an entry that paid them alone goes with
// them; one shared with a title outside stays as the clerk handled it, and
// the deleted title gives back its share of it.
TEST_F(BatchTest, DeletingTitlesKeepsTheMoneyOfTheOthers) {
  struct Case {
    std::vector<std::int64_t> deleted;
    std::int64_t entriesGone;
    const char* left;  // the money the cash holds afterwards
  } const cases[] = {
      {{1}, 0, "104.00"},
      {{2}, 1, "101.00"},  // the card's 100,00 paid title 2 alone
      {{1, 2}, 2, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted.size());
    db::Savepoint run(*tr);
    batch(TitleSide::Receivable);
    EXPECT_EQ(dropTitlesCash(*tr, TitleSide::Receivable, c.deleted, [&](std::int64_t) { return by(); }), c.entriesGone);
    EXPECT_EQ(balance().toString(), c.left);
    EXPECT_EQ(db::toInt64(db::selectValue(*tr, "select count(*) from caixa where descricao='Lote'")),
              2 - c.entriesGone);
  }
}

}  // namespace
}  // namespace lumenar::finance
