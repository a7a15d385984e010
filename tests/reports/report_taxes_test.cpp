// The PIS/Cofins, cash-flow, seller-accumulation and quote-tax panels: the
// code list and the company narrow the invoiced lines; the cash flow's sums
// equal independent sums per month and refuses a year that is not four
// digits; only staff with option 53 are listed; return lines lower a quote.
#include <cstdio>
#include <map>
#include <tuple>

#include "reports/panels/cash_flow.h"
#include "reports/panels/filters.h"
#include "reports/panels/pis_cofins.h"
#include "reports/panels/quote_taxes.h"
#include "reports/panels/seller_totals.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// Shared base for the panels' tests. A test sets up a panel as a user would, clicks its print
// button and then inspects the entry left in runs: its queries, captions, options and band
// heights. The queries are executed here through fetch, so the rows can be compared with sums
// worked out separately.
class ReportTaxesTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Must follow the base SetUp, which prepares what the recording works on. A layout missing
    // from this list would leave no entry in runs for the tests to read.
    recordLayouts({"relpis", "Fluxocaixa", "acumulavend", "impostoorc"});
  }
  // Runs a query the way the layout would and gives its rows, column by name.
  std::vector<std::map<std::string, std::string>> fetch(const LayoutQuery& lq) { return ReportsTest::fetch(lq.sql, lq.params); }
};

class PisCofinsTest : public ReportTaxesTest {
 protected:
  void SetUp() override {
    ReportTaxesTest::SetUp();
    // The two digits that open each name are what the panel's code list selects by. Each code from
    // 71 to 74 serves both as the situation and as the one product that uses it, so a list of
    // products stands for a list of situations.
    const std::pair<int, const char*> situations[] = {
        {71, "06 - Alíquota zero"}, {72, "07 - Isenta"}, {73, "01 - Tributável"}, {74, "09 - Suspensão"}};
    for (const auto& [code, name] : situations) {
      exec("insert into cancelamotivo (codigo, tipo, nome) values (:c, 'Pis', :n)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}});
      exec("insert into produtos (codigo, nome, codfabrica, codstpis) values (:c, :n, 'F', :c)",
           {{"c", std::int64_t{code}}, {"n", "Produto " + std::to_string(code)}});
    }
    // Line, product, invoice, company, PIS value.
    const std::tuple<int, int, int, int, const char*> lines[] = {
        {1, 71, 10, 1, "1.10"}, {2, 72, 11, 1, "2.00"}, {3, 73, 12, 1, "3.00"},
        {4, 74, 0, 1, "4.00"},  {5, 71, 13, 2, "5.00"}, {6, 72, 14, 1, "0.25"}};
    for (const auto& [code, product, nota, company, pisv] : lines)
      exec("insert into itenspedido (codigo, produto, datavenda, pisb, cofinsb, pisv, cofinsv, pedido, nota, empresa) "
           "values (:c, :p, '2024-03-05', 100, 100, " + std::string(pisv) + ", 7.6, 50, :n, :e)",
           {{"c", std::int64_t{code}}, {"p", std::int64_t{product}}, {"n", std::int64_t{nota}},
            {"e", std::int64_t{company}}});
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(PisCofinsTest, TheCodeListAndTheCompanyNarrowTheInvoicedLines) {
  // The lists cover the panel's default, a blank entry before a valid one, an entry holding a
  // quote, and no list at all. The blank and the quoted entries match nothing, leaving only 07. An
  // empty list does not narrow, so all four situations are admitted.
  struct Case {
    const char* codes;
    bool analytic;
    const char* products;  // the codstpis kept, for the independent sum
  } const cases[] = {{"06-07-08-09", false, "71,72,74"},
                     {"  -07", true, "72"},
                     {"0'-07", false, "72"},
                     {"", true, "71,72,73,74"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.codes + "\"");
    // Keeps the count below at one run for each case.
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("otalizaodePISCofins1")->userClick());
      PisCofinsPanel& p = *w.pisCofins;
      // The default can only be seen before setText replaces it, so the first case checks it. The
      // address comparison works because c refers to the array element itself.
      if (&c == &cases[0]) {
        EXPECT_EQ(p.vcodigos.text(), "06-07-08-09");
      }
      p.pisini.setDate(makeDate(2024, 3, 1));
      p.pisfin.setDate(makeDate(2024, 3, 31));
      p.vcodigos.setText(c.codes);
      p.pisanali.setChecked(c.analytic);
      ASSERT_TRUE(p.BitBtn71.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    const LayoutRun& run = runs[0];
    // Adding up per product makes the detailed and the summarised runs comparable with the same
    // expected map, whatever rows the query returns.
    std::map<std::string, Decimal> byProduct;
    for (const auto& row : fetch(*run.query("qpis")))
      byProduct[row.at("PRODUTO")] += Decimal::parse(row.at("PISV")).value();
    std::map<std::string, Decimal> expected;
    db::Query q(conexao.IB_TVKTAB, "independent");
    // States company and invoice conditions directly and names products instead of situation
    // codes. Product 74 has only an uninvoiced line, so it appears in neither map even where its
    // situation is selected.
    q.setSql(std::string("select produto, sum(pisv) s from itenspedido where empresa=1 and nota>0 and produto in (") +
             c.products + ") group by produto");
    q.open();
    for (q.first(); !q.eof(); q.next()) expected[q.fieldByName("PRODUTO").asString()] = q.fieldByName("S").asDecimal();
    EXPECT_EQ(byProduct, expected);
    // Grouping by line code puts each line in a group of its own for the detailed list, while
    // grouping by product merges them. Exactly one of the two bands below has a height, and the
    // other is collapsed to 0.
    EXPECT_EQ(run.groupFields.at("gpopis"), c.analytic ? "Codigo" : "Produto");
    EXPECT_EQ(run.bandHeights.at("pis02"), c.analytic ? 14 : 0);
    EXPECT_EQ(run.bandHeights.at("pis03"), c.analytic ? 0 : 14);
    // The test never picks a company, so the name in the caption is the one the panel opens with.
    EXPECT_EQ(run.captions.at("titpiscofins"), "Casa Bela Vista 01/03/2024 a 31/03/2024");
  }
}

TEST_F(PisCofinsTest, WithoutACompanyNothingRuns) {
  // The expectation has to be registered before the click, because the message appears while the
  // click is being handled.
  dialogs.expectMessage("Escolha a empresa");
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("otalizaodePISCofins1")->userClick());
    // An empty key stands for no company chosen. It replaces the company the panel selects on
    // opening.
    w.pisCofins->dbpisemp.setKeyValue(db::Value{});
    ASSERT_TRUE(w.pisCofins->BitBtn71.userClick());
  });
  EXPECT_TRUE(runs.empty());
}

