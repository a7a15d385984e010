// The potential clients' ranking and the cancelled quotes' statistics laid
// out over rows the tests write, as the panels' statements give them, with
// reviewed page texts; counts checked against the rows' own statement.
#include "reports/adm/orccancela.h"
#include "reports/adm/potenciais.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace rankings {

using T = AdmLayoutsTest;

// The rows carry no order by, so the test's positions 1 to 4 rest on the order written here.
// Change the order and the expected positions, values and quantities no longer line up.
std::string clients() {
  // Builds one row's select list, each value followed by its column name. The names are the
  // contract with the layout; amounts are passed as text so that they enter the statement exactly
  // as written.
  const auto row = [](const char* codigo, const char* nome, const char* fantasia, const char* valor, const char* qtde) {
    return T::i(codigo) + " CODIGO, " + T::s(nome) + " NOME, " + T::s(fantasia) + " FANTASIA, " + T::n(valor) +
           " VALORTOTAL, " + T::n(qtde) + " QTDETOTAL";
  };
  // Values fall from 1234.5 through 60 and 0 to -20, as a ranking would give them, while the codes
  // run 100, 104, 102, 103, so a position cannot be mistaken for a code order. The zero and the
  // negative row check that such clients still print and still take a position.
  return T::rows({row("100", "Cliente D'Avila", "D'Avila Atacados", "1234.5", "14.5"),
                  row("104", "Ana Igual", "", "60", "2"), row("102", "Beatriz Idle", "", "0", "0"),
                  row("103", "Zeca Devolve", "", "-20", "-2")});
}

// Reasons, dates and codes as the cancelled quotes' statement gives them.
std::string cancellations() {
  // Only what the grouping, sorting and counting depend on is a parameter; client, user, terminal
  // and type are the same in each row.
  const auto row = [](const char* valor, const char* dataos, const char* datacancela, const char* motivo,
                      const char* nmotivo, const char* numorc, const char* vendedor) {
    return T::n(valor) + " VALOR, " + T::d(dataos) + " DATAOS, " + T::d(datacancela) + " DATACANCELA, " +
           T::i(motivo) + " MOTIVO, " + T::s(nmotivo) + " NMOTIVO, " + T::i(numorc) + " NUMORC, " + T::i("100") +
           " CODCLIENTE, " + T::i(vendedor) + " CODVENDE, " + T::i("1") + " USUARIO, " + T::s("01-Caixa") +
           " TERMINAL, " + T::s("Orc.Venda") + " TIPO";
  };
  // Two of the four quotes have reason 71, one has 72 and one 79. By value reason 71 would hold
  // 120 of 180,50, about 66 %, so the expected 50,00 % can only come from counting quotes. Reason
  // 79 carries its own code as its name.
  return T::rows({row("100", "2026-10-20", "2026-11-03", "71", "Preço alto", "501", "2"),
                  row("20", "2026-11-02", "2026-11-10", "71", "Preço alto", "503", "2"),
                  row("50.5", "2026-11-01", "2026-11-03", "72", "Desistência", "502", "4"),
                  row("10", "2026-11-05", "2026-11-12", "79", "79", "504", "4")});
}

TEST_F(AdmLayoutsTest, PotentialClientsRankWithTheirPositionAndSecondTitleLine) {
  PotenciaisRequest request;
  request.rows.sql = clients();
  request.title = "Clientes potenciais de Casa Bela Vista";
  request.subtitle = "01/11/2026 a 30/11/2026 Grupo: Grupo 1";
  const report::PageModel m = shown([this](const PotenciaisRequest& r) { adm::previewPotenciais(session, r); }, request);
  matchesReference(m, "potenciais");
  // The rows have no position column, so these numbers come from the layout's own count of the
  // rows it prints.
  EXPECT_EQ(m.texts("bdpotenciais", "pos"), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(m.texts("bdpotenciais", "valortotal"), (Strings{"1.234,50", "60,00", "0,00", "-20,00"}));
  // Quantities drop trailing zeros (14.5 prints "14,5", 2 prints "2"), whereas the values above
  // keep two decimals.
  EXPECT_EQ(m.texts("bdpotenciais", "qtdetotal"), (Strings{"14,5", "2", "0", "-2"}));
}

// Each run starts the positions from 1.
TEST_F(AdmLayoutsTest, PotentialClientsCountPositionsFromOneInEachRun) {
  PotenciaisRequest request;
  request.rows.sql = clients();
  previews.clear();
  // Both runs share one session: a counter left over from the first would number the second run's
  // rows 5 to 8.
  for (int run = 0; run < 2; ++run) adm::previewPotenciais(session, request);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[1].texts("bdpotenciais", "pos"), (Strings{"1", "2", "3", "4"}));
  // The request sets no title here, so this is the one that prints by default.
  EXPECT_EQ(pageTexts(previews[1], "titulo"), Strings{"Clientes potenciais"});
}

