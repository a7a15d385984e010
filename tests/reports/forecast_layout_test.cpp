// The forecast layout previewed from the real forecast panel (today fixed at
// 31/03/2024): days overdue and the note column per title, the day, month and
// year subtotals by the whole date, the cost margin and the commissions.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/session.h"
#include "platform/base/codepage.h"
#include "platform/report/preview/preview.h"
#include "reports/financial/financial.h"
#include "reports/panels/daily_sales.h"
#include "reports/panels/forecast.h"
#include "reports/panels/pis_cofins.h"
#include "reports/panels/spreadsheet.h"
#include "tests/reports/page_texts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/scratch_root.h"

namespace lumenar::reports::test {
namespace {

// Fixture with two ways into a layout. print() fills the forecast panel as a user would and
// presses its button; previewRun() hands a hand-built LayoutRun straight to the layout table. Both
// end in a preview form, which the modal handler set in SetUp() catches, stores in shown and
// closes. The tests then compare the texts of named page elements with literals, or with sums the
// database works out from the same rows.
class ForecastLayoutTest : public ReportsTest {
 protected:
  // One entry per preview form opened, in order. A run with two passes leaves two entries, so
  // print() and previewRun() clear it first; a test that drives the window itself more than once
  // must clear it too.
  std::vector<report::PageModel> shown;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ReportsTest::SetUp();
    // Days overdue count from this clock, not the computer's: a title due 21/03/2024 is 10 days
    // late on 31/03/2024. The base SetUp() must run first, since this builds on what it prepares.
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    // The pages are taken before close(), and held by value in shown, so they outlive the form.
    // Closing here stands in for the user, who would otherwise have to dismiss the preview.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }

  // A receivable of client 100, seller 2, condition 1, wallet 2.
  void title(int code, const char* emissao, const char* vencto, const char* baixa, const char* valor,
             const char* custo = "0", int nota = 0, int cupom = 0) {
    // Dates, amounts and baixa are spliced in as SQL text; only the codes travel as parameters.
    // The emission and due dates come bare and get their quotes here, while baixa must arrive as a
    // full SQL literal: null, or '2024-03-25' with its own quotes. Amounts use a decimal point.
    // The parcela is 1 for every title, even when a test later joins several under one order.
    exec("insert into contarec (codigo, codcli, emissao, vencto, baixa, condpagto, vendedor, empresa, grupocta, "
         "ctagrupo, subctagpo, bancocart, cartbanco, nota, cupom, valor, custo, parcela) values (:c, 100, '" +
             std::string(emissao) + "', '" + vencto + "', " + baixa + ", 1, 2, 1, 1, 1, 1, 3, 2, :n, :cp, " + valor +
             ", " + custo + ", 1)",
         {{"c", std::int64_t{code}}, {"n", std::int64_t{nota}}, {"cp", std::int64_t{cupom}}});
  }

  // Runs the panel over the period with the user's choices; gives the pages.
  report::PageModel print(Date from, Date to, const std::function<void(ForecastPanel&)>& choose) {
    // Commits the rows the test has inserted before the window is opened and reads them.
    conexao.IB_TVKTAB.commitRetaining();
    shown.clear();
    use([&](TFormrelatorios& w) {
      // A failed ASSERT inside this callback leaves only the callback, not print(). Execution then
      // reaches the check for an empty shown, which adds its own failure.
      ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
      ForecastPanel& f = *w.forecast;
      f.ini.setDate(from);
      f.fim.setDate(to);
      f.op9.setChecked(true);
      // The test's choices come after the period and op9 are set, so a test can override them; the
      // one that prints no lines switches op9 off again here.
      choose(f);
      ASSERT_TRUE(f.BitBtn1.userClick());
      // The layout reads the entries forward: none is kept behind the last
      // one printed, however many the period has.
      EXPECT_LE(f.qprevisao.fetchedRows(), 1);
    });
    // Calling back() on an empty vector is undefined, so an unshown preview becomes a recorded
    // failure and an empty model, on which the caller's comparisons can still run.
    if (shown.empty()) {
      ADD_FAILURE() << "nothing was previewed";
      return {};
    }
    return shown.back();
  }
  static std::vector<std::string> texts(const report::PageModel& m, std::string_view element) {
    return pageTexts(m, element);
  }
  using Texts = std::vector<std::string>;
  // Previews a run built here from the layout table; gives the pages shown.
  report::PageModel previewRun(const LayoutRun& run) {
    // Skips the panel, so the run must carry whatever queries, options and captions its test
    // relies on. An unknown layout name makes at() throw. Unlike print(), an empty result records
    // no failure here; the caller's expectations have to notice it.
    shown.clear();
    reports.layouts.at(run.layout)(run);
    return shown.empty() ? report::PageModel{} : shown.back();
  }
  // The sum of one column of a statement, read by the database, masked.
  std::string sqlSum(const std::string& sql, const char* column, const char* mask) {
    // The statement becomes a derived table, so the column must be a name it exposes, by alias if
    // it is computed. A sum over no rows is null in SQL and is turned into zero before masking.
    const db::Value v = db::selectValue(conexao.IB_TVKTAB, "select sum(" + std::string(column) + ") from (" + sql + ")");
    return financial::masked(mask, db::isNull(v) ? Decimal() : financial::money(v));
  }
};

// One title per case: due 21/03 with today at 31/03 gives 10 days, and a settlement date brings it
// to 0. The note column prefers the note (5) over the coupon (7) when both exist, and falls back
// to the coupon when the title has only that.
TEST_F(ForecastLayoutTest, DaysOverdueAndTheNoteColumnPerTitle) {
  // Here baixa is the SQL literal title() expects, fatura is the item index chosen on the panel,
  // and atr and note are the texts the single line must show.
  struct Case {
    const char* name;
    const char* baixa;
    int nota, cupom, fatura;
    const char* atr;
    const char* note;
  } const cases[] = {
      {"due 10 days ago, open", "null", 0, 0, 0, "10", "0"},
      {"due 10 days ago, settled", "'2024-03-25'", 0, 0, 0, "0", "0"},
      {"note and coupon, Faturado NC", "null", 5, 7, 2, "10", "5"},
      {"coupon only, Faturado C", "null", 0, 7, 3, "10", "7"},
      {"note and coupon, Geral", "null", 5, 7, 0, "10", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse code 1 and expect exactly one line, so the previous case's title has to go
    // first.
    exec("delete from contarec");
    title(1, "2024-03-01", "2024-03-21", c.baixa, "100", "0", c.nota, c.cupom);
    const report::PageModel m = print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [&](ForecastPanel& f) {
      // The index varies while op1 and op3 stay fixed. With this pair the settled title is still
      // listed, which the second case needs in order to see its 0.
      f.fatura.setItemIndex(c.fatura);
      f.op1.setChecked(false);
      f.op3.setChecked(true);
    });
    EXPECT_EQ(texts(m, "atraso"), Texts{c.atr});
    EXPECT_EQ(texts(m, "nota"), Texts{c.note});
  }
  // A payable shows its invoice, under the supplier's name.
  exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
       "ctagrupo, subctagpo, bancocart, cartbanco, nota) values (21, 200, 'Compra', '2024-03-01', '2024-03-21', 1, 15, "
       "2, 1, 1, 1, 1, 3, 2, 5)");
  // The handler op7Click() is called explicitly after the box is set, so the panel's reaction to
  // the switch to payables runs before the button is pressed. Index 3, under which the coupon-only
  // receivable showed 7, must still give the payable's note, 5.
  const report::PageModel m = print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [](ForecastPanel& f) {
    f.op7.setChecked(true);
    f.op7Click();
    f.fatura.setItemIndex(3);
  });
  EXPECT_EQ(texts(m, "nota"), Texts{"5"});
  EXPECT_EQ(texts(m, "atraso"), Texts{"10"});
  // The row itself says 'Compra'; the printed name has to come from partner 200 instead.
  EXPECT_EQ(texts(m, "descprevisao"), Texts{"Fornecedor Norte"});
}

