// Price tables and instalment dates of the sales window: the tables the user
// may sell on, re-pricing the lines, the due dates of the condition and the
// interest a chosen condition puts into the prices.
#include "platform/forms/application.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
constexpr const char* kRefused = "Tabela não permitida para o usuário";
constexpr const char* kAllItems = "Alterar valor de todos os itens ?";
constexpr const char* kRecalc = "Recalcular o valor dos itens ?";
constexpr const char* kInterest = "Valores serão recalculados, a Cond.Pagto requer juros !!";
constexpr const char* kFromToday = "Contar o vencimento a partir da data atual ?";

// O011 to O016 are the rights to tables 1 to 6; 'N' refuses a table and an empty value does not. A
// refused text falls back on the lowest table whose right is not 'N': with O011 and O013 at 'N', a
// typed 3 becomes 2. With all six at 'N' it still falls back on table 1.
TEST_F(VendaTest, LeavingTheTableListRefusesOnlyARefusedTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> flags;
    const char* typed;
    bool refused;
    int tabela;
  } const cases[] = {
      {"a refused table falls back on table 1", {{"O013", "N"}}, "3", true, 1},
      {"on the first table the user may sell on", {{"O011", "N"}, {"O013", "N"}}, "3", true, 2},
      {"on table 1 when he may sell on none",
       {{"O011", "N"}, {"O012", "N"}, {"O013", "N"}, {"O014", "N"}, {"O015", "N"}, {"O016", "N"}},
       "3",
       true,
       1},
      {"an empty right keeps the table", {{"O013", ""}}, "3", false, 3},
      {"a text that names no table", {}, "9", true, 1},
      {"an allowed table is taken", {}, "4", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one seller row, so the six rights go back to 'S' first; an 'N' from the case
    // before would otherwise still count.
    exec("update vendedor set o011='S', o012='S', o013='S', o014='S', o015='S', o016='S' where cod=1");
    for (auto [flag, v] : c.flags) setUserFlag(flag, v);
    setOrder("tabela=1, vo='V'");
    TFormvenda& w = open();
    // Queued before the list loses focus, because the message comes up during typeAndLeave.
    if (c.refused) dialogs.expectMessage(kRefused);
    typeAndLeave(w.listatabela, c.typed, w.pesqpro);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(w.listatabela.text(), std::to_string(c.tabela));
    EXPECT_EQ(headerField("TABELA").asInteger(), c.tabela);
    EXPECT_EQ(lineAmount("UNITARIO", 5002), dec("5.5")) << "leaving the list re-prices nothing";
    w.close();
  }
}

TEST_F(VendaTest, ChoosingATableAsksBeforeRepricingEveryLine) {
  TFormvenda& w = open();
  dialogs.expectQuestion(kAllItems, DialogResult::No);
  ASSERT_TRUE(w.listatabela.userSelectText("3"));
  EXPECT_EQ(headerField("TABELA").asInteger(), 3);
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10"));

  dialogs.expectQuestion(kAllItems, DialogResult::Yes);
  ASSERT_TRUE(w.listatabela.userSelectText("2"));
  struct Line {
    std::int64_t codigo;
    const char *unitario, *total;
  } const table2[] = {{5001, "10.00", "20.00"}, {5002, "6.00", "21.60"}, {5003, "2.50", "2.50"}};
  for (const Line& l : table2) {
    EXPECT_EQ(lineAmount("UNITARIO", l.codigo), dec(l.unitario)) << l.codigo;
    EXPECT_EQ(lineAmount("UNITARIO2", l.codigo), dec(l.unitario)) << l.codigo;
    EXPECT_EQ(lineAmount("TOTAL", l.codigo), dec(l.total)) << l.codigo << ": a -10 % line stays a discount";
  }
  // New prices make the old totals stale, so the shown total and the header's net value both go to
  // zero until the order is totalled again.
  EXPECT_EQ(w.labeltotal.text(), "0");
  EXPECT_TRUE(headerField("TOTALLIQ").asDecimal().isZero());
  EXPECT_EQ(lineAmount("UNITARIO", 6001), Decimal()) << "another document's line";
}

