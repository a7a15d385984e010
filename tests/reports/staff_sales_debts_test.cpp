// The staff revenues/expenses, daily sales, net billing and client debts
// panels over recording layouts (today fixed at 31/03/2024): what each
// statement lists, read back from the database, its titles and band
// settings, and the choices that must never enter the statement's text.
#include <array>
#include <map>
#include <set>

#include "core/session.h"
#include "reports/adm/requests.h"
#include "reports/panels/accounting_billing.h"
#include "reports/panels/client_debts.h"
#include "reports/panels/daily_sales.h"
#include "reports/panels/staff_accounts.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

using Codes = std::set<std::int64_t>;

// The layouts here are callbacks that record the LayoutRun they receive instead of drawing pages.
// The tests then run the recorded statements against the same database, so the filters are judged
// by the rows they give.
class SalesDebtsTest : public ReportsTest {
 protected:
  std::vector<std::string> switches;  // vquitacomissao as each preview saw it

  void SetUp() override {
    ReportsTest::SetUp();
    // The expected periods hang on this date: March as the default period, and 01/03 and
    // 31/01/2024 as the starts of the net billing.
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    for (const char* name : {"despcolabora", "reccolabora", "vdadiaria", "fatliquido", "reldebitos"})
      reports.layouts[name] = [this](const LayoutRun& r) {
        // Stored by value because r is only a reference to the caller's run, while the checks come
        // after the window has finished.
        runs.push_back(r);
        // Read inside the callback since the panel changes the switch between its two passes; read
        // afterwards, it would show just the final "n". The entry at index i belongs to runs[i].
        switches.push_back(reports.vquitacomissao);
      };
  }
  // The values of one column over the rows a run's statement gives.
  Codes codes(const LayoutQuery& q, const char* column = "CODIGO") {
    // The result is a set, so duplicates and order vanish here; a test of ordering has to look at
    // the statement's text.
    db::Query check(conexao.IB_TVKTAB, "check");
    check.setSql(q.sql);
    for (const auto& [name, v] : q.params) check.setParam(name, v);
    check.open();
    Codes out;
    for (check.first(); !check.eof(); check.next()) out.insert(check.fieldByName(column).asInt64());
    return out;
  }
  static bool binds(const LayoutQuery& q, const char* name) {
    // Looks for the parameter rather than its value, which tells a filter that was left out from
    // one bound to a value that matches nothing.
    for (const auto& [n, v] : q.params)
      if (n == name) return true;
    return false;
  }
};