// The slip column prints the nosso número the payer's slip carries: the
// program's own, or the one the bank gave a slip it numbered; a payable its own.
TEST_F(ForecastLayoutTest, TheSlipColumnPrintsTheNumberTheSlipCarries) {
  // The three titles cover the combinations: only nossonumero, only nossonumbanco, and both. For
  // the third, nossonumero wins, so 00000009999 must not appear.
  title(1, "2024-03-01", "2024-03-10", "null", "100");
  title(2, "2024-03-01", "2024-03-11", "null", "100");
  title(3, "2024-03-01", "2024-03-12", "null", "100");
  exec("update contarec set nossonumero='00000000001' where codigo=1");
  exec("update contarec set nossonumbanco='00000004567' where codigo=2");
  exec("update contarec set nossonumero='00000000003', nossonumbanco='00000009999' where codigo=3");
  const report::PageModel m = print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [](ForecastPanel& f) {
    f.op1.setChecked(false);
    f.op3.setChecked(true);
  });
  Texts printed = texts(m, "boleto");
  // Only which numbers are printed matters here, so sorting keeps the check independent of the
  // line order.
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(printed, (Texts{"00000000001", "00000000003", "00000004567"}));
  // With the receivables gone, the payable inserted next is the only title left to print.
  exec("delete from contarec");
  exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
       "ctagrupo, subctagpo, bancocart, cartbanco, nossonumero) values (21, 200, 'Compra', '2024-03-01', '2024-03-21', "
       "1, 15, 2, 1, 1, 1, 1, 3, 2, '777')");
  const report::PageModel payables = print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [](ForecastPanel& f) {
    f.op7.setChecked(true);
    f.op7Click();
  });
  EXPECT_EQ(texts(payables, "boleto"), Texts{"777"});
}

// The five titles are emitted in January 2024 and so fall in the printed period, though their due
// dates run into 2025. Ordered by due date they come out as codes 3, 4, 1, 2, 5, and a subtotal
// closes wherever the next due date differs in day, month or year.
TEST_F(ForecastLayoutTest, SubtotalsFollowTheWholeDateOfTheNextTitle) {
  // Due-date order: two titles emitted the same day fall due in two months;
  // 05/01 and 05/02 share only the day of the month; March of two years.
  title(1, "2024-01-05", "2024-03-10", "null", "100", "50");
  title(2, "2024-01-05", "2024-04-10", "null", "40", "0");
  title(3, "2024-01-06", "2024-01-05", "null", "10", "5");
  title(4, "2024-01-06", "2024-02-05", "null", "20", "10");
  title(5, "2024-01-07", "2025-03-10", "null", "30", "15");
  const report::PageModel m = print(makeDate(2024, 1, 1), makeDate(2024, 1, 31), [](ForecastPanel& f) {
    // The order field also drives the breaks: with Vencto the day, month and year totals carry due
    // dates, not emission dates.
    f.listaordem.setText("Vencto");
    // Brings in the cost columns checked below. The test that leaves op12 unset expects no cost
    // total at all.
    f.op12.setChecked(true);
    f.op11.setChecked(true);
    f.op16.setChecked(true);
    f.op10.setChecked(true);
  });
  EXPECT_EQ(texts(m, "ltotdia"), (Texts{"Total do dia 05/01/2024", "Total do dia 05/02/2024", "Total do dia 10/03/2024",
                                        "Total do dia 10/04/2024", "Total do dia 10/03/2025"}));
  // Comparing only the day number would merge 05/01 and 05/02 into 30,00. Compared as whole dates
  // they stay apart as 10,00 and 20,00.
  EXPECT_EQ(texts(m, "valordia"), (Texts{"10,00", "20,00", "100,00", "40,00", "30,00"}));
  EXPECT_EQ(texts(m, "ltotmes"), (Texts{"Total do Mês 01/2024", "Total do Mês 02/2024", "Total do Mês 03/2024",
                                        "Total do Mês 04/2024", "Total do Mês 03/2025"}));
  EXPECT_EQ(texts(m, "ltotano"), (Texts{"Total do Ano 2024", "Total do Ano 2025"}));
  // 10 + 20 + 100 + 40 fall due in 2024 and give 170; the title of 30 due in March 2025 stands
  // alone.
  EXPECT_EQ(texts(m, "valorano"), (Texts{"170,00", "30,00"}));
  // %Custo of a title, a day and a month; a cost of 0 prints "0,00".
  EXPECT_EQ(texts(m, "pcusped"), (Texts{"100,00", "100,00", "100,00", "0,00", "100,00"}));
  // The percentage is profit over cost: (100 - 50) / 50 is 100%, and 10 over 5, 20 over 10 and 30
  // over 15 give the same. The title of 40 has cost 0, where no division is possible, and shows
  // 0,00.
  EXPECT_EQ(texts(m, "percustodia"), (Texts{"100,00", "100,00", "100,00", "0,00", "100,00"}));
  EXPECT_EQ(texts(m, "percustomes"), (Texts{"100,00", "100,00", "100,00", "0,00", "100,00"}));
  // Read only to be shown when the next comparison fails; the comparison itself is with the
  // literal.
  const std::string total = db::toText(db::selectValue(conexao.IB_TVKTAB, "select sum(valor) from contarec"));
  EXPECT_EQ(texts(m, "valorgeral"), Texts{"200,00"}) << total;
  // 50 + 0 + 5 + 10 + 15, the title without cost adding nothing.
  EXPECT_EQ(texts(m, "tgeralcusto"), Texts{"80,00"});
}

// The grand total must not depend on what is printed: 100 + 50 still makes 150,00 when no title
// line and no subtotal appears.
TEST_F(ForecastLayoutTest, SubtotalsOffAndLinesOffPrintOnlyTheGrandTotal) {
  title(1, "2024-03-01", "2024-03-10", "null", "100");
  title(2, "2024-03-02", "2024-03-10", "null", "50");
  const report::PageModel m =
      print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [](ForecastPanel& f) {
        // This has to undo op9, which print() has already switched on by the time the choices run.
        for (forms::CheckBox* c : {&f.op9, &f.op10, &f.op11, &f.op16}) c->setChecked(false);
      });
  EXPECT_TRUE(texts(m, "valor").empty());
  EXPECT_TRUE(texts(m, "ltotdia").empty());
  EXPECT_TRUE(texts(m, "ltotmes").empty());
  EXPECT_EQ(texts(m, "valorgeral"), Texts{"150,00"});
  EXPECT_TRUE(texts(m, "tgeralcusto").empty()) << "no cost basis hides the cost";
}

