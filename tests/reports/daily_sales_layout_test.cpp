// The daily sales and net billing print from their menu items on the real
// layouts (today fixed at 31/03/2024): the printed totals equal independent
// sums of the database.
#include "platform/report/preview/preview.h"
#include "reports/financial/financial.h"
#include "reports/panels/daily_sales.h"
#include "tests/reports/page_texts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {
namespace {

using Texts = std::vector<std::string>;

// Captures what the sales and billing reports would print and checks it against sums asked of the
// same database. Each test seeds its rows, commits them and clicks through the report form inside
// use(). Every preview that opens is met by a modal handler that keeps its page model and closes
// it. The tests then read the kept pages by item name and compare them with sum().
class DailySalesLayoutTest : public ReportsTest {
 protected:
  // One model per preview, in opening order. It grows until cleared, so a test that runs several
  // reports empties it between runs.
  std::vector<report::PageModel> shown;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    // The model is stored before the form closes, so the tests need no open preview. The reference
    // cast throws if a form of another type arrives.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }
  // Formats the database's answer with a report mask, so that it can be compared as text with a
  // printed item. A sum over no rows is null in SQL and becomes zero here.
  std::string sum(const std::string& sql, const char* mask = financial::kMoney) {
    const db::Value v = db::selectValue(conexao.IB_TVKTAB, sql);
    return financial::masked(mask, db::isNull(v) ? Decimal() : financial::money(v));
  }
};

TEST_F(DailySalesLayoutTest, BothPassesPrintTheirConditionsTotals) {
  // Code, order, condition, emission, settled, value.
  const std::tuple<int, int, int, const char*, const char*, const char*> titles[] = {
      {1, 900, 1, "2024-03-05", "'2024-03-05'", "100.10"}, {2, 900, 1, "2024-03-05", "null", "100.10"},
      {3, 901, 1, "2024-03-20", "null", "45.35"},          {4, 902, 2, "2024-03-21", "null", "30"},
      {5, 903, 1, "2024-02-10", "null", "70"}};
  // The settlement and the value are spliced in as SQL text, which lets the first be either a
  // quoted date or the keyword null. The due date repeats the emission, since :d is used twice.
  for (const auto& [code, order, condition, emission, baixa, valor] : titles)
    exec("insert into contarec (codigo, pedido, codcli, condpagto, vendedor, grupocta, ctagrupo, subctagpo, "
         "bancocart, cartbanco, empresa, emissao, vencto, baixa, valor, custo) values (:c, :p, 100, :cp, 2, 1, 1, 1, 3, "
         "2, 1, :d, :d, " + std::string(baixa) + ", " + valor + ", 10)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"cp", std::int64_t{condition}},
          {"d", std::string(emission)}});
  conexao.IB_TVKTAB.commitRetaining();
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Vendasdirias1")->userClick());
    // Only the start is set; the end expected in the title, 31/03/2024, is the fixed today.
    w.dailySales->previni.setDate(makeDate(2024, 3, 1));
    ASSERT_TRUE(w.dailySales->BitBtn26.userClick());
  });
  // An assertion inside the lambda leaves only the lambda, so this check is what keeps the
  // indexing below from running on too few pages.
  ASSERT_EQ(shown.size(), 2u);
  const std::string march = " from contarec c join condpagto p on p.codigo=c.condpagto where c.emissao "
                            "between '2024-03-01' and '2024-03-31' and p.receita=";
  EXPECT_EQ(pageTexts(shown[0], "pedido"), (Texts{"900", "900", "901"})) << "one line per title";
  EXPECT_EQ(pageTexts(shown[0], "totvda"), Texts{sum("select sum(c.valor)" + march + "'S'")});
  // Title 1 is the only settled one of March, hence 100.10 out of the 245.55 sold under condition
  // 1.
  EXPECT_EQ(pageTexts(shown[0], "totrec"), Texts{"100,10"});
  // This sum has no period: the February title counts too, so the five titles bring it to 315.55.
  EXPECT_EQ(pageTexts(shown[0], "vdaano"),
            Texts{sum("select sum(valor) from contarec where condpagto=1", "##,###,##0.00;-##,###,##0.00;0.00")});
  ASSERT_EQ(pageTexts(shown[0], "titvdadiaria").size(), 1u);
  // A search from the end limited to position 0 is a prefix test; whatever follows the period is
  // left open.
  EXPECT_EQ(pageTexts(shown[0], "titvdadiaria")[0].rfind("Relação das vendas diárias no período de 01/03/2024 a "
                                                          "31/03/2024", 0), 0u);
  // The sales without billing: no revenue, all on credit, no balance.
  EXPECT_EQ(pageTexts(shown[1], "pedido"), Texts{"902"});
  EXPECT_EQ(pageTexts(shown[1], "totvda"), Texts{"0,00"});
  EXPECT_EQ(pageTexts(shown[1], "totprazo"), Texts{sum("select sum(c.valor)" + march + "'N'")});
  EXPECT_TRUE(pageTexts(shown[1], "vdaano").empty());
}

TEST_F(DailySalesLayoutTest, NetBillingTotalsAreTheDatabaseSumsOfItsPeriod) {
  // Settlement date, description, credit, debit.
  const std::tuple<const char*, const char*, const char*, const char*> entries[] = {
      {"2024-03-31", "Vendas", "100.25", "0"}, {"2024-03-01", "Aluguel", "0", "40"},
      {"2024-02-29", "Vendas", "7", "0"},      {"2024-01-31", "Luz", "0", "12.5"},
      {"2024-01-30", "Vendas", "1000", "0"},   {"2024-04-01", "Vendas", "500", "0"}};
  int code = 1;
  for (const auto& [baixa, description, credit, debit] : entries)
    exec("insert into caixa (codigo, baixa, descricao, credito, debito) values (:c, :b, :d, " + std::string(credit) +
             ", " + debit + ")",
         {{"c", std::int64_t{code++}}, {"b", std::string(baixa)}, {"d", std::string(description)}});
  conexao.IB_TVKTAB.commitRetaining();
  // The item's period starts at from and ends today. An empty description list means that the
  // sheet prints totals without detail lines.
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
    // Both ends count. From 01/03 the entries give 100.25 credit and 40 debit; from 31/01 they
    // give 107.25 and 52.50. The entries of 30/01 and 01/04 lie one day outside.
    const std::string period =
        " from caixa where baixa between '" + std::string(c.from) + "' and '2024-03-31'";
    EXPECT_EQ(pageTexts(shown[0], "descricao"), c.descriptions);
    EXPECT_EQ(pageTexts(shown[0], "creditototal"), Texts{sum("select sum(credito)" + period)});
    EXPECT_EQ(pageTexts(shown[0], "debitototal"), Texts{sum("select sum(debito)" + period)});
  }
}

}  // namespace
}  // namespace lumenar::reports::test