// Groups 71 (Beto 2 and Davi 4) and 72 (Carla 3); Beto's clients 100, 101.
class StaffAccountsTest : public SalesDebtsTest {
 protected:
  void SetUp() override {
    SalesDebtsTest::SetUp();
    // The groups are cancelamotivo rows of type Tvd, and vendedor.tipo holds the group's code.
    // Beto and Davi share group 71 so that choosing the group alone lists more than Beto's own
    // rows.
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Tvd', 'Externos')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (72, 'Tvd', 'Internos')");
    exec("update vendedor set tipo=71 where cod in (2, 4)");
    exec("update vendedor set tipo=72 where cod=3");
    exec("update clientes set vendedor=2 where codigo in (100, 101)");
    exec("insert into produtos (codigo, nome) values (700, 'Tinta A')");
    // Payables: code, staff member, emission.
    const std::tuple<int, int, const char*> payables[] = {
        {1, 2, "2024-03-05"}, {2, 4, "2024-03-10"}, {3, 3, "2024-03-10"}, {4, 2, "2024-04-02"}};
    // Payables 1 and 2 are group 71's March expenses. Payable 3 shares its date with 2 but belongs
    // to Carla's group, and 4 is Beto's but falls in April, so a dropped group or period filter
    // would show up as an extra code.
    for (const auto& [code, member, date] : payables)
      exec(
          "insert into contapag (codigo, vendedor, grupocta, ctagrupo, subctagpo, condpagto, emissao, valor) "
          "values (:c, :v, 1, 1, 1, 1, :d, 10)",
          {{"c", std::int64_t{code}}, {"v", std::int64_t{member}}, {"d", std::string(date)}});
    // Sale lines: code, member, client, condition, kind.
    const std::tuple<int, int, int, int, const char*> lines[] = {
        {11, 2, 100, 1, "V"}, {12, 2, 100, 1, "D"}, {13, 2, 100, 1, "M"}, {14, 2, 100, 2, "V"},
        {15, 3, 100, 1, "V"}, {16, 4, 101, 1, "V"}, {17, 2, 101, 1, "V"}};
    for (const auto& [code, member, client, condition, vd] : lines)
      exec(
          "insert into itenspedido (codigo, vendedor, codcli, codpagto, vd, produto, datavenda, qtde, unitario, "
          "total, pedido) values (:c, :v, :cl, :cp, :vd, 700, '2024-03-05', 1, 10, 10, 50)",
          {{"c", std::int64_t{code}},
           {"v", std::int64_t{member}},
           {"cl", std::int64_t{client}},
           {"cp", std::int64_t{condition}},
           {"vd", std::string(vd)}});
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(StaffAccountsTest, TheGroupTheMemberAndTheClientNarrowExpensesAndSales) {
  struct Case {
    bool sales;
    const char* member;  // empty: the whole group
    const char* client;  // chosen while in sales mode
    bool lastThree;
    Codes listed;
    const char* title;
  } const cases[] = {
      {false, "", "", false, {1, 2}, "Despesas geradas no período 01/03/2024-31/03/2024"},
      {false, "Beto Vendas", "", false, {1}, "Despesas geradas no período 01/03/2024-31/03/2024"},
      // The client chosen for the sales plays no part in the expenses.
      {false, "Beto Vendas", "Cliente D'Avila", false, {1}, "Despesas geradas no período 01/03/2024-31/03/2024"},
      {true, "", "", true, {11, 16, 17}, "Emissão das 3 últimas vendas geradas no período 01/03/2024-31/03/2024"},
      {true, "Beto Vendas", "", false, {11, 17}, "Emissão de vendas geradas no período 01/03/2024-31/03/2024"},
      {true,
       "Beto Vendas",
       "Cliente D'Avila",
       false,
       {11},
       "Emissão de vendas geradas no período 01/03/2024-31/03/2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sales ? "sales " : "expenses ") + c.member + " / " + c.client);
    runs.clear();
    use([&](TFormrelatorios& w) {
      // What the preceding case chose is still in the slots at this opening, as the last block
      // confirms. The rows with an empty member or client therefore also check that the steps
      // before printing drop the old choices.
      ASSERT_TRUE(w.item("DespesasReceitasporcolaborador1")->userClick());
      StaffAccountsPanel& p = *w.staffAccounts;
      EXPECT_EQ(w.pgrel.activePageIndex(), kPageColaborador);
      EXPECT_EQ(p.cini.date(), makeDate(2024, 3, 1));
      EXPECT_EQ(p.cfim.date(), makeDate(2024, 3, 31));
      ASSERT_TRUE(p.DBLookupComboBox15.userSelectText("Externos"));
      // Only the group's members are offered.
      EXPECT_FALSE(p.ncolatipo.userSelectText("Carla Caixa"));
      // Sales mode comes first even in the expenses cases, because the client box is disabled in
      // the other mode. The switch to expenses at the end leaves the chosen client behind, and the
      // run must not bind it.
      ASSERT_TRUE(p.colaop1.userClick());
      EXPECT_TRUE(p.ignora.enabled());
      if (*c.member) {
        ASSERT_TRUE(p.ncolatipo.userSelectText(c.member));
      }
      if (*c.client) {
        ASSERT_TRUE(p.nclivend.userSelectText(c.client));
      }
      p.ignora.setChecked(c.lastThree);
      if (!c.sales) {
        ASSERT_TRUE(p.colaop2.userClick());
        EXPECT_FALSE(p.ignora.enabled());
        EXPECT_FALSE(p.nclivend.enabled());
      }
      ASSERT_TRUE(p.BitBtn24.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    const LayoutRun& run = runs[0];
    EXPECT_EQ(run.layout, c.sales ? "reccolabora" : "despcolabora");
    const LayoutQuery& q = *run.query(c.sales ? "drcolarec" : "drcola");
    EXPECT_EQ(codes(q), c.listed);
    // vnclie may be bound only for sales with a client chosen: true for the last case, false for
    // the expenses case that also picked Cliente D'Avila.
    EXPECT_EQ(binds(q, "vnclie"), c.sales && *c.client);
    EXPECT_EQ(run.captions.at(c.sales ? "titcorec" : "titco"), c.title);
    if (c.sales) {
      EXPECT_EQ(run.options.at("ignora"), c.lastThree ? "S" : "N");
    }
  }
  // The choices stay in the user's slots for the next opening.
  use([&](TFormrelatorios& w) {
    // The texts expected here are the choices of the last case above, so a new case added at the
    // end of the table changes them.
    ASSERT_TRUE(w.item("DespesasReceitasporcolaborador1")->userClick());
    EXPECT_EQ(shownText(w.staffAccounts->DBLookupComboBox15), "Externos");
    EXPECT_EQ(shownText(w.staffAccounts->ncolatipo), "Beto Vendas");
    EXPECT_EQ(shownText(w.staffAccounts->nclivend), "Cliente D'Avila");
  });
}

TEST_F(StaffAccountsTest, WithoutAGroupNothingRuns) {
  // The message is announced before the click that raises it. The group slot starts empty in this
  // test, and the panel refuses before a run is recorded.
  dialogs.expectMessage("Escolha o grupo de colaborador");
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("DespesasReceitasporcolaborador1")->userClick());
    ASSERT_TRUE(w.staffAccounts->BitBtn24.userClick());
  });
  EXPECT_TRUE(runs.empty());
}

// Receivables: code, client, seller, condition, nature, terminal, company, emission.
class DailySalesTest : public SalesDebtsTest {
 protected:
  void SetUp() override {
    SalesDebtsTest::SetUp();
    staff(12, "Doze Vendas", "2", {});
    const std::tuple<int, int, int, int, int, const char*, int, const char*> titles[] = {
        {1, 100, 2, 1, 1, "03-D'Avila", 1, "2024-03-05"},
        {2, 101, 12, 1, 2, "01-Caixa", 2, "2024-03-31"},
        {3, 100, 2, 2, 1, "01-Caixa", 1, "2024-03-07"},
        {4, 101, 12, 2, 2, "03-D'Avila", 1, "2024-03-08"},
        {5, 100, 2, 1, 1, "01-Caixa", 1, "2024-04-01"}};
    // Titles 1 and 2 have the revenue condition, 3 and 4 the other, which feeds one pass each.
    // Title 2 falls on 31/03 to show that the last day counts; title 5, a day later, must stay
    // out. pedido and nota are 10 - code, so title 1 has order 9 and title 4 order 6.
    for (const auto& [code, client, seller, condition, nature, terminal, company, date] : titles)
      exec(
          "insert into contarec (codigo, codcli, vendedor, condpagto, ctagrupo, subctagpo, grupocta, bancocart, "
          "cartbanco, pedinterno, empresa, emissao, vencto, valor, pedido, nota) values (:c, :cl, :v, :cp, :n, 1, 1, "
          "3, 2, :t, :e, :d, :d, 10, :p, :p)",
          {{"c", std::int64_t{code}},
           {"cl", std::int64_t{client}},
           {"v", std::int64_t{seller}},
           {"cp", std::int64_t{condition}},
           {"n", std::int64_t{nature}},
           {"t", std::string(terminal)},
           {"e", std::int64_t{company}},
           {"d", std::string(date)},
           {"p", std::int64_t{10 - code}}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The start date is set before choose runs, so a case may override it; the end date stays as the
  // panel opened it. A failed ASSERT inside choose returns from the lambda alone, and the print
  // still follows.
  void print(const std::function<void(DailySalesPanel&)>& choose) {
    runs.clear();
    switches.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Vendasdirias1")->userClick());
      DailySalesPanel& p = *w.dailySales;
      p.previni.setDate(makeDate(2024, 3, 1));
      choose(p);
      ASSERT_TRUE(p.BitBtn26.userClick());
    });
  }
};

TEST_F(DailySalesTest, EachOrderingGivesItsClause) {
  const std::pair<const char*, const char*> orders[] = {{"Alfabética", "clientes.nome"},
                                                        {"Data de Emissão", "contarec.emissao,clientes.nome"},
                                                        {"Data de Vencimento", "contarec.vencto,clientes.nome"},
                                                        {"Número do Pedido", "contarec.pedido"},
                                                        {"Número do Registro", "contarec.codigo"},
                                                        {"Nota Fiscal", "contarec.nota"},
                                                        {"Cond. Pagto", "condpagto.nome,clientes.nome"}};
  for (const auto& [item, clause] : orders) {
    SCOPED_TRACE(item);
    print([&](DailySalesPanel& p) { ASSERT_TRUE(p.ordemvdadia.userSelectText(item)); });
    ASSERT_EQ(runs.size(), 2u);
    for (const LayoutRun& r : runs) {
      const std::string& sql = r.query("qprevisao")->sql;
      // The 10 is the length of " order by " with both its outer spaces, so what remains is the
      // bare clause. rfind takes the last one in the statement.
      EXPECT_EQ(sql.substr(sql.rfind(" order by ") + 10), clause);
      // Running the statement also proves that the database accepts the clause; the two codes are
      // 1 and 2 in the first pass, 3 and 4 in the second.
      EXPECT_EQ(codes(*r.query("qprevisao")).size(), 2u);
    }
  }
  // The list takes no typed text.
  print([](DailySalesPanel& p) {
    // The last ordering picked in the loop was "Cond. Pagto", so this also shows that an opening
    // returns to the order number.
    EXPECT_EQ(p.ordemvdadia.text(), "Número do Pedido");
    p.ordemvdadia.setText("1; delete from contarec");
  });
  EXPECT_EQ(runs.at(0).query("qprevisao")->sql.substr(runs[0].query("qprevisao")->sql.rfind(" order by ")),
            " order by contarec.pedido");
}

// The trailing and double spaces in the titles are part of the comparison: an unused filter leaves
// its separator behind. The seller's name enters the first pass's title alone, while the company's
// enters both.
TEST_F(DailySalesTest, FiltersAreBoundAndBothPassesPrint) {
  struct Case {
    const char* what;
    std::function<void(DailySalesPanel&)> choose;
    Codes revenue, other;
    const char* title1;
    const char* title2;
    const char* header2;
  } const cases[] = {
      {"nothing",
       [](DailySalesPanel&) {},
       {1, 2},
       {3, 4},
       "Relação das vendas diárias no período de 01/03/2024 a 31/03/2024  ",
       "Relação das vendas sem faturamento no período de 01/03/2024 a 31/03/2024 ",
       "Relatório financeiro Sem Faturamento  "},
      {"seller 12",
       [](DailySalesPanel& p) { ASSERT_TRUE(p.dbnusuario.userSelectText("Doze Vendas")); },
       {2},
       {4},
       "Relação das vendas diárias no período de 01/03/2024 a 31/03/2024 Doze Vendas ",
       "Relação das vendas sem faturamento no período de 01/03/2024 a 31/03/2024 ",
       "Relatório financeiro Sem Faturamento  "},
      {"terminal",
       [](DailySalesPanel& p) { ASSERT_TRUE(p.nterminal.userSelectText("03-D'Avila")); },
       {1},
       {4},
       "Relação das vendas diárias no período de 01/03/2024 a 31/03/2024  ",
       "Relação das vendas sem faturamento no período de 01/03/2024 a 31/03/2024 ",
       "Relatório financeiro Sem Faturamento  "},
      {"nature and company",
       [](DailySalesPanel& p) {
         ASSERT_TRUE(p.vdadianat.userSelectText("contagpo 1"));
         ASSERT_TRUE(p.vdadiaapl.userSelectText("contasub 1"));
         ASSERT_TRUE(p.vdadiaempresa.userSelectText("Casa Bela Vista"));
       },
       {1},
       {3},
       "Relação das contagpo 1 contasub 1 no período de 01/03/2024 a 31/03/2024  Casa Bela Vista",
       "Relação das contagpo 1 contasub 1 Sem Fat. no período de 01/03/2024 a 31/03/2024 Casa Bela Vista",
       "Relatório financeiro Sem Faturamento contagpo 1 contasub 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print(c.choose);
    ASSERT_EQ(runs.size(), 2u);
    // Both passes must obey the filter: seller 12 gives title 2 in the first and 4 in the second,
    // and terminal 03-D'Avila gives 1 and 4.
    EXPECT_EQ(codes(*runs[0].query("qprevisao")), c.revenue);
    EXPECT_EQ(codes(*runs[1].query("qprevisao")), c.other);
    EXPECT_NE(runs[1].query("qprevisao")->sql.find("condpagto.receita='N'"), std::string::npos);
    EXPECT_EQ(runs[0].captions.at("titvdadiaria"), c.title1);
    EXPECT_EQ(runs[1].captions.at("titvdadiaria"), c.title2);
    EXPECT_EQ(runs[1].captions.at("titvdadia"), c.header2);
    for (const LayoutRun& r : runs) {
      // A bound name stays out of the text; its apostrophe, spliced in, would end the SQL literal
      // early.
      EXPECT_EQ(r.query("qprevisao")->sql.find("D'Avila"), std::string::npos);
      EXPECT_EQ(r.bandHeights.at("bdtitpedido"), 0);
      EXPECT_EQ(r.bandHeights.at("bdtitulo"), 0);
      EXPECT_EQ(r.groupFields.at("gppedido"), "Codigo");
      EXPECT_EQ(r.options.at("prevfim"), "31/03/2024");
    }
    // The switch is "s" while the first pass previews and "n" for the second, and it is left at
    // "n" so that a later report does not inherit the first pass's value.
    EXPECT_EQ(switches, (std::vector<std::string>{"s", "n"}));
    EXPECT_EQ(reports.vquitacomissao, "n");
  }
}

TEST_F(DailySalesTest, TheMarginIsANumberAndTheGroupFollowsTheBox) {
  print([](DailySalesPanel& p) {
    p.opvdadia1.setChecked(true);
    p.chkmargem.setChecked(true);
    ASSERT_TRUE(p.chkconfig.userSelectText("<="));
    p.chkvlmargem.setText("10,5");
  });
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].groupFields.at("gppedido"), "Pedido");
  EXPECT_EQ(runs[0].options.at("chkmargem"), "S");
  EXPECT_EQ(runs[0].options.at("chkconfig"), "<=");
  // Both sides are parsed, so the check is on the number and not its spelling: the typed 10,5 has
  // to arrive as ten and a half.
  EXPECT_EQ(Decimal::parse(runs[0].options.at("chkvlmargem")), Decimal::parse("10.5"));

  dialogs.expectMessage("Margem inválida: digite um número, por exemplo 10,5.");
  print([](DailySalesPanel& p) {
    p.chkmargem.setChecked(true);
    p.chkvlmargem.setText("abc");
  });
  EXPECT_TRUE(runs.empty());
}

TEST_F(DailySalesTest, WithoutItsLayoutNothingRunsAndTheSwitchStaysOff) {
  reports.layouts.erase("vdadiaria");
  reports.vquitacomissao = "n";
  exec("update codigos set vendedor=2 where usuario=1");
  // Makes sure the slot really held a seller; if the update had hit no row, the null check at the
  // end would say nothing about clearing.
  ASSERT_EQ(count("select count(*) from codigos where usuario=1 and vendedor=2"), 1);
  dialogs.expectMessage(core::kWindowNotAvailable);
  print([](DailySalesPanel&) {});
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(reports.vquitacomissao, "n");
  // The opener still cleared the user's slots.
  EXPECT_TRUE(db::isNull(value("select vendedor from codigos where usuario=1")));
}

TEST_F(SalesDebtsTest, NetBillingCoversTheLastThirtyOrSixtyDays) {
  struct Case {
    const char* item;
    Date from;
    int height;
  } const cases[] = {{"Analtico2", makeDate(2024, 3, 1), 18}, {"Sinttico2", makeDate(2024, 1, 31), 0}};
  // Counting back from 31/03/2024 in a leap year, 30 days give 01/03 and 60 days give 31/01.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    runs.clear();
    use([&](TFormrelatorios& w) { ASSERT_TRUE(w.item(c.item)->userClick()); });
    ASSERT_EQ(runs.size(), 1u);
    const LayoutQuery& q = *runs[0].query("qfatliqui");
    EXPECT_EQ(q.params, (db::NamedValues{{"ini", c.from}, {"fim", makeDate(2024, 3, 31)}}));
    // Analtico2 keeps the two total bands at 18 and shows the description, Sinttico2 sets them to
    // 0 and hides it; the visible flag follows the height.
    EXPECT_EQ(runs[0].bandHeights.at("bdtotdata"), c.height);
    EXPECT_EQ(runs[0].bandHeights.at("bdtotdesc"), c.height);
    EXPECT_EQ(runs[0].visible.at("cdescricao"), c.height > 0);
  }
}

// Client 100 invoiced 100 (company 1, Beto) and not invoiced 50 (company 2,
// Davi) under a revenue condition, client 101 30 under another, client 0
// without titles in March.
class AccountingBillingTest : public SalesDebtsTest {
 protected:
  std::vector<FatcontRequest> requests;

  void SetUp() override {
    SalesDebtsTest::SetUp();
    // This panel hands its request to a session hook rather than a layout, so the test replaces
    // the hook and reads the requests it gets.
    session.reports.fatcont = [this](const FatcontRequest& r) { requests.push_back(r); };
    const std::tuple<int, int, int, const char*, int, int, const char*> titles[] = {
        {1, 100, 1, "55", 1, 2, "2024-03-10"},
        {2, 100, 1, "0", 2, 4, "2024-03-11"},
        {3, 101, 2, "null", 1, 2, "2024-03-31"},
        {4, 100, 1, "9", 1, 2, "2024-01-10"}};
    // Indexed by code - 1 below, so the codes above must stay consecutive from 1. The 999 belongs
    // to the January title and would stand out in any sum that ignored the period.
    const char* const values[] = {"100", "50", "30", "999"};
    // nota is spliced as SQL text because one title needs null. Both null and 0 count as not
    // invoiced: title 3's 30 and title 2's 50 land in the second column.
    for (const auto& [code, client, condition, nota, company, seller, date] : titles)
      exec(
          "insert into contarec (codigo, codcli, condpagto, nota, empresa, vendedor, emissao, vencto, valor) values "
          "(:c, :cl, :cp, " +
              std::string(nota) + ", :e, :v, :d, :d, " + values[code - 1] + ")",
          {{"c", std::int64_t{code}},
           {"cl", std::int64_t{client}},
           {"cp", std::int64_t{condition}},
           {"e", std::int64_t{company}},
           {"v", std::int64_t{seller}},
           {"d", std::string(date)}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  void print(const std::function<void(AccountingBillingPanel&)>& choose) {
    requests.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Faturamentocontbil1")->userClick());
      AccountingBillingPanel& p = *w.accountingBilling;
      EXPECT_EQ(p.dtcontabili.date(), makeDate(2024, 3, 1));
      choose(p);
      ASSERT_TRUE(p.BitBtn80.userClick());
    });
  }
  // Client code -> invoiced, not invoiced, total, in the statement's order.
  std::vector<std::pair<std::int64_t, std::array<std::string, 3>>> sums(const FatcontRequest& r) {
    // Keeps the rows in the statement's order, unlike codes, because the cases also check the
    // sorting.
    db::Query q(conexao.IB_TVKTAB, "check");
    q.setSql(r.rows.sql);
    for (const auto& [n, v] : r.rows.params) q.setParam(n, v);
    q.open();
    std::vector<std::pair<std::int64_t, std::array<std::string, 3>>> out;
    for (q.first(); !q.eof(); q.next())
      out.push_back(
          {q.fieldByName("CODIGO").asInt64(),
           {q.fieldByName("VALORCNF").asDecimal().formatBr(2), q.fieldByName("VALORSNF").asDecimal().formatBr(2),
            q.fieldByName("VALORGER").asDecimal().formatBr(2)}});
    return out;
  }
};

// Clients without a matching title must still appear with zeros, so these filters belong to the
// titles and not to the client list. With Casa Bela Vista client 100 keeps the 100,00 and loses
// the 50,00 of company 2; with Davi it is the reverse.
TEST_F(AccountingBillingTest, EachOptionCountsItsTitlesAndEveryClientIsListed) {
  using Row = std::pair<std::int64_t, std::array<std::string, 3>>;
  const std::array<std::string, 3> zero{"0,00", "0,00", "0,00"};
  struct Case {
    const char* what;
    std::function<void(AccountingBillingPanel&)> choose;
    std::vector<Row> rows;  // by name unless ordered otherwise
    const char* title;
  } const cases[] = {
      {"revenue",
       [](AccountingBillingPanel&) {},
       {{100, {"100,00", "50,00", "150,00"}}, {0, zero}, {101, zero}},
       "Relatório contabil  c/Receita"},
      {"not revenue",
       [](AccountingBillingPanel& p) { ASSERT_TRUE(p.tipolanca.userSelect(1)); },
       {{100, zero}, {0, zero}, {101, {"0,00", "30,00", "30,00"}}},
       "Relatório contabil  s/Receita"},
      {"all, largest total first",
       [](AccountingBillingPanel& p) {
         ASSERT_TRUE(p.tipolanca.userSelect(2));
         ASSERT_TRUE(p.ordermcontabil.userSelectText("Maior Total"));
       },
       {{100, {"100,00", "50,00", "150,00"}}, {101, {"0,00", "30,00", "30,00"}}, {0, zero}},
       "Relatório contabil  Geral"},
      {"company",
       [](AccountingBillingPanel& p) {
         ASSERT_TRUE(p.tipolanca.userSelect(2));
         ASSERT_TRUE(p.ordermcontabil.userSelectText("Código do cliente"));
         ASSERT_TRUE(p.dbempcontabil.userSelectText("Casa Bela Vista"));
       },
       {{0, zero}, {100, {"100,00", "0,00", "100,00"}}, {101, {"0,00", "30,00", "30,00"}}},
       "Relatório contabil Casa Bela Vista Geral"},
      {"seller",
       [](AccountingBillingPanel& p) { ASSERT_TRUE(p.dbvendecont.userSelectText("Davi Quitado")); },
       {{100, {"0,00", "50,00", "50,00"}}, {0, zero}, {101, zero}},
       "Relatório contabil  c/Receita"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print(c.choose);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(sums(requests[0]), c.rows);
    EXPECT_EQ(requests[0].title, c.title);
  }
}

TEST_F(AccountingBillingTest, TodosDropsTheFilterAndItsSubtitlePart) {
  print([](AccountingBillingPanel& p) {
    ASSERT_TRUE(p.dbtipoclicontabil.userSelectText("Atacado"));
    ASSERT_TRUE(p.dbvendecont.userSelectText("Beto Vendas"));
    p.listasemfat.setChecked(true);
  });
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(sums(requests[0]).size(), 1u);
  EXPECT_EQ(requests[0].subtitle, "Período: 01/03/2024 a 31/03/2024 Clientes: Atacado Vendedor: Beto Vendas");
  EXPECT_TRUE(requests[0].listasemfat);
  print([](AccountingBillingPanel& p) {
    ASSERT_TRUE(p.dbtipoclicontabil.userSelectText("Atacado"));
    ASSERT_TRUE(p.dbvendecont.userSelectText("Beto Vendas"));
    ASSERT_TRUE(p.BitBtn83.userClick());
    ASSERT_TRUE(p.BitBtn82.userClick());
  });
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(sums(requests[0]).size(), 3u);
  EXPECT_EQ(requests[0].subtitle, "Período: 01/03/2024 a 31/03/2024");
}

// Open revenue titles due in March: code, client, condition, settled on, company, application.
class ClientDebtsTest : public SalesDebtsTest {
 protected:
  void SetUp() override {
    SalesDebtsTest::SetUp();
    // Clients 102 and 103 differ in bloqueio (R and I), in the accent of the city and in the case
    // of the state, so one pair serves both the box cases and the exact-match cases.
    exec(
        "insert into clientes (codigo, nome, cidade, estado, bloqueio) values (102, 'Restrito', 'São Paulo', "
        "'SP', 'R')");
    exec(
        "insert into clientes (codigo, nome, cidade, estado, bloqueio) values (103, 'Inativo', 'Sao Paulo', "
        "'sp', 'I')");
    exec("update clientes set bloqueio='A', estado='SP' where codigo=100");
    const std::tuple<int, int, int, const char*, int, int> titles[] = {
        {1, 100, 1, "null", 1, 1}, {2, 100, 1, "'1900-01-01'", 2, 1}, {3, 100, 1, "'2024-03-15'", 1, 1},
        {4, 101, 2, "null", 1, 1}, {5, 102, 1, "null", 1, 2},         {6, 103, 1, "null", 1, 1}};
    // baixa is spliced with its own quotes because it may be null. Null and 1900-01-01 both read
    // as open, hence title 2 is listed. Title 3 was settled on 15/03 and 4 has the condition
    // without revenue, so neither is expected in a list.
    for (const auto& [code, client, condition, baixa, company, application] : titles)
      exec(
          "insert into contarec (codigo, codcli, condpagto, baixa, empresa, subctagpo, vendedor, vencto, valor) "
          "values (:c, :cl, :cp, " +
              std::string(baixa) + ", :e, :a, 2, '2024-03-10', 10)",
          {{"c", std::int64_t{code}},
           {"cl", std::int64_t{client}},
           {"cp", std::int64_t{condition}},
           {"e", std::int64_t{company}},
           {"a", std::int64_t{application}}});
    // Title 2 is due on the last day of the period, so its presence in the lists shows that the
    // end date is included.
    exec("update contarec set vencto='2024-03-31' where codigo=2");
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(ClientDebtsTest, OpenRevenueTitlesByTheBoxesAndFilters) {
  struct Case {
    const char* what;
    bool restricted, inactive;
    const char* city;
    const char* state;
    const char* company;
    Codes listed;
  } const cases[] = {
      {"no filter", false, false, "", "", "", {1, 2}},
      {"restricted", true, false, "", "", "", {1, 2, 5}},
      {"inactive", false, true, "", "", "", {1, 2, 6}},
      {"both", true, true, "", "", "", {1, 2, 5, 6}},
      {"city as stored", true, true, "São Paulo", "", "", {5}},
      {"city without accent", true, true, "Sao Paulo", "", "", {6}},
      {"state as stored", true, true, "", "SP", "", {1, 2, 5}},
      {"company", true, true, "", "", "Bela Vista Tintas", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Financeiro2")->userClick());
      ClientDebtsPanel& p = *w.clientDebts;
      // The company box opens on key 99999, and with that key no vemp is bound; the filter enters
      // when a company is chosen.
      EXPECT_EQ(db::toInt64(p.nempresacob.keyValue()), 99999);
      p.debi.setDate(makeDate(2024, 3, 1));
      p.debf.setDate(makeDate(2024, 3, 31));
      // deb1 adds client 102 (title 5) and deb2 client 103 (title 6); client 100's titles 1 and 2
      // come with neither. The city and state rows tick both, so what is missing there is the
      // filter's doing.
      p.deb1.setChecked(c.restricted);
      p.deb2.setChecked(c.inactive);
      p.vcida.setText(c.city);
      p.vestado.setText(c.state);
      if (*c.company) {
        ASSERT_TRUE(p.nempresacob.userSelectText(c.company));
      }
      ASSERT_TRUE(p.BitBtn52.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    const LayoutQuery& q = *runs[0].query("qdeb");
    // Matching is exact in accent and case: "SP" leaves out title 6, whose client has "sp".
    EXPECT_EQ(codes(q), c.listed);
    EXPECT_EQ(binds(q, "vemp"), *c.company != '\0');
    EXPECT_EQ(runs[0].bandHeights.at("bddeb1"), 0);
    EXPECT_EQ(runs[0].bandHeights.at("bddeb2"), 0);
  }
}

// What a clerk types beyond the clients' columns (a city of 30 letters, a
// state of 2) stays out of the boxes: the report runs and finds nobody,
// instead of the database refusing the filter.
TEST_F(ClientDebtsTest, TheCityAndStateBoxesHoldWhatTheClientsColumnsHold) {
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Financeiro2")->userClick());
    ClientDebtsPanel& p = *w.clientDebts;
    p.debi.setDate(makeDate(2024, 3, 1));
    p.debf.setDate(makeDate(2024, 3, 31));
    p.deb1.setChecked(true);
    p.deb2.setChecked(true);
    // Both entries are cut to the box's length, 40 letters to 30 and "SP'; --" to its first two
    // characters, and are still accepted as input.
    ASSERT_TRUE(p.vcida.userSetText(std::string(40, 'x')));
    ASSERT_TRUE(p.vestado.userSetText("SP'; --"));
    EXPECT_EQ(p.vcida.text(), std::string(30, 'x'));
    EXPECT_EQ(p.vestado.text(), "SP");
    ASSERT_TRUE(p.BitBtn52.userClick());
  });
  ASSERT_EQ(runs.size(), 1u);
  // Opening the statement is part of the check: codes would fail if the database refused the bound
  // values. With both boxes ticked, the empty result is due to the filters and not to a blocked
  // client.
  EXPECT_EQ(codes(*runs[0].query("qdeb")), Codes{});
}

TEST_F(ClientDebtsTest, TheSellerAndApplicationStayInTheSlotsAndTitleTheReport) {
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Financeiro2")->userClick());
    ClientDebtsPanel& p = *w.clientDebts;
    p.debi.setDate(makeDate(2024, 3, 1));
    p.debf.setDate(makeDate(2024, 3, 31));
    ASSERT_TRUE(p.ncolabora.userSelectText("Beto Vendas"));
    // contasub 2 is held by title 5 alone, whose client is restricted, so deb1 must be ticked for
    // it to appear.
    ASSERT_TRUE(p.vapl.userSelectText("contasub 2"));
    p.deb1.setChecked(true);
    ASSERT_TRUE(p.BitBtn52.userClick());
    ASSERT_TRUE(p.BitBtn53.userClick());
  });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(codes(*runs[0].query("qdeb")), Codes{5});
  EXPECT_EQ(runs[0].captions.at("titdeb"), "Débitos Acumuladoscontasub 2 01/03/2024 a 31/03/2024  Vend.Beto Vendas");
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Financeiro2")->userClick());
    EXPECT_EQ(shownText(w.clientDebts->ncolabora), "Beto Vendas");
    EXPECT_EQ(shownText(w.clientDebts->vapl), "contasub 2");
    // Nothing was chosen in this box above, so it must open blank rather than take over another
    // slot's value.
    EXPECT_EQ(shownText(w.clientDebts->DBLookupComboBox29), "");
  });
}

}  // namespace
}  // namespace lumenar::reports::test