// Titles for both sides of the cash flow, with one of each trap: a title of another year, a
// receipt whose condition is no revenue, and titles of a second company.
class CashFlowTest : public ReportTaxesTest {
 protected:
  void SetUp() override {
    ReportTaxesTest::SetUp();
    // Titles: table, account triple, company, emission, value, condition (2 is no revenue).
    const std::tuple<const char*, int, int, const char*, const char*, int> titles[] = {
        {"contarec", 1, 1, "2024-01-10", "100", 1}, {"contarec", 1, 2, "2024-01-20", "50", 2},
        {"contarec", 1, 1, "2024-03-05", "70", 1},  {"contarec", 2, 2, "2024-12-31", "30", 1},
        {"contarec", 1, 1, "2023-12-31", "999", 1}, {"contarec", 1, 2, "2024-05-05", "40", 1},
        {"contapag", 1, 1, "2024-02-10", "80", 1},  {"contapag", 2, 1, "2024-02-11", "20", 2},
        {"contapag", 1, 2, "2024-07-01", "15", 1},  {"contapag", 2, 1, "2024-03-01", "5", 1}};
    // One counter numbers both tables, giving 1 to 6 to the receipts and 7 to 10 to the payments.
    // Titles added by a test need codes beyond these.
    int code = 1;
    // The triple's number is used for both the group and the account, with sub-account 1. The same
    // date serves as emission and due date, so these titles cannot tell which of the two the
    // report reads.
    for (const auto& [table, triple, company, date, value, condition] : titles)
      exec(std::string("insert into ") + table + " (codigo, codcli, valor, emissao, vencto, condpagto, empresa, "
           "grupocta, ctagrupo, subctagpo) values (:c, 200, " + value + ", :d, :d, :cp, :e, :t, :t, 1)",
           {{"c", std::int64_t{code++}}, {"d", std::string(date)}, {"cp", std::int64_t{condition}},
            {"e", std::int64_t{company}}, {"t", std::int64_t{triple}}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Every month's and the year's sum of a run equals an independent sum.
  void checkSums(const LayoutQuery& q, bool expenses, const std::string& company) {
    // The company argument is a piece of SQL added to the where clause, empty for all companies.
    // Only rows the run returned are checked, so the caller must also check the number of rows to
    // notice a missing one.
    const std::string table = expenses ? "contapag" : "contarec";
    for (const auto& row : fetch(q)) {
      const db::NamedValues triple{{"g", row.at("GRUPOCTA")}, {"c", row.at("CTAGRUPO")}, {"s", row.at("SUBCTAGPO")}};
      // Only receipts are limited to conditions marked as revenue. The payment of 20 with
      // condition 2 counts, while the receipt of 50 with the same condition does not.
      const std::string base = "select coalesce(sum(t.valor), 0) from " + table + " t join condpagto cp on "
                               "cp.codigo=t.condpagto where t.grupocta=:g and t.ctagrupo=:c and t.subctagpo=:s and "
                               "extract(year from t.emissao)=2024" + (expenses ? "" : " and cp.receita='S'") + company;
      for (int m = 1; m <= 12; ++m) {
        char name[8];
        std::snprintf(name, sizeof name, "MES%02d", m);
        const db::Value month = value(base + " and extract(month from t.emissao)=" + std::to_string(m), triple);
        // Text that cannot be read as a number becomes −1, which no sum of these positive titles
        // can equal, so the comparison fails instead of passing by chance.
        EXPECT_EQ(Decimal::parse(row.at(name)).value_or(Decimal::fromInt(-1)), db::toDecimal(month, 2))
            << name << " of " << row.at("GRUPOCTA");
      }
      EXPECT_EQ(Decimal::parse(row.at("TOTALFLX")).value_or(Decimal::fromInt(-1)), db::toDecimal(value(base, triple), 2));
    }
  }
};

TEST_F(CashFlowTest, RevenuesThenExpensesEqualIndependentSums) {
  for (bool byCompany : {false, true}) {
    SCOPED_TRACE(byCompany ? "company 1" : "all companies");
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Fluxodecaixa1")->userClick());
      CashFlowPanel& p = *w.cashFlow;
      // The panel opens on the current year with no company. Leaving the company blank is what the
      // first pass relies on to cover all of them.
      EXPECT_EQ(p.anobase.text(), std::to_string(static_cast<int>(today().year())));
      EXPECT_EQ(shownText(p.flxempresa), "");
      p.anobase.setText("2024");
      if (byCompany) {
        ASSERT_TRUE(p.flxempresa.userSelectText("Casa Bela Vista"));
      }
      ASSERT_TRUE(p.BitBtn73.userClick());
    });
    // One click prints twice, receipts first. The indexes 0 and 1 used below depend on that order.
    ASSERT_EQ(layoutsRun(), (std::vector<std::string>{"Fluxocaixa", "Fluxocaixa"}));
    EXPECT_EQ(runs[0].captions.at("titfluxo"), "Planilha de Receitas do ano de 2024  Realizado");
    EXPECT_EQ(runs[1].captions.at("titfluxo"), "Planilha de Despesas do ano de 2024  Realizado");
    EXPECT_FALSE(runs[0].visible.at("flxtt"));
    EXPECT_TRUE(runs[1].visible.at("flx12"));
    // The t alias must match the one checkSums gives the title table.
    const std::string company = byCompany ? " and t.empresa=1" : "";
    EXPECT_EQ(runs[0].options.at("fluxo"), "Receitas");
    EXPECT_EQ(runs[1].options.at("fluxo"), "Despesas");
    checkSums(*runs[0].query("qfluxo"), false, company);
    checkSums(*runs[1].query("qfluxo"), true, company);
    // The only 2024 receipt of account group 2 belongs to company 2, so filtering by company 1
    // drops that row. Both payment groups have titles of company 1 and stay.
    EXPECT_EQ(rows(*runs[0].query("qfluxo")), byCompany ? 1 : 2);
    EXPECT_EQ(rows(*runs[1].query("qfluxo")), 2);
  }
}

// Titles without a cost centre, nature or application, or with a code whose
// row is gone, are listed under "Sem classificação": the months and the year
// add up to the year's titles.
TEST_F(CashFlowTest, TitlesWithoutAClassificationAreListedSoTheTotalsAreTheYearsTitles) {
  // The classification columns are left out, so this title has no code at any of the three levels.
  exec(
      "insert into contarec (codigo, codcli, valor, emissao, vencto, condpagto, empresa) "
      "values (20, 200, 1395.90, '2024-11-10', '2024-11-10', 1, 1)");
  // Account 9 has no row of its own, so only the middle level loses its name while the group and
  // sub-account keep theirs.
  exec(
      "insert into contarec (codigo, codcli, valor, emissao, vencto, condpagto, empresa, grupocta, ctagrupo, "
      "subctagpo) values (21, 200, 10, '2024-11-12', '2024-11-12', 1, 1, 1, 9, 1)");
  // Zeros stand for no classification here, unlike the omitted columns of title 20. Condition 2
  // adds a check that payments ignore the revenue mark.
  exec(
      "insert into contapag (codigo, codcli, valor, emissao, vencto, condpagto, empresa, grupocta, ctagrupo, "
      "subctagpo) "
      "values (22, 200, 25, '2024-11-15', '2024-11-15', 2, 1, 0, 0, 0)");
  conexao.IB_TVKTAB.commitRetaining();
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Fluxodecaixa1")->userClick());
    w.cashFlow->anobase.setText("2024");
    ASSERT_TRUE(w.cashFlow->BitBtn73.userClick());
  });
  ASSERT_EQ(runs.size(), 2u);
  // The order of the lines is part of the check: unclassified entries come after the named ones.
  // The 210 is 100 + 70 + 40, without the 50 that is no revenue and the 999 of 2023.
  struct Pass {
    const char* table;
    const char* condition;
    std::vector<std::string> lines;  // group / nature / application: total as read
  } const passes[] = {
      {"contarec",
       " join condpagto cp on cp.codigo=t.condpagto and cp.receita='S'",
       {"grupocta 1/contagpo 1/contasub 1: 210", "grupocta 1/Sem classificação/contasub 1: 10",
        "grupocta 2/contagpo 2/contasub 1: 30", "Sem classificação/Sem classificação/Sem classificação: 1395,9"}},
      {"contapag",
       "",
       {"grupocta 1/contagpo 1/contasub 1: 95", "grupocta 2/contagpo 2/contasub 1: 25",
        "Sem classificação/Sem classificação/Sem classificação: 25"}},
  };
  for (int i = 0; i < 2; ++i) {
    const Pass& p = passes[i];
    SCOPED_TRACE(p.table);
    std::vector<std::string> lines;
    Decimal november, year;
    for (const auto& row : fetch(*runs[static_cast<std::size_t>(i)].query("qfluxo"))) {
      lines.push_back(row.at("NGPO") + "/" + row.at("NCTA") + "/" + row.at("NSUB") + ": " + row.at("TOTALFLX"));
      november += *Decimal::parse(row.at("MES11"));
      year += *Decimal::parse(row.at("TOTALFLX"));
    }
    EXPECT_EQ(lines, p.lines);
    // This sum involves no classification at all, so a title dropped by the report's grouping
    // shows up as a difference. For receipts November is 10 + 1395.90 = 1405.90 and the year 210 +
    // 10 + 30 + 1395.90 = 1645.90.
    const std::string base = std::string("select coalesce(sum(t.valor), 0) from ") + p.table + " t" + p.condition +
                             " where extract(year from t.emissao)=2024";
    EXPECT_EQ(november, db::toDecimal(value(base + " and extract(month from t.emissao)=11"), 2));
    EXPECT_EQ(year, db::toDecimal(value(base), 2));
  }
}