// The commission is a percentage of either the price or the profit. By price: 5% of 100, 10% of
// 200 and 2% of 50 give 5, 20 and 1. By profit the bases are 40, 100 and 50, giving 2, 10 and 1.
TEST_F(ForecastLayoutTest, CommissionsByPriceOrProfitWithPendingAndPaid) {
  title(1, "2024-03-01", "2024-03-10", "null", "100", "60");
  title(2, "2024-03-01", "2024-03-10", "null", "200", "100");
  title(3, "2024-03-02", "2024-03-10", "null", "50", "0");
  exec("update contarec set comissao=5, quitacomissao='P' where codigo=1");
  exec("update contarec set comissao=10, quitacomissao='Q' where codigo=2");
  // No quitacomissao is set here, so this title counts in the overall total but neither as pending
  // nor as paid: 5,00 and 20,00 add up to 25,00, while the total says 26,00.
  exec("update contarec set comissao=2 where codigo=3");
  // lines holds one commission per title and days one total per day. The three titles fall due on
  // the same date, so the two day totals come from the emission dates, 01/03 and 02/03.
  struct Case {
    const char* name;
    bool byProfit;
    Texts lines, days;
    const char *all, *pending, *paid;
  } const cases[] = {
      {"price", false, {"5,00", "20,00", "1,00"}, {"25,00", "1,00"}, "26,00", "5,00", "20,00"},
      {"profit", true, {"2,00", "10,00", "1,00"}, {"12,00", "1,00"}, "13,00", "2,00", "10,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const report::PageModel m = print(makeDate(2024, 3, 1), makeDate(2024, 3, 31), [&](ForecastPanel& f) {
      (c.byProfit ? f.op14 : f.op13).setChecked(true);
      f.op11.setChecked(true);
    });
    EXPECT_EQ(texts(m, "dprevcomi"), c.lines);
    EXPECT_EQ(texts(m, "ldiacomi"), c.days);
    EXPECT_EQ(texts(m, "lprevigeral"), Texts{c.all});
    EXPECT_EQ(texts(m, "lprevipend"), Texts{c.pending});
    EXPECT_EQ(texts(m, "lpreviquita"), Texts{c.paid});
    // The payment condition is not printed when the report shows commissions.
    EXPECT_TRUE(texts(m, "dcondpag").empty());
  }
}

// Checks three nested levels of subtotals against group by sums on the same keys. The values give
// 30.5, 7.25, 100 and 1.5 per application, 37.75, 100 and 1.5 per nature, and 137.75 and 1.5 per
// centre.
TEST_F(ForecastLayoutTest, CostCentreSumsEqualTheDatabaseSums) {
  // code, centre, nature, application, value
  const std::tuple<int, int, int, int, const char*> titles[] = {
      {1, 1, 1, 1, "10.5"}, {2, 1, 1, 1, "20"}, {3, 1, 1, 2, "7.25"},
      {4, 1, 2, 1, "100"},  {5, 2, 1, 1, "3"},  {6, 2, 1, 1, "-1.5"}};
  // title() files its rows under 1, 1, 1, so the real centre, nature and application are set by an
  // update afterwards.
  for (const auto& [code, centre, nature, application, value] : titles) {
    title(code, "2024-03-05", "2024-03-20", "null", value);
    exec("update contarec set grupocta=:g, ctagrupo=:n, subctagpo=:a where codigo=:c",
         {{"g", std::int64_t{centre}}, {"n", std::int64_t{nature}}, {"a", std::int64_t{application}},
          {"c", std::int64_t{code}}});
  }
  // The same key list goes into group by and order by, so the sums come back in the order the
  // layout closes its groups. The mask matches too, which lets the two lists be compared as text.
  const auto sums = [&](const std::string& by) {
    Texts out;
    db::Query q(conexao.IB_TVKTAB, "sums");
    q.setSql("select sum(valor) from contarec group by " + by + " order by " + by);
    q.open();
    for (q.first(); !q.eof(); q.next()) out.push_back(financial::masked(financial::kMoney, q.fields()[0]->asDecimal()));
    return out;
  };
  shown.clear();
  // print() does not fit here, because the menu item Financeiro3 has to be clicked before the
  // panel is filled. The lambda is called on the spot so that m can stay const.
  const report::PageModel m = [&] {
    conexao.IB_TVKTAB.commitRetaining();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
      ASSERT_TRUE(w.item("Financeiro3")->userClick());
      ForecastPanel& f = *w.forecast;
      f.ini.setDate(makeDate(2024, 3, 1));
      f.fim.setDate(makeDate(2024, 3, 31));
      f.op9.setChecked(true);
      f.op10.setChecked(true);
      // Switches the day totals off, which the last check of this test confirms through the empty
      // valordia.
      f.op11.setChecked(false);
      ASSERT_TRUE(f.BitBtn1.userClick());
    });
    return shown.empty() ? report::PageModel{} : shown.back();
  }();
  EXPECT_EQ(texts(m, "valoraplica"), sums("grupocta, ctagrupo, subctagpo"));
  EXPECT_EQ(texts(m, "valornatureza"), sums("grupocta, ctagrupo"));
  EXPECT_EQ(texts(m, "valorcc"), sums("grupocta"));
  // The third and fourth groups are both application 1 but belong to different centres. A break on
  // the application alone would merge them into 101,50.
  EXPECT_EQ(texts(m, "laplica"), (Texts{"contasub 1", "contasub 2", "contasub 1", "contasub 1"}));
  EXPECT_EQ(texts(m, "lcc"), (Texts{"grupocta 1", "grupocta 2"}));
  // 10.5 + 20 + 7.25 + 100 + 3 - 1.5; the negative title lowers the total.
  EXPECT_EQ(texts(m, "valorgeral"), Texts{"139,25"});
  EXPECT_EQ(texts(m, "valor").size(), 6u);
  EXPECT_TRUE(texts(m, "valordia").empty());
}

// The report has four month columns starting at the current month, here November 2024 to February
// 2025. An instalment is placed by month and year together, so January 2025 lands in the third
// column while January 2024 and January 2026 land in none.
TEST_F(ForecastLayoutTest, PendingQuotesSpreadOverFourMonthsEachInItsOwnYear) {
  // Replaces the clock from SetUp(), so that the four months cross the end of a year.
  reports.now = Timestamp{makeDate(2024, 11, 15), Time{10, 0, 0, 0}};
  // 1: November, December and January of the next year; a January two years on
  // and one of this year count nowhere. 2: February and a second November one.
  exec("insert into orcamento (codigo, tipo, vo, vendedor, codcli, dtorca, totalliq, vc01, vl01, vc02, vl02, vc03, "
       "vl03, vc04, vl04, vc05, vl05) values (1, 'P', 'O', 2, 100, '2024-11-01', 150, '2024-11-20', 10, "
       "'2024-12-20', 20, '2025-01-20', 30, '2026-01-20', 40, '2024-01-20', 50)");
  exec("insert into orcamento (codigo, tipo, vo, vendedor, codcli, dtorca, totalliq, vc01, vl01, vc02, vl02) values "
       "(2, 'P', 'O', 2, 101, '2024-11-02', 7.5, '2025-02-28', 5.25, '2024-11-30', 2.25)");
  conexao.IB_TVKTAB.commitRetaining();
  // Stops the test here if the hook is empty; calling it below would otherwise throw.
  ASSERT_TRUE(session.reports.previcompra) << "the reports window installs the hub's total by month";
  core::PendingByMonthPrint p;
  // The partner's name is exposed as nomeclie, and :t is bound from params to keep only the quotes
  // of type P.
  p.sql = "select orcamento.*, clientes.nome nomeclie from orcamento, clientes where orcamento.codcli=clientes.codigo "
          "and orcamento.tipo=:t order by orcamento.codigo";
  p.params = {{"t", std::string("P")}};
  // These are plain captions, printed as passed: the third comes back unchanged in lmes3. They do
  // not decide which instalments a column receives.
  p.months = {"Mes 11", "Mes 12", "Mes 1", "Mes 2"};
  p.partnerCaption = "Fornecededor";
  p.title = "Pedido de compra pendentes";
  // Running twice catches totals carried over from the run before; the first column would then
  // show 24,50 instead of 12,25.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    shown.clear();
    session.reports.previcompra(p);
    ASSERT_EQ(shown.size(), 1u);
    const report::PageModel& m = shown.back();
    // Quote 1 has 10 in November. Quote 2 holds its November instalment in the second pair, behind
    // the February one, so the position of a pair does not decide its column.
    EXPECT_EQ(texts(m, "vmes1"), (Texts{"10,00", "2,25"}));
    EXPECT_EQ(texts(m, "vmes2"), (Texts{"20,00", "0,00"}));
    EXPECT_EQ(texts(m, "vmes3"), (Texts{"30,00", "0,00"}));
    EXPECT_EQ(texts(m, "vmes4"), (Texts{"0,00", "5,25"}));
    // at(0) throws when an element is missing, which fails the test cleanly where indexing an
    // empty vector would be undefined.
    EXPECT_EQ((Texts{texts(m, "tmes1").at(0), texts(m, "tmes2").at(0), texts(m, "tmes3").at(0),
                     texts(m, "tmes4").at(0)}),
              (Texts{"12,25", "20,00", "30,00", "5,25"}))
        << "the totals start at 0 on every run";
    // This adds up the quotes' totalliq, 150 + 7.5, not the month columns, which reach only 67,50
    // because two instalments fall outside them.
    EXPECT_EQ(texts(m, "somatotal"), Texts{"157,50"});
    EXPECT_EQ(texts(m, "lmes3"), Texts{"Mes 1"});
    EXPECT_EQ(texts(m, "previfornece"), Texts{"Fornecededor"});
    EXPECT_EQ(texts(m, "titpedcompra"), Texts{"Pedido de compra pendentes"});
  }
}

