// The cash closing ("Fechar"), its sales per seller (also the receivables
// window's summary) and the comanda adjustments ("Ajustes Cx"), checked on
// the page models the previews showed, on reviewed page texts and on one PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/staff/print_requests.h"
#include "finance/cash_reports/cash_reports.h"
#include "platform/db/database.h"
#include "platform/report/export.h"
#include "tests/finance/cash/closing_fixture.h"
#include "tests/support/reference_file.h"

namespace lumenar::finance::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The page text with the clock's line blanked, so it compares from day to day.
std::string stableText(report::PageModel m) {
  // The model comes in by value, so blanking the text leaves the caller's preview untouched.
  // std::get throws if an item named "emissao" is not a text item, so that element must stay plain
  // text in the layouts.
  for (report::Page& page : m.pages)
    for (report::PageItem& item : page.items)
      if (item.element == "emissao") std::get<report::TextItem>(item.shape).text.clear();
  return report::toPlainText(m);
}

// Compares the blanked text with the reviewed page stored as name.txt in the test data folder. The
// last argument names the actual text "cash-<name>.actual.txt", so each reference needs its own
// name to keep two pages apart.
void matchesReference(const report::PageModel& m, const std::string& name) {
  lumenar::test::expectMatchesReference(stableText(m), fs::path(CASH_TEST_DATA) / (name + ".txt"),
                                        "cash-" + name + ".actual.txt");
}

// One run of the closing: the answers given, then what the page and the shared finance state must
// show. The same balance appears twice, as the heading's text (vlsaldoa, empty when it is not
// carried over) and as the decimal left in vsaldoanterior, which is then 0.00.
struct ClosingCase {
  const char* what;
  bool carryOver;
  const char* terminal;  // empty: all terminals
  bool relacionar;
  const char* vlsaldoa;
  const char* vsaldoanterior;
  const char* listed;
  Strings groupTotals;  // "Caixa" of each bank and portfolio
  const char* totaldb;
};

// The cases share one database, so their order counts: a run with the balance fills the empty
// amounts for good. The totals can be checked by hand. Without the balance, 240 - 60 + 40 = 220.
// The balance of 300 adds 100 to the first group and 200 to the second, giving 340 + 140 + 40 =
// 520, which is 220 + 300.
TEST_F(ClosingTest, FecharClosesThePeriodWithOrWithoutTheBalanceCarriedOver) {
  // The answer No comes first, while an entry still has an empty DEBITO.
  const ClosingCase cases[] = {
      {"no balance, totals only", false, "", false, "", "0.00", "4010 4011 4015 4014 4013", {"240,00", "-60,00", "40,00"},
       "220,00"},
      {"balance, every entry", true, "", true, "Saldo ant. 300,00", "300.00", "4010 4011 4015 4014 4013",
       {"340,00", "140,00", "40,00"}, "520,00"},
      {"one terminal", true, "01-Vendas", true, "Saldo ant. 100,00", "100.00", "4010 4014", {"250,00", "-60,00"}, "190,00"},
      {"a terminal named with an apostrophe", true, "03-D'Avila", false, "Saldo ant. 0,00", "0.00", "4015", {"10,00"},
       "10,00"},
  };
  withDesk([&](TFormcaixa& w) {
    for (const ClosingCase& c : cases) {
      SCOPED_TRACE(c.what);
      period(w, march(1), march(31));
      ASSERT_TRUE(w.BitBtn33.userClick());
      // An empty terminal name skips the selection, so those cases close all terminals. The name
      // "03-D'Avila" shows that an apostrophe in the terminal does not break the filter: it finds
      // entry 4015 and its 10,00.
      if (*c.terminal) { ASSERT_TRUE(w.nterminal.userSelectText(c.terminal)); }
      const auto shown = fechar(w, c.carryOver, c.relacionar);
      // Asserted before shown[0] is read, because a closing that printed nothing would leave the
      // vector empty.
      ASSERT_EQ(shown.size(), 1u) << "without O036 only the closing prints";
      const report::PageModel& m = shown[0];
      EXPECT_EQ(codes(w.qcaixa), c.listed);
      EXPECT_EQ(m.texts("cabecalho", "vlsaldoa"), Strings{c.vlsaldoa});
      EXPECT_EQ(m.texts("cabecalho", "tperi"), Strings{"01/03/2025"});
      const std::string listed = c.listed;
      // The number of expected entry lines comes from the code list, as its spaces plus one: "4010
      // 4014" has one space, so two lines. When the entries are not to be listed the band must not
      // print at all, while the group and grand totals still do.
      EXPECT_EQ(m.printsOf("bdcx").size(), c.relacionar ? std::ranges::count(listed, ' ') + 1u : 0u);
      EXPECT_EQ(m.texts("bdtotgrupo", "totalgrupo"), c.groupTotals);
      EXPECT_EQ(m.texts("bdtotal", "totaldb"), Strings{c.totaldb});
      // Besides printing, the closing leaves its period and opening balance in the shared finance
      // state. They must match the run just made, not the one of the case before.
      EXPECT_EQ(finance.vperiodoini, march(1));
      EXPECT_EQ(finance.vperiodofim, march(31));
      EXPECT_EQ(finance.vsaldoanterior, *Decimal::parse(c.vsaldoanterior));
      // Only the first case answers No, and it runs while the entry with the empty DEBITO is still
      // as the fixture made it. One row still null therefore proves that this answer left the
      // table alone.
      if (!c.carryOver) {
        EXPECT_EQ(count("select count(*) from caixa where debito is null"), 1) << "No writes nothing";
      }
    }
    // Runs after all cases, three of which carried the balance over. By then no entry may have an
    // empty amount on either side.
    EXPECT_EQ(count("select count(*) from caixa where debito is null or credito is null"), 0)
        << "the balance stores 0 in the empty amounts";
  });
}