TEST_F(CashFlowTest, AYearThatIsNotFourDigitsIsRefused) {
  // Too short, not digits, and a text that begins with four digits but goes on. The last shows
  // that the whole entry is examined and not just its beginning.
  for (const char* typed : {"24", "abcd", "2024 or 1=1"}) {
    SCOPED_TRACE(typed);
    dialogs.expectMessage("Informe o ano base com quatro dígitos");
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Fluxodecaixa1")->userClick());
      w.cashFlow->anobase.setText(typed);
      ASSERT_TRUE(w.cashFlow->BitBtn73.userClick());
    });
    EXPECT_TRUE(runs.empty());
  }
}

TEST_F(ReportTaxesTest, OnlySellersWithOption53AreAccumulated) {
  // Option 53 is switched on for seller 2 alone. Of the three pairs below, seller 4's must
  // therefore be left out, which leaves two rows.
  exec("update vendedor set o053='S' where cod=2");
  for (const auto& [code, seller] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{3, 2}}) {
    exec("insert into contarec (codigo, codcli, valor, custo, pedido, parcela, emissao, vencto, condpagto, empresa, "
         "vendedor) values (:c, 100, 10, 5, 77, '01/02', '2024-03-05', '2024-04-05', 1, 1, :v)",
         {{"c", std::int64_t{code}}, {"v", std::int64_t{seller}}});
    // Each title gets a matching item line with the same values. Only the instalment '01/02' and
    // the selection 'T01' differ, and they reveal which table fed the report.
    exec("insert into itenspedido (codigo, produto, datavenda, total, custototal, pedido, seleciona, codpagto, "
         "empresa, vendedor) values (:c, 1, '2024-03-05', 10, 5, 77, 'T01', 1, 1, :v)",
         {{"c", std::int64_t{code}}, {"v", std::int64_t{seller}}});
  }
  conexao.IB_TVKTAB.commitRetaining();
  // The first pass accumulates orders, from the titles, and the second item lines.
  for (bool lines : {false, true}) {
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Vendedor1")->userClick());
      SellerTotalsPanel& p = *w.sellerTotals;
      EXPECT_EQ(p.perini.date(), addDays(today(), -30));
      p.perini.setDate(makeDate(2024, 3, 1));
      p.perfim.setDate(makeDate(2024, 3, 31));
      (lines ? p.selitens : p.selped).setChecked(true);
      p.op01.setChecked(lines);
      ASSERT_TRUE(p.BitBtn69.userClick());
      // The second button closes the panel, so both the page and its box must be hidden
      // afterwards.
      ASSERT_TRUE(p.BitBtn70.userClick());
      EXPECT_FALSE(w.pgrel.visible());
      EXPECT_FALSE(p.box.visible());
    });
    ASSERT_EQ(runs.size(), 1u);
    const auto listed = fetch(*runs[0].query("acvend"));
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& row : listed) {
      EXPECT_EQ(row.at("VEND"), "2");
      EXPECT_EQ(row.at("PARCELA"), lines ? "T01" : "01/02");
    }
    EXPECT_EQ(runs[0].captions.at("titacumulavende"), "Período 01/03/2024 a 31/03/2024");
    EXPECT_EQ(runs[0].bandHeights.at("bd02acvd"), lines ? 16 : 0);
    EXPECT_EQ(runs[0].bandHeights.at("bd01acvd"), 0);
    EXPECT_EQ(runs[0].options.at("op01"), lines ? "S" : "N");
  }
}