TEST_F(ForecastLayoutTest, TheYearlySpreadsheetSumsEachColumnOfItsRows) {
  // The emission dates are offsets from today() instead of fixed days, so the titles stay within
  // the year the sheet covers whenever the suite runs.
  const Date t = today();
  // The string from toIso() is a temporary that lives until the end of this statement, long enough
  // for title() to build its insert from the pointer.
  title(1, toIso(addDays(t, -1)).c_str(), "2030-01-01", "null", "10.5");
  title(2, toIso(addDays(t, -40)).c_str(), "2030-01-01", "null", "20");
  title(3, toIso(addDays(t, -1)).c_str(), "2030-01-01", "null", "7.25");
  // Moves one title to a second client, so the sheet has two rows and its totals really add across
  // rows.
  exec("update contarec set codcli=101 where codigo=3");
  conexao.IB_TVKTAB.commitRetaining();
  Texts expected;
  use([&](TFormrelatorios& w) {
    SpreadsheetPanel& p = *w.spreadsheet;
    ASSERT_TRUE(w.item("Vendas2")->userClick());
    p.oppla1.setChecked(true);
    ASSERT_TRUE(p.BitBtn3.userClick());
    // Each column's sum over the rows the panel listed, read again.
    for (int i = 1; i <= 13; ++i) {
      char column[8];
      std::snprintf(column, sizeof column, "MES%02d", i);
      const std::string field = i == 13 ? "TOTAL" : column;
      Decimal sum;
      // The query is rewound for each column, since the pass before left it at its end.
      for (p.qnomes.first(); !p.qnomes.eof(); p.qnomes.next()) sum += p.qnomes.fieldByName(field).asDecimal();
      expected.push_back(financial::masked(financial::kMoney, sum));
    }
  });
  ASSERT_EQ(shown.size(), 1u);
  const report::PageModel& m = shown.back();
  Texts printed;
  // Built in the same order as expected: twelve months, then the grand total, so one comparison
  // covers both lists.
  for (int i = 1; i <= 12; ++i) {
    char element[8];
    std::snprintf(element, sizeof element, "tmes%02d", i);
    printed.push_back(texts(m, element).at(0));
  }
  printed.push_back(texts(m, "ttotal").at(0));
  EXPECT_EQ(printed, expected);
  // 10.5 + 20 + 7.25. This literal guards against both lists being wrong in the same way.
  EXPECT_EQ(texts(m, "ttotal"), Texts{"37,75"});
  EXPECT_EQ(texts(m, "platitulo"), Texts{"Planilha anual de vendas por cliente"});
  EXPECT_EQ(texts(m, "codcli").size(), 2u);
}

// A cash-flow statement of literal sub-accounts: (sub-account, March, total).
LayoutRun cashFlowRun(const char* pass, bool zeros, std::initializer_list<std::tuple<int, const char*, const char*>> rows) {
  // Each row becomes one select from rdb$database, Firebird's one-row system table, joined by
  // union all. The statement needs no stored data, and the amounts are spliced in as SQL literals.
  std::string sql;
  for (const auto& [sub, march, total] : rows) {
    if (!sql.empty()) sql += " union all ";
    sql += "select 1 grupocta, 1 ctagrupo, " + std::to_string(sub) + " subctagpo, 'Grupo 1' ngpo, 'Conta 1' ncta, 'Sub " +
           std::to_string(sub) + "' nsub";
    // Fills mes01 to mes12 with the March amount in mes03 and 0 elsewhere. The casts give the
    // columns the same numeric type in every branch of the union.
    for (int m = 1; m <= 12; ++m)
      sql += std::string(", cast(") + (m == 3 ? march : "0") + " as numeric(15,2)) mes" + (m < 10 ? "0" : "") +
             std::to_string(m);
    sql += std::string(", cast(") + total + " as numeric(15,2)) totalflx from rdb$database";
  }
  LayoutRun run;
  run.layout = "Fluxocaixa";
  // The union is wrapped so that the order by applies to it as a whole; 1, 2, 3 are the group,
  // account and sub-account columns.
  run.queries.push_back({"qfluxo", "select * from (" + sql + ") order by 1, 2, 3", {}});
  // The pass name, Receitas or Despesas, tells the layout which half of the cash flow it is
  // printing; it also serves as the caption.
  run.options["fluxo"] = pass;
  run.options["fluop1"] = zeros ? "S" : "N";
  run.captions["titfluxo"] = pass;
  return run;
}