// Condition 13 puts its 2 % into the prices: 10.00 becomes 10.20, and 6.00 becomes 6.12, which for
// 4 units less 10 % gives 22.03. Condition 14 has the same 2 % but keeps it for the order's total,
// so the lines show table 2's plain prices.
TEST_F(VendaTest, RepricingTakesTheConditionsInterestIntoThePricesOnlyWhenNotShownApart) {
  struct Case {
    const char* what;
    std::int64_t condicao;
    const char* table;  // the list's text
    const char* cimento;
    const char* areiaTotal;
  } const cases[] = {
      {"JUROS 2 in the prices", 13, "2", "10.20", "22.03"},
      {"JUROS 2 on the order", 14, "2", "10.00", "21.60"},
      {"table 0 is table 1", 11, "0", "10.00", "19.80"},
      {"an empty list is table 1", 11, "", "10.00", "19.80"},
      {"a text naming no table leaves the lines", 11, "x", "7.00", "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // None of the tables used here yields 7 or 1, so finding them again proves that the lines were
    // not written.
    exec("update itensorca set unitario=7, total=1 where orcamento=500");
    setOrder("codpagto=" + std::to_string(c.condicao));
    TFormvenda& w = open();
    w.listatabela.setText(c.table);
    ASSERT_TRUE(session.sales.alttabitem);
    session.sales.alttabitem();
    EXPECT_EQ(lineAmount("UNITARIO", 5001), dec(c.cimento));
    EXPECT_EQ(lineAmount("TOTAL", 5002), dec(c.areiaTotal));
    w.close();
  }
}

// O054 picks the day the instalments count from: 1 is today, 2 the order's date, 3 the delivery
// date, or today when that is past. Instalments are 30 days apart, and with an entry the first
// falls on the base day itself: from 10/01, three without entry fall on 09/02, 11/03 and 10/04.
TEST_F(VendaTest, DueDatesFollowTheConditionAndTheClient) {
  const Date now = today();
  // The first of a month plus 31 days lands in the next month whatever the length, while today
  // plus 31 could skip one: 30 January would reach March.
  const Date nextMonth = addDays(makeDate(static_cast<int>(now.year()), static_cast<unsigned>(now.month()), 1), 31);
  const Date firstOfNextMonth =
      makeDate(static_cast<int>(nextMonth.year()), static_cast<unsigned>(nextMonth.month()), 1);
  struct Case {
    const char* what;
    const char* o054;
    std::int64_t condicao, cliente;
    std::string set;  // more of the order
    std::vector<Date> dates;
  } const cases[] = {
      {"3 x 30 days without entry from 10/01",
       "2",
       11,
       2,
       "",
       {makeDate(2025, 2, 9), makeDate(2025, 3, 11), makeDate(2025, 4, 10)}},
      {"with entry", "2", 12, 2, "", {makeDate(2025, 1, 10), makeDate(2025, 2, 9), makeDate(2025, 3, 11)}},
      {"a client with fixed day 15",
       "2",
       11,
       3,
       "",
       {makeDate(2025, 1, 15), makeDate(2025, 3, 15), makeDate(2025, 4, 15)}},
      {"a client paying in the next period", "1", 10, 1, "", {firstOfNextMonth}},
      {"O054 3: a later delivery date", "3", 10, 2, "entrega='" + toIso(addDays(now, 10)) + "'", {addDays(now, 10)}},
      {"O054 3: a past delivery date", "3", 10, 2, "entrega='2025-01-02'", {now}},
      {"O054 1: today", "1", 12, 2, "", {now, addDays(now, 30), addDays(now, 60)}},
  };
  // Client 1 alone gets 'L', which moves the due date to the first of the following month; the
  // other cases use clients 2 and 3.
  exec("update clientes set vdiavencto='L' where codigo=1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSwitch("O054", c.o054);
    // Slot 5 is filled beforehand, past the end of these conditions, so that the loop below can
    // tell a cleared slot from one never touched. A case without a delivery date sets it to null,
    // or the previous case's would stay.
    setOrder("codpagto=" + std::to_string(c.condicao) + ", codcli=" + std::to_string(c.cliente) +
             ", vc05='2025-12-01', vl05=10, " + (c.set.empty() ? "entrega=null" : c.set));
    open();  // activation passes the condition box: entering it computes the dates, asking nothing
    for (int n = 1; n <= 5; ++n) {
      const db::Field& vc = headerField(("VC0" + std::to_string(n)).c_str());
      if (n <= static_cast<int>(c.dates.size()))
        EXPECT_EQ(vc.asDate(), c.dates[n - 1]) << "VC0" << n;
      else
        EXPECT_TRUE(vc.isNull()) << "VC0" << n;
    }
    venda->close();
  }
}

// Answering No counts from the order's own date, so 10/01 plus 30 days gives 09/02. Yes counts
// from today; condition 12 has an entry, which is why the 30 days show in VC02 and not in VC01. An
// order dated today has nothing to choose between, and no question is scripted for it.
TEST_F(VendaTest, AClickedConditionAsksForTheBaseDateWhenTheOrderIsNotOfToday) {
  TFormvenda& w = open();  // dated 10/01/2025, O054 2
  dialogs.expectQuestion(kFromToday, DialogResult::No);
  ASSERT_TRUE(w.dbnpagto.userSelectText("30/60/90"));
  EXPECT_EQ(headerField("VC01").asDate(), makeDate(2025, 2, 9));
  dialogs.expectQuestion(kFromToday, DialogResult::Yes);
  ASSERT_TRUE(w.dbnpagto.userSelectText("Entrada + 2"));
  EXPECT_EQ(headerField("CODPAGTO").asInt64(), 12);
  EXPECT_EQ(headerField("VC02").asDate(), addDays(today(), 30));
  w.close();

  setOrder("dtorca=current_date");
  open();
  ASSERT_TRUE(venda->dbnpagto.userSelectText("30/60/90"));
  EXPECT_EQ(headerField("VC01").asDate(), addDays(today(), 30));
}

TEST_F(VendaTest, AClickedConditionWithInterestRepricesTheLinesAfterAsking) {
  // Counting from today leaves no base date to ask about, so the questions scripted below are
  // about the prices alone.
  setSwitch("O054", "1");
  setOrder("tabela=2");
  TFormvenda& w = open();
  EXPECT_EQ(w.dbnpagto.itemCount(), 5) << "blocked conditions are not offered";
  dialogs.expectQuestion(kRecalc, DialogResult::No);
  ASSERT_TRUE(w.dbnpagto.userSelectText("2% juros nos preços"));
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10"));

  dialogs.expectQuestion(kRecalc, DialogResult::Yes).expectMessage(kInterest);
  // Moving to another condition first makes the next choice of the interest condition a change
  // again; the dialogs queued above wait for that second choice.
  ASSERT_TRUE(w.dbnpagto.userSelectText("30/60/90"));  // no interest: nothing asked
  ASSERT_TRUE(w.dbnpagto.userSelectText("2% juros nos preços"));
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10.20"));
  EXPECT_EQ(lineAmount("TOTAL", 5001), dec("20.40"));
  EXPECT_EQ(lineAmount("UNITARIO", 5002), dec("6.12"));

  // The question comes here too, but without the interest message, and the lines return from 10.20
  // to table 2's plain 10.00.
  dialogs.expectQuestion(kRecalc, DialogResult::Yes);
  ASSERT_TRUE(w.dbnpagto.userSelectText("2% juros no pedido"));
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10.00")) << "the interest goes on the order's total";

  // Entering the box (F8) neither asks nor re-prices.
  ASSERT_TRUE(w.pesqpro.setFocus());
  ASSERT_TRUE(w.userKeyDown(forms::VK_F8));
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10.00"));
}

}  // namespace
}  // namespace lumenar::sales::test