TEST_F(ReportTaxesTest, QuoteTaxesCountReturnLinesNegative) {
  // Kinds V and O are both listed on the sale side and C on the purchase side. Quote 601 belongs
  // to company 2, so choosing a company removes it.
  const std::tuple<int, const char*, int, int> quotes[] = {{600, "V", 100, 1}, {601, "O", 101, 2}, {602, "C", 200, 1}};
  for (const auto& [code, kind, party, company] : quotes)
    exec("insert into orcamento (codigo, dtorca, vo, codcli, empresa, pis, cofins, valoricmsst, baseicmsst) values "
         "(:c, '2024-03-05', :k, :p, :e, 1.65, 7.6, 3, 20)",
         {{"c", std::int64_t{code}}, {"k", std::string(kind)}, {"p", std::int64_t{party}},
          {"e", std::int64_t{company}}});
  // Quote 600 gets a sale line of 100 and a return line of 30, giving 100 − 30 = 70. The other
  // quotes have no lines and must still be listed, with a total of 0.
  exec("insert into itensorca (codigo, orcamento, total, vd) values (1, 600, 100, 'V')");
  exec("insert into itensorca (codigo, orcamento, total, vd) values (2, 600, 30, 'D')");
  conexao.IB_TVKTAB.commitRetaining();
  struct Case {
    const char* side;
    const char* company;
    const char* listed;
  } const cases[] = {{"Venda", "", "600:70 601:0"}, {"Venda", "Casa Bela Vista", "600:70"},
                     {"Compra", "", "602:0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side) + "/" + c.company);
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("OramentoVendaCompra1")->userClick());
      QuoteTaxesPanel& p = *w.quoteTaxes;
      // Both ends are the quotes' own date, so the period must include its limits.
      p.orcini1.setDate(makeDate(2024, 3, 5));
      p.orcfim1.setDate(makeDate(2024, 3, 5));
      ASSERT_TRUE(p.combovdacpa.userSelectText(c.side));
      // An empty name leaves the company box untouched, which covers all companies.
      if (*c.company) {
        ASSERT_TRUE(p.empresaorc.userSelectText(c.company));
      }
      ASSERT_TRUE(p.BitBtn97.userClick());
      ASSERT_TRUE(p.BitBtn98.userClick());
      EXPECT_FALSE(p.box.visible());
    });
    ASSERT_EQ(runs.size(), 1u);
    // Joining code and total into one string checks the order and the number of quotes together
    // with their values.
    std::string listed;
    for (const auto& row : fetch(*runs[0].query("qorc")))
      listed += (listed.empty() ? "" : " ") + row.at("CODORC") + ":" + row.at("VALORTOTAL");
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(runs[0].captions.at("titorca"), std::string("Totalização de Impostos e ") + c.side +
                                                  " 05/03/2024 a 05/03/2024");
  }
}

}  // namespace
}  // namespace lumenar::reports::test