// Two passes work together: the revenue pass keeps its totals, and the following expense pass
// prints revenues minus expenses from them. The test also fixes which sub-accounts get a line:
// positive totals do, zeros only on request, negative ones not at all.
TEST_F(ForecastLayoutTest, CashFlowPrintRuleAndRevenuesMinusExpenses) {
  const auto preview = [&](const LayoutRun& run) {
    shown.clear();
    reports.layouts.at(run.layout)(run);
    return shown.empty() ? report::PageModel{} : shown.back();
  };
  const LayoutRun revenues = cashFlowRun("Receitas", false, {{1, "100", "100"}, {2, "0", "0"}, {3, "-5", "-5"}});
  // Previewed before any revenue pass has run in this test. Moved below one, it would subtract
  // from the saved revenue and no longer give -30,00.
  const LayoutRun expenses = cashFlowRun("Despesas", false, {{1, "30", "30"}});
  // An expense pass alone subtracts from zero.
  EXPECT_EQ(texts(preview(expenses), "fx03"), Texts{"-30,00"});
  // With the zeros option only Sub 2, whose total is 0, joins the list; Sub 3 at -5 stays out in
  // both cases.
  struct Case {
    bool zeros;
    Texts lines;
  } const cases[] = {{false, {"Sub 1"}}, {true, {"Sub 1", "Sub 2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    LayoutRun run = revenues;
    run.options["fluop1"] = c.zeros ? "S" : "N";
    const report::PageModel m = preview(run);
    EXPECT_EQ(texts(m, "nsub"), c.lines) << "a negative total never prints";
    // 100 + 0 - 5: the negative sub-account has no line of its own but still lowers the total.
    EXPECT_EQ(texts(m, "tf03"), Texts{"95,00"});
    EXPECT_TRUE(texts(m, "fx03").empty()) << "the revenue pass only saves";
  }
  // The revenue is 95 and the expense 30, leaving 65. Several revenue passes have run by now, so
  // the figure holds only if a new pass replaces the saved revenue; adding to it would give more
  // on the first round already.
  for (int twice = 0; twice < 2; ++twice) {
    SCOPED_TRACE(twice);
    // Called for its effect on the saved revenue; the pages it returns are not needed.
    preview(revenues);
    const report::PageModel m = preview(expenses);
    EXPECT_EQ(texts(m, "fx03"), Texts{"65,00"});
    EXPECT_EQ(texts(m, "fxtot"), Texts{"65,00"});
    EXPECT_EQ(texts(m, "fx04"), Texts{"0,00"});
  }
}

TEST_F(ForecastLayoutTest, PisCofinsPerProductAndQuoteTaxesEqualTheDatabaseSums) {
  // The first select names and types the columns and the later branches follow it by position.
  // Product 10 has two rows, 100.10 and 50.05, which must print as one total of 150,15.
  const std::string pis =
      "select 10 produto, 'Tinta' nome, 'T-1' codfabrica, date '2024-03-01' datavenda, 800 pedido, 5 nota, "
      "cast(100.10 as numeric(15,2)) pisb, cast(1.65 as numeric(15,2)) pisv, cast(7.60 as numeric(15,2)) cofinsv "
      "from rdb$database union all select 10, 'Tinta', 'T-1', date '2024-03-02', 801, 6, 50.05, 0.83, 3.80 "
      "from rdb$database union all select 11, 'Rolo', 'R-9', date '2024-03-02', 801, 6, 20, 0.33, 1.52 "
      "from rdb$database";
  LayoutRun run;
  run.layout = "relpis";
  // Ordering by product keeps a product's rows next to each other, as a group that closes when the
  // product changes requires.
  run.queries.push_back({"qpis", "select * from (" + pis + ") order by produto, datavenda", {}});
  run.captions["titpiscofins"] = "Março de 2024";
  report::PageModel m = previewRun(run);
  EXPECT_EQ(texts(m, "lnomeprod"), (Texts{"Tinta", "Rolo"}));
  EXPECT_EQ(texts(m, "lcodfab"), (Texts{"T-1", "R-9"}));
  EXPECT_EQ(texts(m, "tpisbprod"), (Texts{"150,15", "20,00"}));
  EXPECT_EQ(texts(m, "tcofinsprod"), (Texts{"11,40", "1,52"}));
  // The grand totals are compared with the database's own sums through the same mask, so only the
  // adding up is under test.
  EXPECT_EQ(texts(m, "tpisb"), Texts{sqlSum(pis, "pisb", "##,###,##0.00")});
  EXPECT_EQ(texts(m, "tpisv"), Texts{sqlSum(pis, "pisv", "##,###,##0.00")});
  EXPECT_EQ(texts(m, "tcofins"), Texts{sqlSum(pis, "cofinsv", "##,###,##0.00")});

  const std::string orc =
      "select date '2024-03-01' dtorca, 1 codorc, 'Ana' nomcli, cast(1.65 as numeric(15,2)) pis, "
      "cast(7.6 as numeric(15,2)) cofins, cast(12.34 as numeric(15,2)) valoricmsst, cast(1000.01 as numeric(15,2)) "
      "valortotal from rdb$database union all select date '2024-03-02', 2, 'Bia', 0.17, 0.76, 0, 10.1 from rdb$database";
  // Starts from an empty run, so that the query and caption of the first layout do not leak into
  // the second.
  run = LayoutRun{};
  run.layout = "impostoorc";
  run.queries.push_back({"qorc", orc, {}});
  m = previewRun(run);
  // Pairs each total element on the page with the column of the statement it must add up.
  for (const auto& [total, column] : {std::pair{"tpis", "pis"}, std::pair{"tcofins", "cofins"},
                                      std::pair{"ticmsst", "valoricmsst"}, std::pair{"tvalor", "valortotal"}})
    EXPECT_EQ(texts(m, total), Texts{sqlSum(orc, column, financial::kMoney)}) << total;
  // 1000.01 + 10.10 as a literal, which also fixes the thousands point and decimal comma that the
  // loop above takes from the mask on both sides.
  EXPECT_EQ(texts(m, "tvalor"), Texts{"1.010,11"});
}

// Drives the panel from its menu item to the pages, once per product and once analytic. The tax
// total must be the same both ways; only the product lines differ.
TEST_F(ForecastLayoutTest, ThePisCofinsPanelPrintsOnItsLayoutInBothOrders) {
  // Code 71 is what the products inserted next carry in codstpis, so this row has to exist for
  // them to refer to.
  exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Pis', '06 - Aliquota zero')");
  for (const char* product : {"71, 'Tinta'", "72, 'Rolo'"})
    exec(std::string("insert into produtos (codigo, nome, codfabrica, codstpis) values (") + product + ", 'F', 71)");
  // Item code, product, sale date and tax. Product 71 sells on the 5th and the 7th with product 72
  // in between, so plain date order would split it into two groups.
  const char* lines[] = {"1, 71, '2024-03-05', 1.10", "2, 72, '2024-03-06', 2.00", "3, 71, '2024-03-07', 0.25"};
  for (const char* line : lines)
    exec(std::string("insert into itenspedido (codigo, produto, datavenda, pisv, pisb, cofinsb, cofinsv, pedido, nota, "
                     "empresa) values (") + line + ", 100, 100, 7.6, 50, 10, 1)");
  conexao.IB_TVKTAB.commitRetaining();
  for (const bool analytic : {false, true}) {
    SCOPED_TRACE(analytic ? "analytic" : "per product");
    shown.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("otalizaodePISCofins1")->userClick());
      PisCofinsPanel& p = *w.pisCofins;
      p.pisini.setDate(makeDate(2024, 3, 1));
      p.pisfin.setDate(makeDate(2024, 3, 31));
      p.vcodigos.setText("");
      p.pisanali.setChecked(analytic);
      ASSERT_TRUE(p.BitBtn71.userClick());
    });
    ASSERT_EQ(shown.size(), 1u);
    // 1.10 + 2.00 + 0.25, whichever order is chosen.
    EXPECT_EQ(texts(shown[0], "tpisv"), Texts{"3,35"});
    // Per product one total line each; analytic, one group per line and no product totals shown.
    EXPECT_EQ(texts(shown[0], "lnomeprod"), analytic ? Texts{} : (Texts{"Rolo", "Tinta"}));
  }
}

