// The cost-centre apportionment and the cash break-even panels: instalments
// settled on several days split each sale line by that day's part (equal to
// an independent sum), payables enter negated, an order whose titles add to
// nothing, the kinds and positions, the band switches and a refused export
// path; the break-even grid's weekend fold, settled titles, estimate and
// final balance.
#include <map>
#include <tuple>

#include "platform/base/paths.h"
#include "reports/panels/apportionment.h"
#include "reports/panels/break_even.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class ApportionmentTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{9, 0, 0, 0}};
    // Order 900: three instalments of 100 settled on the 5th, 6th and 7th;
    // its lines 200 (cost centre 1) and 100 (cost centre 2).
    for (const auto& [code, day] : {std::pair{1, "2024-03-05"}, std::pair{2, "2024-03-06"}, std::pair{3, "2024-03-07"}})
      receivable(code, 900, "100", day, day);
    exec("insert into produtos (codigo, nome, unidade) values (1, 'Tinta acrílica', 'GL')");
    exec("insert into itenspedido (codigo, pedido, produto, qtde, total, cc, nat, obs) values "
         "(1, 900, 1, 2.5, 200, 1, 1, 'primeira')");
    exec("insert into itenspedido (codigo, pedido, produto, qtde, total, cc, nat) values (2, 900, 1, 1, 100, 2, 2)");
    // A service without lines (cost centre 2), one still open.
    receivable(4, 0, "50", "2024-03-08", "2024-03-08");
    receivable(5, 0, "70", "2024-03-12", "null");
    exec("update contarec set grupocta=2, ctagrupo=2 where codigo=4");
    // An open instalment of order 901 with a line; a service settled on
    // 01/01/1900, which counts as not settled.
    receivable(6, 901, "80", "2024-03-15", "null");
    exec("insert into itenspedido (codigo, pedido, produto, qtde, total, cc, nat) values (3, 901, 1, 1, 80, 1, 1)");
    receivable(7, 0, "15", "2024-03-20", "1900-01-01");
    // Payables: one without lines; purchase 800 of titles +30 (settled) and
    // -30 (open) adding to nothing, with a line of 60.
    payable(21, 0, "40", "2024-03-06", "'2024-03-06'");
    payable(22, 800, "30", "2024-03-06", "'2024-03-06'");
    payable(23, 800, "-30", "2024-03-10", "null");
    exec("insert into itenscompra (codigo, pedido, produto, qtde, total, cc, nat) values (1, 800, 1, 3, 60, 1, 1)");
    // Purchase 802 paid nothing yet.
    payable(24, 802, "10", "2024-03-12", "null");
    exec("insert into itenscompra (codigo, pedido, produto, qtde, total, cc, nat) values (2, 802, 1, 1, 10, 1, 1)");
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"ccitens"});
  }
  void receivable(int code, int order, const char* value, const char* due, const std::string& settled) {
    const std::string baixa = settled == "null" ? settled : "'" + settled + "'";
    exec("insert into contarec (codigo, codcli, valor, pedido, emissao, vencto, baixa, condpagto, empresa, bancocart, "
         "cartbanco, grupocta, ctagrupo, subctagpo) values (:c, 100, " + std::string(value) +
             ", :p, '2024-03-01', :d, " + baixa + ", 1, 1, 3, 2, 1, 1, 1)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"d", std::string(due)}});
  }
  void payable(int code, int order, const char* value, const char* due, const char* settled) {
    exec("insert into contapag (codigo, codcli, nome, valor, pedido, emissao, vencto, baixa, condpagto, empresa, "
         "grupocta, ctagrupo, subctagpo, bancocart, cartbanco) values (:c, 200, 'Compra', " + std::string(value) +
             ", :p, '2024-03-01', :d, " + settled + ", 1, 1, 1, 1, 1, 3, 2)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"d", std::string(due)}});
  }
  void print(const std::function<void(ApportionmentPanel&)>& setup = {}) {
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Rateio1")->userClick());
      ApportionmentPanel& p = *w.apportionment;
      p.dtccini.setDate(makeDate(2024, 3, 1));
      p.dtccfim.setDate(makeDate(2024, 3, 31));
      // The options stay as the last run left them: back to the defaults.
      for (forms::RadioButton* r : {&p.opcc3, &p.opcc4, &p.opcc9}) r->setChecked(true);
      for (forms::CheckBox* c : {&p.opcc10, &p.opcc11, &p.opcc12, &p.opcc13}) c->setChecked(true);
      if (setup) setup(p);
      ASSERT_TRUE(p.BitBtn32.userClick());
    });
  }
  // VALOR1 and VALOR2 summed per cost centre over this terminal's rows.
  std::map<std::int64_t, std::string> perCentre(const char* column) {
    db::Query q(conexao.IB_TVKTAB, "check");
    q.setSql(std::string("select vl1, sum(") + column + ") from grafico where usuario='01-Caixa' group by vl1");
    q.open();
    std::map<std::int64_t, std::string> out;
    for (q.first(); !q.eof(); q.next()) out[q.fields()[0]->asInt64()] = q.fields()[1]->asDecimal().toString();
    return out;
  }
};