// Chains two closings to show that no money is lost between periods. March ends at 300 + 280 - 60
// = 520, and April must open with exactly that amount. April's own entries add 25, so it ends at
// 545.
TEST_F(ClosingTest, EveryEntryOfAClosingReachesTheNextClosingsBalance) {
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    const auto march31 = fechar(w, true, false);
    ASSERT_EQ(march31.size(), 1u);
    EXPECT_EQ(march31[0].texts("bdtotal", "totaldb"), Strings{"520,00"});
    EXPECT_EQ(march31[0].texts("bdtotal", "tcre"), Strings{"280,00"});
    EXPECT_EQ(march31[0].texts("bdtotal", "tdeb"), Strings{"60,00"});
    // The second period starts the day after the first one ends. A gap or an overlap here would
    // change the carried balance and hide what the test is about.
    period(w, makeDate(2025, 4, 1), makeDate(2025, 4, 30));
    const auto april = fechar(w, true, true);
    EXPECT_EQ(april[0].texts("cabecalho", "vlsaldoa"), Strings{"Saldo ant. 520,00"});
    EXPECT_EQ(finance.vsaldoanterior, *Decimal::parse("520.00"));
    EXPECT_EQ(april[0].texts("bdtotal", "totaldb"), Strings{"545,00"});
  });
}

// A second connection changes entry 4011 and does not commit, so the row stays locked while the
// closing wants to store 0 in the empty amounts. The closing must still print, with the same 300
// and 520 as an undisturbed run.
TEST_F(ClosingTest, AnEntryHeldByAnotherTerminalDoesNotStopTheClosing) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update caixa set descricao='Em uso' where codigo=4011");
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    const auto shown = fechar(w, true, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texts("cabecalho", "vlsaldoa"), Strings{"Saldo ant. 300,00"});
    EXPECT_EQ(shown[0].texts("bdtotal", "totaldb"), Strings{"520,00"}) << "the empty debit counts 0";
  });
  // The other connection gives up its change only after the closing is done, so the lock holds for
  // the whole run. The debit is still null afterwards: the report counted it as 0 without storing
  // that 0.
  other.defaultTransaction().rollback();
  EXPECT_EQ(count("select count(*) from caixa where debito is null"), 1) << "nothing half-written";
}