// The layout does two jobs in one run: it builds the pages and writes a fixed-width text file. The
// test compares the file byte by byte, then covers a missing file name and a path that cannot be
// written.
TEST_F(ForecastLayoutTest, CostCentreItemsExportLineByLine) {
  // Longer than its column of 52, to show that a long text is written whole and pushes the rest of
  // the line along.
  const std::string name60(60, 'N');
  const std::string sql =
      "select * from (select 1 vl1, 'Administração' ngpo, 10 vl2, 'Aluguel' ncta, 800 vl3, '" + name60 +
      "' campo01, date '2024-03-05' data, 123 vl4, cast(2.5 as numeric(15,4)) valor10, 'un' campo02, 'Caneta' campo03, "
      "'Escritório' campo04, '' campo05, cast(12.5 as numeric(15,2)) valor1, cast(1000 as numeric(15,2)) valor2 "
      "from rdb$database union all select 1, 'Administração', 10, 'Aluguel', 801, 'Ana', date '2024-03-06', 0, 1, 'cx', "
      "'Papel', 'X', 'obs', -3.75, 0 from rdb$database) order by data";
  // Fills to width + 1 characters, a longer text whole; then the blank.
  const auto pad = [](int width, const std::string& t) {
    // Widths count characters, not bytes: "Administração" is 13 characters but 15 bytes in UTF-8.
    // For example pad(4, "1") gives the digit, four blanks to reach 5, and the closing blank, 6 in
    // all.
    const std::size_t chars = utf8Length(t);
    return t + std::string(chars > static_cast<std::size_t>(width) ? 0 : width + 1 - chars, ' ') + " ";
  };
  // The part common to the three cases: code and name of the centre, code and name of the account,
  // then campo01.
  const auto head = [&](const std::string& campo01) {
    return pad(4, "1") + pad(50, "Administração") + pad(4, "10") + pad(52, "Aluguel") + pad(52, campo01);
  };
  // The extra columns of the itemised form. The quantity 2.5 comes from a numeric(15,4) but is
  // written without trailing zeros, and the empty campo05 still takes its full width.
  const std::string items1 = pad(10, "05/03/2024") + pad(7, "123") + pad(10, "2,5") + pad(52, "Caneta") +
                             pad(52, "Escritório") + pad(52, "");
  const std::string items2 =
      pad(10, "06/03/2024") + pad(7, "0") + pad(10, "1") + pad(52, "Papel") + pad(52, "X") + pad(52, "obs");
  // items adds the item columns in the middle of the line; cashBasis picks the last column, valor1
  // (12,5 and -3,75) when set and valor2 (1000 and 0) otherwise.
  struct Case {
    bool items, cashBasis;
    std::string line1, line2;
  } const cases[] = {
      {false, false, head(name60) + pad(12, "1000"), head("Ana") + pad(12, "0")},
      {false, true, head(name60) + pad(12, "12,5"), head("Ana") + pad(12, "-3,75")},
      {true, true, head(name60) + items1 + pad(12, "12,5"), head("Ana") + items2 + pad(12, "-3,75")},
  };
  // The run's own folder: a fixed name in the computer's temporary folder
  // would be shared by every run of the suite on it.
  const std::filesystem::path dir = lumenar::test::scratchRoot() / ("ccitens-" + std::to_string(::getpid()));
  // Process ids are reused, so a folder left by an earlier run may carry the same name; it is
  // emptied before use.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / "rateio.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + std::to_string(c.cashBasis));
    {
      // Longer than what the layout writes, so leftovers would show if the file were not
      // truncated. The inner block closes the stream before the layout opens the same path.
      std::ofstream old(path);
      old << "an older, longer file that must not survive\n\n\n\n";
    }
    LayoutRun run;
    run.layout = "ccitens";
    run.queries.push_back({"qselegraf", sql, {}});
    run.options["edtxt"] = path.string();
    run.options["edtxtcab"] = "Rateio de março";
    run.options["opcc13"] = c.items ? "S" : "N";
    run.options["opcc3"] = c.cashBasis ? "S" : "N";
    const report::PageModel m = previewRun(run);
    // Binary mode keeps the \r\n line ends as written, since the comparison below includes them.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, utf8ToWin1252("Rateio de março\r\n" + c.line1 + "\r\n" + c.line2 + "\r\n"));
    // E7 and E3 are ç and ã in Windows-1252. This check does not go through utf8ToWin1252, so an
    // error in that conversion cannot hide on both sides. The letter o is no hex digit, so it ends
    // the escape.
    EXPECT_NE(bytes.find("Administra\xE7\xE3o"), std::string::npos) << "the single-byte code page";
    EXPECT_EQ(texts(m, "ltotcc"), Texts{"Total CC - Administração"});
    EXPECT_EQ(texts(m, "ltotdata"), (Texts{"Total em 05/03/2024", "Total em 06/03/2024"}));
    // 12.50 - 3.75. The pages total both value columns, whichever of them the file takes.
    EXPECT_EQ(texts(m, "totcc1"), Texts{"8,75"});
    EXPECT_EQ(texts(m, "total2"), Texts{"1.000,00"});
  }
  // No file name: no file is written.
  std::filesystem::remove(path);
  // A new run, so no file name from the loop above remains in its options.
  LayoutRun run;
  run.layout = "ccitens";
  run.queries.push_back({"qselegraf", sql, {}});
  run.options["edtxt"] = "";
  previewRun(run);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Nothing may appear under another name either, so the whole folder is checked and not just the
  // expected path.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 0);
  // A file that cannot be written (here its folder is a file) says so once
  // the pages are built, and leaves what stood there.
  {
    // Puts a plain file where the next path needs a folder, so opening rateio.txt beneath it has
    // to fail.
    std::ofstream old(path);
    old << "kept";
  }
  run.options["edtxt"] = (path / "rateio.txt").string();
  // Has to come before the preview, because the message appears while previewRun() is still
  // running.
  dialogs.expectMessage();
  previewRun(run);
  const auto said = dialogs.texts(forms::DialogKind::Message);
  // back() below needs at least one message, so the test stops here when none was shown.
  ASSERT_FALSE(said.empty());
  // Only the start is compared: what follows the colon is the reason for the failure, which this
  // test leaves open.
  EXPECT_TRUE(said.back().starts_with("Não foi possível gravar " + (path / "rateio.txt").string() + ": "))
      << said.back();
  {
    std::ifstream kept(path);
    // The failed write must not have touched the file standing in the folder's place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  }
  std::filesystem::remove_all(dir);
}

// The first layout keeps a balance running across descriptions and dates; the second is a grid
// filled from captions alone, with no query.
TEST_F(ForecastLayoutTest, NetBillingRunningBalanceAndTheBreakEvenGrid) {
  LayoutRun run;
  run.layout = "fatliquido";
  // The two Aluguel debits of the same day become one line of 50 because the ordering puts them
  // side by side. The first select sets the column names for the rest of the union.
  run.queries.push_back(
      {"qfatliqui",
       "select * from (select date '2024-03-10' baixa, 'Vendas' descricao, cast(100 as numeric(15,2)) credito, "
       "cast(0 as numeric(15,2)) debito from rdb$database union all select date '2024-03-10', 'Aluguel', 0, 30 "
       "from rdb$database union all select date '2024-03-10', 'Aluguel', 0, 20 from rdb$database union all "
       "select date '2024-03-11', 'Vendas', 50, 0 from rdb$database) order by baixa, descricao",
       {}});
  // The second round would start from 100 instead of 0 if the balance survived a run.
  for (int twice = 0; twice < 2; ++twice) {
    SCOPED_TRACE(twice);
    const report::PageModel m = previewRun(run);
    // A description with only debits lowers the balance; its date shows it.
    EXPECT_EQ(texts(m, "descricao"), (Texts{"Aluguel", "Vendas", "Vendas"}));
    EXPECT_EQ(texts(m, "debitodesc"), (Texts{"50,00", "0,00", "0,00"}));
    // 0 - 50, then + 100, then + 50 on the next day. The balance carries on over the change of
    // date, and saldodata repeats the last value of each day.
    EXPECT_EQ(texts(m, "saldodesc"), (Texts{"-50,00", "50,00", "100,00"}));
    EXPECT_EQ(texts(m, "data"), (Texts{"10/03/2024", "11/03/2024"}));
    EXPECT_EQ(texts(m, "saldodata"), (Texts{"50,00", "100,00"}));
    EXPECT_EQ((Texts{texts(m, "creditototal").at(0), texts(m, "debitototal").at(0), texts(m, "saldototal").at(0)}),
              (Texts{"150,00", "50,00", "100,00"}));
  }
  LayoutRun grid;
  grid.layout = "ptoequilibrio";
  grid.captions["titptoeq"] = "Período de 01/03/2024 a 16/03/2024";
  grid.captions["dteq01"] = "01/03";
  // A caption is keyed by the name of the element it fills, and its text is printed as given.
  grid.captions["vlp16"] = "-10,00";
  const report::PageModel m = previewRun(grid);
  EXPECT_EQ(texts(m, "titptoeq"), Texts{"Período de 01/03/2024 a 16/03/2024"});
  EXPECT_EQ(texts(m, "dteq01"), Texts{"01/03"});
  EXPECT_EQ(texts(m, "vlp16"), Texts{"-10,00"});
  // No caption was passed for this element, so the text belongs to the layout itself.
  EXPECT_EQ(texts(m, "cvleqp"), Texts{"Previsão de receitas pela média de 15 dias (previsão)"});
}