TEST_F(ApportionmentTest, SettledInstalmentsSplitEachLineByThatDaysPart) {
  exec("insert into grafico (codigo, usuario, vl1, vl2, valor1) values (-1, '01-Caixa', 1, 1, 999)");
  exec("insert into grafico (codigo, usuario, vl1, vl2, valor1) values (-2, '02-Outro', 1, 1, 999)");
  print();
  EXPECT_EQ(count("select count(*) from grafico where codigo=-1"), 0) << "the terminal's old rows go";
  EXPECT_EQ(count("select count(*) from grafico where codigo=-2"), 1) << "another terminal's rows stay";
  // Each of the three instalments splits both lines: 66,67 and 33,33.
  EXPECT_EQ(count("select count(*) from grafico where usuario='01-Caixa' and vl3=900"), 6);
  EXPECT_EQ(count("select count(*) from grafico where usuario='01-Caixa' and vl3=900 and valor1=66.67 and valor2=200 "
                  "and valor10=2 and campo02='GL' and campo03='Tinta acrílica' and campo05='primeira'"),
            3);
  // The receivables' shares equal an independent sum over the titles.
  db::Query independent(conexao.IB_TVKTAB, "independent");
  independent.setSql(
      "select l.cc, sum(cast(l.total * (select sum(r2.valor) from contarec r2 where r2.pedido=r.pedido and "
      "r2.baixa=r.baixa) / (select sum(r3.valor) from contarec r3 where r3.pedido=r.pedido) as numeric(18,2))) "
      "from contarec r join itenspedido l on l.pedido=r.pedido where r.baixa between '2024-03-01' and "
      "'2024-03-31' group by l.cc");
  independent.open();
  for (independent.first(); !independent.eof(); independent.next())
    EXPECT_EQ(db::toDecimal(value("select sum(valor1) from grafico where usuario='01-Caixa' and vl3=900 and vl1=:c",
                                  {{"c", independent.fields()[0]->asInt64()}}),
                            2),
              independent.fields()[1]->asDecimal());
  // Centre 1: 3 x 66,67 less payable 21 (40) and purchase 800 (its titles add
  // to 0: the line takes -(60 x 30)); centre 2: 3 x 33,33 and the service 50.
  EXPECT_EQ(perCentre("valor1"), (std::map<std::int64_t, std::string>{{1, "-1639.99"}, {2, "149.99"}}));
  EXPECT_EQ(perCentre("valor2"), (std::map<std::int64_t, std::string>{{1, "500.00"}, {2, "350.00"}}));
  ASSERT_EQ(runs.size(), 1u);
  const LayoutRun& r = runs[0];
  EXPECT_EQ(rows(*r.query("qselegraf")), 9);
  EXPECT_EQ(r.captions.at("titccitens"), "Relatório por centro de custo e rateio financeiro em 01/03/2024 a 31/03/2024 ");
  EXPECT_EQ(r.options.at("edtxt"), "");
  EXPECT_EQ(r.options.at("edtxtcab"), "Relatório de centro de custo 01/03/2024 a 31/03/2024");
}