// Each company of a two-company shop closes the cash of the whole shop: the
// entries, their balance and the sales per seller of every company, whether
// the user enters every company (O050) or only his own; the heading is the
// session's company.
TEST_F(ClosingTest, TheClosingCountsEveryCompanysEntriesAndSales) {
  // Spreads the entries over company 1, company 2 and no company at all. A filter on the company
  // would drop rows for either login, and 4015, with a null company, would match neither of them,
  // so the full code list below proves that no such filter applies.
  exec("update caixa set empresa=1");
  exec("update caixa set empresa=2 where codigo in (4001, 4010, 4013)");
  exec("update caixa set empresa=null where codigo=4015");
  exec("update contarec set empresa=2 where codigo=6004");
  conexao.IB_TVKTAB.commitRetaining();
  userFlag036("S");
  struct Case {
    std::int64_t company;
    const char* o050;
    const char* heading;
  } const cases[] = {
      {1, "S", "Casa Teste"}, {1, "N", "Casa Teste"}, {2, "S", "Casa Filial"}, {2, "N", "Casa Filial"}};
  // Four logins, two companies with O050 on and off, must give the same codes and totals. Only the
  // heading may change, and it has to be the same on both reports of a run.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.heading) + " O050 " + c.o050);
    exec("update vendedor set o050=:v where cod=1", {{"v", std::string(c.o050)}});
    // The company and the O050 flag are set before the window opens, so each pass starts a new
    // desk under its own login.
    state.loginCompanyCode = c.company;
    withDesk([&](TFormcaixa& w) {
      period(w, march(1), march(31));
      const auto shown = fechar(w, true, true);
      // With O036 on, one closing gives two previews in a fixed order: shown[0] is the sales per
      // seller and shown[1] the cash closing. The indexes below rely on that order.
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(codes(w.qcomissao), "6002 6001 6003 6004");
      EXPECT_EQ(shown[0].texts("cabecalho", "empnome"), Strings{c.heading});
      EXPECT_EQ(codes(w.qcaixa), "4010 4011 4015 4014 4013");
      EXPECT_EQ(shown[1].texts("cabecalho", "empnome"), Strings{c.heading});
      EXPECT_EQ(shown[1].texts("cabecalho", "vlsaldoa"), Strings{"Saldo ant. 300,00"});
      EXPECT_EQ(shown[1].texts("bdtotal", "totaldb"), Strings{"520,00"});
    });
  }
}

// Prints the same closing twice in one window, because totals that were not reset would double on
// the second pass, 250 becoming 500. By seller, Ana has 100 + 50 and Bruno 30 + 70. By column the
// sums are 130 and 120, and both ways give 250.
TEST_F(ClosingTest, SalesPerSellerPrintForO036AndRepeatTheirTotals) {
  userFlag036("S");
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    for (int print = 0; print < 2; ++print) {
      SCOPED_TRACE(print);
      const auto shown = fechar(w, false, true);
      ASSERT_EQ(shown.size(), 2u) << "the sales per seller, then the closing";
      const report::PageModel& m = shown[0];
      EXPECT_EQ(codes(w.qcomissao), "6002 6001 6003 6004") << "by seller, open titles first";
      EXPECT_EQ(m.texts("cabecalho", "titfechacom"), Strings{"Vendas por representante"});
      EXPECT_EQ(m.texts("bdvendedor", "nome"), (Strings{"Ana", "Bruno"}));
      EXPECT_EQ(m.texts("bdvendedor", "qtdtitulos"), (Strings{"2", "2"}));
      EXPECT_EQ(m.texts("bdvendedor", "vlqtv"), (Strings{"100,00", "30,00"}));
      EXPECT_EQ(m.texts("bdvendedor", "vlptv"), (Strings{"50,00", "70,00"})) << "31/12/1899 is no settlement";
      EXPECT_EQ(m.texts("bdtotal", "vlqt"), Strings{"130,00"});
      EXPECT_EQ(m.texts("bdtotal", "vlpt"), Strings{"120,00"});
      EXPECT_EQ(m.texts("bdtotal", "totgeral"), Strings{"250,00"});
      // The summary shows sellers and totals only. The title lines stay out even though this run
      // asks for every entry to be listed, since that answer concerns the closing report.
      EXPECT_TRUE(m.printsOf("bdtitulo").empty());
      // One pass against the reviewed texts is enough for the layout; the second pass is there for
      // the totals checked above.
      if (print == 0) {
        matchesReference(m, "fechacomissao");
        matchesReference(shown[1], "fechacx");
      }
    }
  });
  // With the flag off the same two answers give a single preview, so the extra report depends on
  // the user's flag and not on the answers.
  userFlag036("N");
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    EXPECT_EQ(fechar(w, false, true).size(), 1u);
  });
}