// Feeds the layout a hand-built query in three runs: without the margin filter, with it, and as
// the revenue pass that adds the month and year balance. The instalments of an order share one
// line, so order 900 counts as 300 over a cost of 150.
TEST_F(ForecastLayoutTest, DailySalesOrderMarginsFilterAndBalance) {
  // 900: three instalments of 100 (cost 50), one settled; 901: 50 at cost 0;
  // 902: 109,99 at cost 100 (margin 9,99); 903: a return of 20 at cost 10;
  // a January sale and a March payable for the year and month figures.
  title(1, "2024-03-05", "2024-03-05", "'2024-03-05'", "100", "50");
  title(2, "2024-03-05", "2024-04-05", "null", "100", "50");
  title(3, "2024-03-05", "2024-05-05", "null", "100", "50");
  title(4, "2024-03-06", "2024-03-06", "null", "50", "0");
  title(5, "2024-03-07", "2024-03-07", "null", "109.99", "100");
  title(6, "2024-03-08", "2024-03-08", "null", "-20", "10");
  title(7, "2024-01-10", "2024-01-10", "null", "70", "7");
  // Three titles under one order, to show that the order prints once while its instalments are
  // still added one by one.
  exec("update contarec set pedido=900 where codigo in (1, 2, 3)");
  exec("update contarec set pedido=901 where codigo=4");
  exec("update contarec set pedido=902 where codigo=5");
  exec("update contarec set pedido=903 where codigo=6");
  // A January title outside the query's March period. It may reach only the year figures, as its
  // discount of 3 does in desano.
  exec("update contarec set pedido=904, desconto=3 where codigo=7");
  exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
       "ctagrupo, subctagpo, bancocart, cartbanco) values (21, 200, 'Compra', '2024-03-02', '2024-03-02', 1, 15, 2, 1, "
       "1, 1, 1, 3, 2)");
  // Payables count by emission: one of March due in April, one of February
  // due in March.
  exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
       "ctagrupo, subctagpo, bancocart, cartbanco) values (22, 200, 'Compra', '2024-03-20', '2024-04-20', 1, 8, 2, 1, "
       "1, 1, 1, 3, 2)");
  exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
       "ctagrupo, subctagpo, bancocart, cartbanco) values (23, 200, 'Compra', '2024-02-20', '2024-03-20', 1, 4, 2, 1, "
       "1, 1, 1, 3, 2)");
  conexao.IB_TVKTAB.commitRetaining();
  LayoutRun run;
  run.layout = "vdadiaria";
  // Ordering by order number keeps the instalments of an order together.
  run.queries.push_back(
      {"qprevisao",
       "select contarec.*, clientes.nome, condpagto.receita, condpagto.nome npagto, banco.nome nbco, carteira.nome "
       "ncar from contarec, clientes, condpagto, banco, carteira where contarec.codcli=clientes.codigo and "
       "contarec.condpagto=condpagto.codigo and contarec.bancocart=banco.codigo and contarec.cartbanco=carteira.codigo "
       "and contarec.emissao between :vi and :vf order by contarec.pedido, contarec.codigo",
       {{"vi", makeDate(2024, 3, 1)}, {"vf", makeDate(2024, 3, 31)}}});
  // Together these say "margin of at least 10"; the condition takes effect only when chkmargem is
  // S, which the loop switches.
  run.options["chkconfig"] = ">=";
  run.options["chkvlmargem"] = "10";
  run.options["prevfim"] = "31/03/2024";
  // The filter drops 902 at 9,99 and the return. Order 901 has no cost, so its margin is blank,
  // yet it stays. The averages agree with margins over cost where a cost of 0 counts as 1: 100,
  // 4900, 9,99 and -300 average 1.177,50, and the first two alone 2.500,00. The return's own
  // column shows -150,00, which is -30 over 20.
  struct Case {
    bool filter;
    Texts orders, sales, returns;
    const char* media;
  } const cases[] = {
      {false, {"900", "901", "902", "903"}, {"100,00", "", "9,99", "0,00"}, {"0,00", "0,00", "0,00", "-150,00"},
       "1.177,50"},
      {true, {"900", "901"}, {"100,00", ""}, {"0,00", "0,00"}, "2.500,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    run.options["chkmargem"] = c.filter ? "S" : "N";
    const report::PageModel m = previewRun(run);
    EXPECT_EQ(texts(m, "pedido"), c.orders);
    EXPECT_EQ(texts(m, "pvda"), c.sales);
    EXPECT_EQ(texts(m, "pdev"), c.returns);
    EXPECT_EQ(texts(m, "media"), Texts{c.media});
    EXPECT_EQ(texts(m, "totvda"), Texts{"439,99"}) << "each instalment once";
    EXPECT_EQ(texts(m, "totrec"), Texts{"100,00"});
    // 439,99 sold less the 100,00 already settled. These totals do not change with the filter,
    // which affects only the lines and the average.
    EXPECT_EQ(texts(m, "totprazo"), Texts{"339,99"});
    // The margin over the whole cost: (439.99 - 260) / 260 is 69,23%.
    EXPECT_EQ(texts(m, "vdacusto"), Texts{"69,23"});
    EXPECT_EQ(texts(m, "somavalor").empty(), c.filter);
    EXPECT_TRUE(texts(m, "vdames").empty()) << "the balance belongs to the revenue pass";
  }
  // Marks the run as the revenue pass; in the loop above, without it, the balance stayed empty.
  reports.vquitacomissao = "s";
  run.options["chkmargem"] = "N";
  const report::PageModel m = previewRun(run);
  // This mask has separate parts for positive, negative and zero amounts, so the expected text has
  // to be built with it and not with the plain money mask.
  const auto sum = [&](const char* sql) {
    const db::Value v = db::selectValue(conexao.IB_TVKTAB, sql);
    return financial::masked("##,###,##0.00;-##,###,##0.00;0.00", financial::money(v));
  };
  EXPECT_EQ(texts(m, "lsaldo"), Texts{"Saldo no período até 31/03/2024"});
  EXPECT_EQ(texts(m, "vdames"), Texts{sum("select sum(valor) from contarec where emissao >= '2024-03-01'")});
  // Includes the January title, which the run's own query leaves out, so the year figures cannot
  // come from the printed lines.
  EXPECT_EQ(texts(m, "vdaano"), Texts{sum("select sum(valor) from contarec")});
  EXPECT_EQ(texts(m, "cusano"), Texts{sum("select sum(custo) from contarec")});
  EXPECT_EQ(texts(m, "desano"), Texts{"3,00"});
  // 15 + 8, the two payables emitted in March. The one emitted in February and due in March adds
  // its 4 only to the year's 27,00.
  EXPECT_EQ(texts(m, "pagmes"), Texts{"23,00"});
  EXPECT_EQ(texts(m, "salano"), Texts{sum("select sum(valor) - 27 from contarec")});
  // The net figures: sales less their cost, and less the month's payables.
  EXPECT_EQ(texts(m, "liqmes"), Texts{sum("select sum(valor) - sum(custo) from contarec where emissao >= '2024-03-01'")});
  EXPECT_EQ(texts(m, "liqano"), Texts{sum("select sum(valor) - sum(custo) from contarec")});
  // The balance takes payables from sales, while liqmes above takes the cost of the sales; the two
  // are separate figures.
  EXPECT_EQ(texts(m, "salmes"), Texts{sum("select sum(valor) - 23 from contarec where emissao >= '2024-03-01'")});
  EXPECT_EQ(texts(m, "cusmes"), Texts{sum("select sum(custo) from contarec where emissao >= '2024-03-01'")});
  EXPECT_EQ(texts(m, "desmes"), Texts{"0,00"});
  EXPECT_EQ(texts(m, "pagano"), Texts{"27,00"});
}