TEST_F(AdmLayoutsTest, CancelledQuotesByReasonAnalyticAndSynthetic) {
  OrccancelaRequest request;
  // The rows are wrapped so that the order by can use their column names. MOTIVO comes first
  // because it is the group field: the rows of one reason must stand together to make one group.
  request.rows.sql = "select * from (" + cancellations() + ") order by MOTIVO, CODVENDE, DATACANCELA";
  request.subtitle = "Período: 01/11/2026 a 30/11/2026  Agrupamento: Motivo do cancelamento";
  request.groupField = "MOTIVO";
  request.captionField = "NMOTIVO";
  request.analytic = true;
  const auto preview = [this](const OrccancelaRequest& r) { adm::previewOrccancela(session, r); };
  const report::PageModel analytic = shown(preview, request);
  matchesReference(analytic, "orccancela");
  // Only this flag changes between the two prints, so whatever differs between them comes from the
  // mode and not from the rows.
  request.analytic = false;
  const report::PageModel synthetic = shown(preview, request);
  matchesReference(synthetic, "orccancela-sintetico");
  // The database counts the same rows by reason, giving 2, 1 and 1, in the order in which the
  // groups print.
  Strings counts;
  for (const auto& row : {value("select count(*) from (" + cancellations() + ") where MOTIVO=71"),
                          value("select count(*) from (" + cancellations() + ") where MOTIVO=72"),
                          value("select count(*) from (" + cancellations() + ") where MOTIVO=79")})
    counts.push_back(db::toText(row));
  for (const report::PageModel* m : {&analytic, &synthetic}) {
    EXPECT_EQ(m->texts("bdtotcancela", "totgrupo"), counts);
    // Each share is the group's count over all the quotes: 2 of 4, 1 of 4 and 1 of 4.
    EXPECT_EQ(m->texts("bdtotcancela", "pctgrupo"), (Strings{"50,00 %", "25,00 %", "25,00 %"}));
    EXPECT_EQ(m->texts("bdtotgeral", "totgeral"),
              Strings{db::toText(value("select count(*) from (" + cancellations() + ")"))});
  }
  // The total band names the reason only in the synthetic print, where no quote lines stand above
  // it.
  EXPECT_EQ(analytic.texts("bdtotcancela", "capgrupo"), (Strings{"", "", ""}));
  EXPECT_EQ(synthetic.texts("bdtotcancela", "capgrupo"), (Strings{"Preço alto", "Desistência", "79"}));
  EXPECT_EQ(analytic.texts("bdcancela", "numorc").size(), 4u);
  EXPECT_TRUE(synthetic.texts("bdcancela", "numorc").empty());
}

TEST_F(AdmLayoutsTest, CancelledQuotesOfAnEmptyPeriodPrintOnlyTheGrandTotal) {
  OrccancelaRequest request;
  // The latest cancellation in the rows is 2026-11-12, so this filter leaves a valid statement
  // with no rows.
  request.rows.sql = "select * from (" + cancellations() + ") where DATACANCELA > " + T::d("2026-12-01");
  const report::PageModel m = shown([this](const OrccancelaRequest& r) { adm::previewOrccancela(session, r); }, request);
  EXPECT_TRUE(m.texts("bdtotcancela", "totgrupo").empty());
  // With no row there is no group to total, yet the grand total band must still print, with a
  // count of 0.
  EXPECT_EQ(m.texts("bdtotgeral", "totgeral"), Strings{"0"});
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Estatistica de orçamentos cancelados"});
}

}  // namespace rankings
}  // namespace lumenar::reports::test