// Here the caller supplies the title, the SQL and its parameters, and the report must use them as
// given. The query keeps only sellers whose gerente is 1, which leaves Bruno and his 30 + 70 =
// 100.
TEST_F(ClosingTest, TheReceivablesSummaryRunsOnItsOwnQuery) {
  installCashReports(session, finance);
  core::FinanceReportRequest request;
  request.title = "Vendas por representante Supervisor Ana";
  request.sql =
      "SELECT contarec.*,vendedor.nome,condpagto.* FROM contarec,vendedor,condpagto WHERE "
      "contarec.vendedor=vendedor.cod  and vendedor.gerente=:vgerente and contarec.condpagto=condpagto.codigo "
      "and condpagto.receita='S'  and contarec.emissao>=:peri and contarec.emissao<=:perf ORDER BY "
      "contarec.vendedor,contarec.baixa";
  request.params = {{"vgerente", std::int64_t{1}}, {"peri", march(1)}, {"perf", march(31)}};
  // No closing has run yet in this test to leave a period in the finance state, so the test sets
  // it by hand to the same dates as the request's parameters.
  finance.vperiodoini = march(1);
  finance.vperiodofim = march(31);
  for (int print = 0; print < 2; ++print) {
    session.reports.fechacomissao(request);
    // The previews are not cleared between passes, so the count grows by one each time and back()
    // is the newest page. Printing twice again guards against totals that add up over runs.
    ASSERT_EQ(previews.size(), static_cast<std::size_t>(print + 1));
    const report::PageModel& m = previews.back();
    EXPECT_EQ(m.texts("cabecalho", "titfechacom"), Strings{"Vendas por representante Supervisor Ana"});
    EXPECT_EQ(m.texts("cabecalho", "tperf1"), Strings{"31/03/2025"});
    EXPECT_EQ(m.texts("bdvendedor", "nome"), Strings{"Bruno"});
    EXPECT_EQ(m.texts("bdtotal", "totgeral"), Strings{"100,00"}) << print;
    EXPECT_EQ(m.texts("bdtotal", "vlpt"), Strings{"70,00"}) << print;
  }
  // A closing made after the summary must go back to its own query. If the request's SQL or its
  // gerente parameter stayed behind, Ana would be missing from the list.
  userFlag036("S");
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    const auto shown = fechar(w, false, false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].texts("bdvendedor", "nome"), (Strings{"Ana", "Bruno"})) << "the closing lists every seller";
  });
}

// The period's occurrences of every type come in, grouped by type: the
// comanda's inclusions ("Cxi") and deletions ("Cxe") among the staff's ("Oco")
// and the clients' ("Cli") notes.
TEST_F(ClosingTest, AjustesListsThePeriodsOccurrencesOfEveryTypeOneLinePerItem) {
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    previews.clear();
    ASSERT_TRUE(w.btnajustes.userClick());
    ASSERT_EQ(previews.size(), 1u);
    const report::PageModel& m = previews[0];
    // Five occurrences come in, but only four headings and four item totals print, so the two that
    // share a type and an item fall on one line.
    EXPECT_EQ(codes(w.ajuste), "7006 7003 7001 7002 7005") << "every type of the period, April's left out";
    EXPECT_EQ(m.texts("cabecalho", "titajuste"), Strings{"Itens Ajustados no Caixa em 01/03/2025 a 31/03/2025"});
    // One of the four type groups reads "Excluídos", the second, whose item is "Areia fina". The
    // staff's and clients' notes take the same "Incluídos" heading as the comanda's inclusions.
    EXPECT_EQ(m.texts("bdtipo", "ltipo"),
              (Strings{"Itens Incluídos", "Itens Excluídos", "Itens Incluídos", "Itens Incluídos"}));
    // The two detail bands print nothing, so each item appears only through its total band,
    // checked next.
    EXPECT_TRUE(m.printsOf("bdajuste01").empty());
    EXPECT_TRUE(m.printsOf("bdajuste02").empty());
    EXPECT_EQ(m.texts("bdtotitem", "tnome"), (Strings{"Cliente ligou", "Areia fina", "Cimento CP II", "Advertência"}));
    matchesReference(m, "ajustes");
  });
}

TEST_F(ClosingTest, TheClosingRendersToAPdfWhoseTextReadsBack) {
  withDesk([&](TFormcaixa& w) {
    period(w, march(1), march(31));
    const auto shown = fechar(w, true, true);
    ASSERT_EQ(shown.size(), 1u);
    const fs::path pdf = lumenar::test::scratchFile("cash-fechacx.pdf");
    report::preview::saveReport(shown[0], pdf.string(), "Fechamento do caixa");
    const fs::path txt = lumenar::test::scratchFile("cash-fechacx.pdf.txt");
    // Needs the pdftotext program on the machine that runs the tests: a missing tool gives a
    // non-zero status and fails here. The quotes keep paths with spaces in one piece.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    const std::string text = lumenar::test::readFile(txt);
    // Looks for fragments and not for whole lines, as the spacing of the extracted text depends on
    // the tool. "Lançamento 4010" checks both an entry line, printed because every entry was asked
    // for, and an accented letter that survives the PDF.
    for (const char* expected : {"Fechamento do caixa", "Saldo ant. 300,00", "Total Bco/Cart", "Total Geral",
                                 "Lançamento 4010", "Banco Dois", "520,00"})
      EXPECT_NE(text.find(expected), std::string::npos) << expected;
  });
}

}  // namespace
}  // namespace lumenar::finance::test