TEST_F(ApportionmentTest, KindsPositionsAndBandSwitches) {
  struct Case {
    const char* name;
    std::function<void(ApportionmentPanel&)> setup;
    std::map<std::int64_t, std::string> valor1;  // per cost centre
    int rows;
    std::map<std::string, int> bands;
    const char* cashBasis;
  } const cases[] = {
      {"credits only", [](ApportionmentPanel& p) { p.opcc7.setChecked(true); },
       {{1, "200.01"}, {2, "149.99"}}, 7, {}, "S"},
      {"debits only, nature totals off",
       [](ApportionmentPanel& p) {
         p.opcc8.setChecked(true);
         p.opcc12.setChecked(false);
       },
       {{1, "-1840.00"}}, 2, {{"bdtotnat", 0}}, "S"},
      // Open titles by due date: no receivable contributes; purchase 800's
      // open title still does, paid share 0, as its order paid in the period;
      // purchase 802 paid nothing and gives no row.
      {"open titles by due date, cost-centre totals and items off",
       [](ApportionmentPanel& p) {
         p.opcc5.setChecked(true);
         p.opcc2.setChecked(true);
         p.opcc11.setChecked(false);
         p.opcc13.setChecked(false);
       },
       {{1, "0.00"}}, 1, {{"bdtotcc", 0}, {"bditens", 0}}, "N"},
      {"every title by due date",
       [](ApportionmentPanel& p) {
         p.opcc6.setChecked(true);
         p.opcc2.setChecked(true);
       },
       {{1, "-1639.99"}, {2, "149.99"}}, 10, {}, "N"},
      {"cost centre 2, daily totals off",
       [](ApportionmentPanel& p) {
         p.nccusto.setKeyValue(db::Value{std::int64_t{2}});
         p.opcc10.setChecked(false);
       },
       {{2, "50.00"}}, 1, {{"bdtotdata", 0}}, "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    print(c.setup);
    EXPECT_EQ(perCentre("valor1"), c.valor1);
    EXPECT_EQ(count("select count(*) from grafico where usuario='01-Caixa'"), c.rows);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].bandHeights, c.bands);
    EXPECT_EQ(runs[0].options.at("opcc3"), c.cashBasis);
    EXPECT_EQ(runs[0].options.at("opcc13"), c.bands.contains("bditens") ? "N" : "S");
  }
}

TEST_F(ApportionmentTest, TheExportPathIsMappedOrRefused) {
  EXPECT_EQ(exportPath("c:\\txt1\\rateio.txt"), mapPath("c:\\txt1\\rateio.txt"));
  EXPECT_EQ(exportPath("/tmp/rateio.txt"), std::filesystem::path("/tmp/rateio.txt"));
  EXPECT_EQ(exportPath("rateio.txt"), dataRoot() / "rateio.txt");
  EXPECT_FALSE(exportPath("c:\\txt1\\..\\..\\etc\\rateio.txt"));
  EXPECT_FALSE(exportPath("/tmp/../etc/rateio.txt"));
  dialogs.expectMessage("Caminho inválido para o arquivo: c:\\txt1\\..\\rateio.txt");
  print([](ApportionmentPanel& p) { p.edtxt.setText("c:\\txt1\\..\\rateio.txt"); });
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(count("select count(*) from grafico"), 0) << "nothing written";
  print([](ApportionmentPanel& p) { p.edtxt.setText("c:\\txt1\\rateio.txt"); });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].options.at("edtxt"), mapPath("c:\\txt1\\rateio.txt").string());
}

class BreakEvenTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Receivables due Saturday 9, Sunday 10, Monday 11 (settled), Saturday
    // 16 and the 26th; one of a condition that is not revenue; a cash sale
    // of 150 on 20/02 for the estimate.
    const std::tuple<int, const char*, const char*, const char*, int> recs[] = {
        {1, "2024-03-09", "10", "null", 1},         {2, "2024-03-10", "20", "null", 1},
        {3, "2024-03-11", "30", "'2024-03-11'", 1}, {4, "2024-03-16", "40", "null", 1},
        {5, "2024-03-26", "5", "null", 1},          {6, "2024-03-11", "1000", "null", 2},
        {7, "2024-02-20", "150", "'2024-02-20'", 1}};
    for (const auto& [code, due, value, settled, cond] : recs)
      exec("insert into contarec (codigo, codcli, valor, emissao, vencto, baixa, condpagto, empresa) values (:c, 100, " +
               std::string(value) + ", :e, :d, " + settled + ", :p, 1)",
           {{"c", std::int64_t{code}}, {"d", std::string(due)}, {"p", std::int64_t{cond}},
            {"e", std::string(code == 7 ? due : "2024-03-01")}});
    for (const auto& [code, due, value, settled] :
         {std::tuple{21, "2024-03-11", "15", "null"}, std::tuple{22, "2024-03-20", "25", "'2024-03-20'"}})
      exec("insert into contapag (codigo, codcli, nome, valor, emissao, vencto, baixa, condpagto, empresa, grupocta, "
           "ctagrupo, subctagpo) values (:c, 200, 'Compra', " + std::string(value) + ", '2024-03-01', :d, " +
               settled + ", 1, 1, 1, 1, 1)",
           {{"c", std::int64_t{code}}, {"d", std::string(due)}});
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"ptoequilibrio"});
  }
};

TEST_F(BreakEvenTest, WeekendFoldSettledTitlesEstimateAndBalance) {
  struct Case {
    const char* name;
    unsigned day;  // of March 2024: 11 is a Monday
    bool fold, settled, estimate;
    std::int64_t company;
    // Column 1's date, receivables, estimate and payables; column 6's
    // receivables; column 10's payables; column 16's balance.
    std::vector<std::string> expected;
  } const cases[] = {
      {"Monday folds the weekend", 11, true, false, true, 9999,
       {"11/03/2024", "60,00", "10,00", "15,00", "40,00", "25,00", "175,00"}},
      {"Monday without the fold", 11, false, false, true, 9999,
       {"11/03/2024", "30,00", "10,00", "15,00", "40,00", "25,00", "145,00"}},
      {"Tuesday is not folded", 12, true, false, false, 9999,
       {"12/03/2024", "0,00", "0,00", "0,00", "0,00", "0,00", "20,00"}},
      {"settled titles only; the estimate stays whole", 11, false, true, true, 9999,
       {"11/03/2024", "30,00", "10,00", "0,00", "0,00", "25,00", "115,00"}},
      {"another company", 11, true, false, true, 2,
       {"11/03/2024", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    reports.now = Timestamp{makeDate(2024, 3, c.day), Time{9, 0, 0, 0}};
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("PontodeEquilbrio2")->userClick());
      BreakEvenPanel& p = *w.breakEven;
      EXPECT_EQ(shownText(p.dbptoeq), "") << "key 9999 shows no company";
      if (c.company != 9999) p.dbptoeq.setKeyValue(db::Value{c.company});
      p.peop5.setChecked(c.fold);
      p.peop2.setChecked(c.settled);
      p.peop1.setChecked(c.estimate);
      ASSERT_TRUE(p.BitBtn36.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    const auto& k = runs[0].captions;
    EXPECT_EQ((std::vector<std::string>{k.at("dteq01"), k.at("vleq01"), k.at("vleqp01"), k.at("vleqd01"),
                                        k.at("vleq06"), k.at("vleqd10"), k.at("vlp16")}),
              c.expected);
    EXPECT_EQ(k.at("dteq16"), toBr(makeDate(2024, 3, c.day + 15)));
    EXPECT_EQ(k.at("titptoeq"), std::string("Previsão de ponto de equilibrio financeiro ") +
                                    (c.company == 2 ? "Bela Vista Tintas" : ""));
  }
}

}  // namespace
}  // namespace lumenar::reports::test