// One press of the button gives two previews: first the titles whose condition counts as revenue,
// then the others. Titles 1, 2 and 3 belong to the first, 4 and 6 to the second, and title 5 of
// February reaches only the year figure.
TEST_F(ForecastLayoutTest, TheDailySalesPanelPrintsBothPassesWithTheirConditionsTotals) {
  title(1, "2024-03-05", "2024-03-05", "'2024-03-05'", "100.10", "10");
  title(2, "2024-03-05", "2024-03-05", "null", "100.10", "10");
  title(3, "2024-03-20", "2024-03-20", "null", "45.35", "10");
  title(4, "2024-03-31", "2024-03-31", "null", "30", "10");
  title(5, "2024-02-10", "2024-02-10", "null", "70", "10");
  // A settled title of a condition that is no revenue ("Permuta").
  title(6, "2024-03-25", "2024-03-25", "'2024-03-25'", "12.50", "5");
  exec("update contarec set pedido=900 where codigo in (1, 2)");
  // Gives titles 3 to 6 the orders 902 to 905, one each, so an order number identifies its title
  // in the checks below.
  exec("update contarec set pedido=899 + codigo where codigo > 2");
  exec("update contarec set condpagto=2 where codigo in (4, 6)");
  conexao.IB_TVKTAB.commitRetaining();
  shown.clear();
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Vendasdirias1")->userClick());
    // Only the start of the period is set; the end of 31/03/2024 seen in the title below is the
    // panel's own.
    w.dailySales->previni.setDate(makeDate(2024, 3, 1));
    ASSERT_TRUE(w.dailySales->BitBtn26.userClick());
  });
  // Both passes are indexed below, so the test stops here unless exactly two previews came up.
  ASSERT_EQ(shown.size(), 2u);
  // Left open at the end: the checks append 'S' for the conditions that are revenue or 'N' for
  // those that are not.
  const std::string march = "select c.valor from contarec c join condpagto p on p.codigo=c.condpagto where "
                            "c.emissao between '2024-03-01' and '2024-03-31' and p.receita=";
  EXPECT_EQ(texts(shown[0], "pedido"), (Texts{"900", "900", "902"})) << "one line per title";
  EXPECT_EQ(texts(shown[0], "emissao"), (Texts{"05/03/2024", "05/03/2024", "20/03/2024"})) << "each line's emission";
  EXPECT_EQ(texts(shown[0], "totvda"), Texts{sqlSum(march + "'S'", "valor", financial::kMoney)});
  EXPECT_EQ(texts(shown[0], "totrec"), Texts{"100,10"});
  const char* const balance = "##,###,##0.00;-##,###,##0.00;0.00";
  // Condition 1 without any date limit, so the February title of 70 is counted along with the
  // March ones.
  EXPECT_EQ(texts(shown[0], "vdaano"), Texts{sqlSum("select valor from contarec where condpagto=1", "valor", balance)});
  const Texts title = texts(shown[0], "titvdadiaria");
  ASSERT_EQ(title.size(), 1u);
  // rfind with position 0 matches only at the very start, so text may follow the period without
  // failing the check.
  EXPECT_EQ(title[0].rfind("Relação das vendas diárias no período de 01/03/2024 a 31/03/2024", 0), 0u);
  // The sales without billing: no revenue, nothing received even when
  // settled, all on credit, no balance.
  EXPECT_EQ(texts(shown[1], "pedido"), (Texts{"903", "905"}));
  EXPECT_EQ(texts(shown[1], "totvda"), Texts{"0,00"});
  EXPECT_EQ(texts(shown[1], "totrec"), Texts{"0,00"});
  // 30 + 12.50: the settled title 6 is counted as on credit here as well.
  EXPECT_EQ(texts(shown[1], "totprazo"), Texts{sqlSum(march + "'N'", "valor", financial::kMoney)});
  EXPECT_TRUE(texts(shown[1], "vdaano").empty());
}

// The menu items print at once, without a panel, and take their period from the fixed clock: from
// 01/03 for the analytic one and from 31/01 for the synthetic one, both up to 31/03/2024.
TEST_F(ForecastLayoutTest, NetBillingFromTheMenuTotalsTheDatabaseSumsOfItsPeriod) {
  // Settlement date, description, credit, debit.
  const std::tuple<const char*, const char*, const char*, const char*> entries[] = {
      {"2024-03-31", "Vendas", "100.25", "0"}, {"2024-03-01", "Aluguel", "0", "40"},
      {"2024-02-29", "Vendas", "7", "0"},      {"2024-01-31", "Luz", "0", "12.5"},
      {"2024-01-30", "Vendas", "1000", "0"},   {"2024-04-01", "Vendas", "500", "0"}};
  // Numbers the entries as they are inserted, starting at 1.
  int code = 1;
  for (const auto& [baixa, description, credit, debit] : entries)
    exec("insert into caixa (codigo, baixa, descricao, credito, debito) values (:c, :b, :d, " + std::string(credit) +
             ", " + debit + ")",
         {{"c", std::int64_t{code++}}, {"b", std::string(baixa)}, {"d", std::string(description)}});
  conexao.IB_TVKTAB.commitRetaining();
  // The entries sit on the edges of the periods: 31/01, 01/03 and 31/03 must count, while 30/01
  // and 01/04, with their large amounts, must not. The synthetic report prints totals only, hence
  // its empty list of descriptions.
  struct Case {
    const char* item;
    const char* from;
    Texts descriptions;
  } const cases[] = {{"Analtico2", "2024-03-01", {"Aluguel", "Vendas"}}, {"Sinttico2", "2024-01-31", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    shown.clear();
    use([&](TFormrelatorios& w) { ASSERT_TRUE(w.item(c.item)->userClick()); });
    ASSERT_EQ(shown.size(), 1u);
    // between includes both end dates, matching what the reports must cover. For the synthetic one
    // this gives credits of 107,25 and debits of 52,50.
    const std::string period = "select * from caixa where baixa between '" + std::string(c.from) + "' and '2024-03-31'";
    EXPECT_EQ(texts(shown[0], "descricao"), c.descriptions);
    EXPECT_EQ(texts(shown[0], "creditototal"), Texts{sqlSum(period, "credito", financial::kMoney)});
    EXPECT_EQ(texts(shown[0], "debitototal"), Texts{sqlSum(period, "debito", financial::kMoney)});
  }
}

}  // namespace
}  // namespace lumenar::reports::test
