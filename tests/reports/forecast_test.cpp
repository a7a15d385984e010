// The forecast and cost-centre panel on ten receivables and four payables:
// each filter gives the rows an independent count gives, terminal names and
// apostrophes travel bound, payables never filter by the clients' sector,
// and the cost-centre mode orders by the account tree first.
#include "platform/report/preview/preview.h"
#include "reports/financial/financial.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/panels/forecast.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {
namespace {

// Seeds contarec and contapag, works the forecast panel through its own controls and checks what
// reaches the layout. The filter and cost-centre tests print into recorders and read the
// statement, captions and flags back from runs; the pick test looks at the controls alone; the
// last test puts the real layouts in place of the recorders and counts database reads. A test
// clicks the menu item first and sets its filters afterwards, because opening the form resets part
// of the panel. Expected counts depend on the seeded rows, so changing one row can move several
// cases at once.
class ForecastTest : public ReportsTest {
 protected:
  // Rows 1 to 8 are issued in March 2024, 9 in February and 10 in April. Row 5 alone has condition
  // 2, which the revenue-only filter leaves out, so the default print finds seven rows: 1, 2, 3,
  // 4, 6, 7 and 8. Row 9 falls due and is settled on 05/03, so it comes back when the period is
  // taken on either of those dates.
  void SetUp() override {
    ReportsTest::SetUp();
    // code, client, emissao, vencto, baixa, condition, seller, company, cc, bank, wallet, nota, cupom, terminal, caixa
    receivable(1, 100, "2024-03-01", "2024-03-10", "null", 1, 2, 1, 1, 3, 2, 0, 0, "03-D'Avila", 0);
    // Due in April but settled in March, so the due-date and settlement bases disagree on this
    // row.
    receivable(2, 100, "2024-03-02", "2024-04-10", "'2024-03-20'", 1, 2, 1, 2, 3, 6, 15, 0, "01-Caixa", 1);
    receivable(3, 101, "2024-03-05", "2024-03-25", "null", 1, 4, 2, 1, 5, 4, 0, 7, "01-Caixa", 0);
    // Carries both a nota and a cupom: Faturado NC counts it, while Faturado C and Faturado N each
    // leave it out.
    receivable(4, 101, "2024-03-06", "2024-05-01", "'2024-03-30'", 1, 4, 1, 2, 5, 4, 16, 8, "03-D'Avila", 1);
    receivable(5, 100, "2024-03-07", "2024-03-15", "null", 2, 2, 1, 1, 3, 2, 0, 0, "01-Caixa", 0);
    // Settled on 18/03, one day before the settled-in case starts, so that case must not list it.
    receivable(6, 101, "2024-03-08", "2024-03-18", "'2024-03-18'", 1, 2, 2, 1, 3, 2, 0, 0, "01-Caixa", 1);
    receivable(7, 100, "2024-03-09", "2024-03-29", "null", 1, 4, 1, 2, 3, 6, 17, 0, "03-D'Avila", 0);
    receivable(8, 100, "2024-03-10", "2024-04-02", "null", 1, 2, 1, 1, 5, 4, 0, 9, "01-Caixa", 0);
    receivable(9, 101, "2024-02-10", "2024-03-05", "'2024-03-05'", 1, 2, 1, 1, 3, 2, 0, 0, "01-Caixa", 1);
    receivable(10, 100, "2024-04-10", "2024-04-20", "null", 1, 2, 1, 1, 3, 2, 0, 0, "01-Caixa", 0);
    // The insert names no comissao, so these two rows are the ones the without-commission case has
    // to drop: of the seven revenue rows it keeps 1, 4, 6, 7 and 8.
    exec("update contarec set comissao=2 where codigo in (2, 3)");
    // The four payables are all issued in March; 21 and 24 have nota 0, 22 and 23 have a number,
    // so each billing filter on payables splits them two and two.
    payable(21, 200, "2024-03-01", "null", 0, 3, 2);
    payable(22, 200, "2024-03-03", "'2024-03-10'", 30, 3, 6);
    payable(23, 201, "2024-03-04", "null", 31, 5, 4);
    payable(24, 201, "2024-03-05", "null", 0, 3, 2);
    // Commits the rows so that work done in other transactions can see them, while the retaining
    // form keeps this transaction's context open.
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"previsao", "centrocusto"});
  }

  // The dates are pasted into the SQL text and the other values are bound. baixa goes in without
  // added quotes, so the caller passes either null or a date that brings its own quotes.
  void receivable(int code, int client, const char* emissao, const char* vencto, const char* baixa, int cond,
                  int seller, int company, int cc, int bank, int wallet, int nota, int cupom, const char* terminal,
                  int caixa) {
    exec("insert into contarec (codigo, codcli, emissao, vencto, baixa, condpagto, vendedor, empresa, grupocta, "
         "ctagrupo, subctagpo, bancocart, cartbanco, nota, cupom, pedinterno, codcaixa, valor) values (:c, :cli, '" +
             std::string(emissao) + "', '" + vencto + "', " + baixa +
             ", :cond, :v, :e, :cc, 1, 1, :b, :w, :n, :cp, :t, :cx, 100)",
         {{"c", std::int64_t{code}}, {"cli", std::int64_t{client}}, {"cond", std::int64_t{cond}},
          {"v", std::int64_t{seller}}, {"e", std::int64_t{company}}, {"cc", std::int64_t{cc}},
          {"b", std::int64_t{bank}}, {"w", std::int64_t{wallet}}, {"n", std::int64_t{nota}},
          {"cp", std::int64_t{cupom}}, {"t", std::string(terminal)}, {"cx", std::int64_t{caixa}}});
  }
  // emissao also serves as the due date. The terminal is a literal here, hence the doubled
  // apostrophe, and no cupom is written for a payable.
  void payable(int code, int supplier, const char* emissao, const char* baixa, int nota, int bank, int wallet) {
    exec("insert into contapag (codigo, codcli, nome, emissao, vencto, baixa, condpagto, vendedor, empresa, grupocta, "
         "ctagrupo, subctagpo, bancocart, cartbanco, nota, valor, pedinterno) values (:c, :s, 'Compra', '" +
             std::string(emissao) + "', '" + emissao + "', " + baixa +
             ", 1, 2, 1, 1, 1, 1, :b, :w, :n, 50, '03-D''Avila')",
         {{"c", std::int64_t{code}}, {"s", std::int64_t{supplier}}, {"b", std::int64_t{bank}},
          {"w", std::int64_t{wallet}}, {"n", std::int64_t{nota}}});
  }
};

TEST_F(ForecastTest, EachFilterListsWhatAnIndependentCountFinds) {
  // A case states just its difference from the defaults the loop restores; table and where
  // describe the same selection in hand-written SQL, so the panel's statement is never compared
  // with itself.
  struct Case {
    const char* name;
    std::function<void(ForecastPanel&)> set;
    const char* table;
    const char* where;  // over the period 01/03/2024-31/03/2024 on the emission date
  } const cases[] = {
      {"receivables, revenue only", [](ForecastPanel&) {}, "contarec", "condpagto<>2"},
      {"every condition", [](ForecastPanel& f) { f.op19.setChecked(false); }, "contarec", "1=1"},
      {"due-date basis", [](ForecastPanel& f) { f.op5.setChecked(true); }, "contarec",
       "condpagto<>2 and vencto between '2024-03-01' and '2024-03-31'"},
      {"settlement basis", [](ForecastPanel& f) { f.op6.setChecked(true); }, "contarec",
       "condpagto<>2 and baixa between '2024-03-01' and '2024-03-31'"},
      {"open", [](ForecastPanel& f) { f.op1.setChecked(true); }, "contarec", "condpagto<>2 and baixa is null"},
      {"settled", [](ForecastPanel& f) { f.op2.setChecked(true); }, "contarec", "condpagto<>2 and baixa is not null"},
      {"A faturar", [](ForecastPanel& f) { f.fatura.setItemIndex(1); }, "contarec",
       "condpagto<>2 and nota=0 and cupom=0"},
      {"Faturado NC", [](ForecastPanel& f) { f.fatura.setItemIndex(2); }, "contarec",
       "condpagto<>2 and (nota>0 or cupom>0)"},
      {"Faturado C", [](ForecastPanel& f) { f.fatura.setItemIndex(3); }, "contarec",
       "condpagto<>2 and nota=0 and cupom>0"},
      {"Faturado N", [](ForecastPanel& f) { f.fatura.setItemIndex(4); }, "contarec",
       "condpagto<>2 and nota>0 and cupom=0"},
      {"bank and wallet",
       [](ForecastPanel& f) {
         // A failed ASSERT leaves this lambda, not the test, so the loop still prints the case and
         // the count may then fail as well.
         ASSERT_TRUE(f.nbanco.userSelectText("Banco Bradesco"));
         ASSERT_TRUE(f.ncarteira.userSelectText("Carteira 6"));
       },
       "contarec", "condpagto<>2 and bancocart=3 and cartbanco=6"},
      {"sector", [](ForecastPanel& f) { ASSERT_TRUE(f.dblsetor.userSelectText("Norte")); }, "contarec",
       "condpagto<>2 and codcli=101"},
      {"terminal with an apostrophe", [](ForecastPanel& f) { ASSERT_TRUE(f.dbnterminal.userSelectText("03-D'Avila")); },
       "contarec", "condpagto<>2 and pedinterno='03-D''Avila'"},
      {"seller, company, cost centre",
       [](ForecastPanel& f) {
         // Three filters that must combine: seller 2 alone would also admit row 2 (cost centre 2)
         // and row 6 (company 2); together they leave rows 1 and 8.
         ASSERT_TRUE(f.nvende.userSelectText("Beto Vendas"));
         ASSERT_TRUE(f.nempresa.userSelectText("Casa Bela Vista"));
         ASSERT_TRUE(f.ngrupo.userSelectText("grupocta 1"));
       },
       "contarec", "condpagto<>2 and vendedor=2 and empresa=1 and grupocta=1"},
      {"client picked", [](ForecastPanel& f) { f.edncli.setText("000101-Maria 50% Silva"); }, "contarec",
       "condpagto<>2 and codcli=101"},
      {"without commission", [](ForecastPanel& f) { f.op15.setChecked(true); }, "contarec",
       "condpagto<>2 and (comissao is null or comissao=0)"},
      {"settled in", [](ForecastPanel& f) {
         // This range on the settlement date is added to the issue-date period rather than
         // replacing it. It keeps rows 2 (20/03) and 4 (30/03).
         f.filtraQuita.setChecked(true);
         f.iniQuita.setDate(makeDate(2024, 3, 19));
         f.fimQuita.setDate(makeDate(2024, 3, 31));
       },
       "contarec", "condpagto<>2 and baixa between '2024-03-19' and '2024-03-31'"},
      {"payables", [](ForecastPanel& f) { f.op7.setChecked(true); }, "contapag", "1=1"},
      {"payables A faturar", [](ForecastPanel& f) {
         f.op7.setChecked(true);
         f.fatura.setItemIndex(1);
       },
       "contapag", "nota=0"},
      {"payables Faturado NC", [](ForecastPanel& f) {
         f.op7.setChecked(true);
         f.fatura.setItemIndex(2);
       },
       "contapag", "nota>0"},
      {"payables Faturado C and N filter nothing", [](ForecastPanel& f) {
         // The same index narrows receivables to rows with a cupom; for payables the count must
         // stay at four.
         f.op7.setChecked(true);
         f.fatura.setItemIndex(3);
       },
       "contapag", "1=1"},
      {"payables ignore the sector", [](ForecastPanel& f) {
         // The sector is picked while receivables are still chosen, because op7 disables that
         // list. On receivables it would leave rows 3, 4 and 6; the payables must still number
         // four.
         ASSERT_TRUE(f.dblsetor.userSelectText("Norte"));
         f.op7.setChecked(true);
       },
       "contapag", "1=1"},
      {"payables by bank and wallet", [](ForecastPanel& f) {
         f.op7.setChecked(true);
         ASSERT_TRUE(f.nbanco.userSelectText("Banco Bradesco"));
         ASSERT_TRUE(f.ncarteira.userSelectText("Carteira 2"));
       },
       "contapag", "bancocart=3 and cartbanco=2"},
      {"payables ordered by Cupom", [](ForecastPanel& f) {
         // Must stay the last case: the check after the loop reads the ordering from its run.
         f.op7.setChecked(true);
         f.listaordem.setText("Cupom");
       },
       "contapag", "1=1"},
  };
  use([&](TFormrelatorios& w) {
    ForecastPanel& f = *w.forecast;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Keeps one run per case, so runs.front() below is this case's print and not an earlier one.
      runs.clear();
      // Reopening the form has to clear the picks not restored below, such as bank, seller or
      // client; one left over would shrink the next case's count.
      ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
      // The choices the opener keeps, back to their designed defaults.
      f.op8.setChecked(true);
      f.op4.setChecked(true);
      f.op3.setChecked(true);
      f.fatura.setItemIndex(0);
      f.op19.setChecked(true);
      f.filtraQuita.setChecked(false);
      f.ini.setDate(makeDate(2024, 3, 1));
      f.fim.setDate(makeDate(2024, 3, 31));
      c.set(f);
      std::string period = std::string(c.table) + ".emissao between '2024-03-01' and '2024-03-31'";
      // On the due-date or settlement basis the case's own where holds the period, so the issue
      // date must not narrow the count too: row 9, issued in February, belongs to both.
      if (f.op5.checked()) period = "1=1";
      if (f.op6.checked()) period = "1=1";
      ASSERT_TRUE(f.BitBtn1.userClick());
      ASSERT_EQ(runs.size(), 1u);
      const LayoutRun& run = runs.front();
      EXPECT_EQ(run.layout, "previsao");
      EXPECT_FALSE(run.wait);
      const std::int64_t expected =
          count("select count(*) from " + std::string(c.table) + " where " + period + " and (" + c.where + ")");
      // Runs the recorded statement again with its bound values; the next check asks the same
      // count of the panel's own dataset, so the two cannot drift apart.
      EXPECT_EQ(rows(*run.query("qprevisao")), expected) << run.query("qprevisao")->sql;
      EXPECT_EQ(f.qprevisao.recordCount(), expected);
    }
  });
  // The last case's run is still here because runs is cleared at the start of a pass, not at its
  // end. Payables asked to sort by Cupom must be sorted by Nota, then by name.
  const auto last = runs.front().query("qprevisao")->sql;
  EXPECT_NE(last.find("order by Contapag.Nota,contapag.nome"), std::string::npos) << last;
}

TEST_F(ForecastTest, CostCentreModeOrdersByTheAccountTreeAndWaits) {
  use([&](TFormrelatorios& w) {
    ForecastPanel& f = *w.forecast;
    ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
    f.ini.setDate(makeDate(2024, 3, 1));
    f.fim.setDate(makeDate(2024, 3, 31));
    // Opening the second form over the first shows which choices survive the switch; the row count
    // further down relies on the March dates being kept.
    ASSERT_TRUE(w.item("Financeiro3")->userClick());
    EXPECT_EQ(f.ini.date(), makeDate(2024, 3, 1)) << "the cost-centre opener keeps the dates";
    f.listaordem.setText("Nome");
    f.op12.setChecked(true);
    f.op18.setChecked(true);
    ASSERT_TRUE(f.BitBtn1.userClick());
  });
  // Opening either form prints nothing; the one run comes from the print button.
  ASSERT_EQ(runs.size(), 1u);
  const LayoutRun& run = runs.front();
  EXPECT_EQ(run.layout, "centrocusto");
  EXPECT_TRUE(run.wait);
  // The chosen order, Nome, comes after the three account levels, and the closing comma shows that
  // more keys follow it.
  EXPECT_NE(run.query("qprevisao")->sql.find(" order by grupocta.nome,contagpo.nome,contasub.nome,Clientes.Nome,"),
            std::string::npos);
  // Rows 1, 2, 3, 4, 6, 7 and 8: the account tree changes the order and must not lose or repeat a
  // title.
  EXPECT_EQ(rows(*run.query("qprevisao")), 7);
  EXPECT_EQ(run.captions.at("titcusprev"), "Custo");
  EXPECT_EQ(run.dataFields.at("somacusto"), "CUSTO");
  EXPECT_EQ(run.dataFields.at("dbvendprevisao"), "VENDEDOR");
  EXPECT_EQ(run.captions.at("lvendprev"), "Vend");
  EXPECT_EQ(run.lines.at("obsclassifica"), (std::vector<std::string>{"Classificação", "000051 - Atacado"}));
  EXPECT_EQ(run.captions.at("bdtitccper"), "Lançamentos de Contas a receber no período de 01/03/2024 a 31/03/2024");
  EXPECT_FALSE(run.visible.at("lpcomi"));
  EXPECT_TRUE(run.visible.at("lcondpag"));
  // The filter slots were written for the user, in a unit of their own.
  EXPECT_EQ(text("select coalesce(vendedor, -1) from codigos where usuario=1"), "-1");
}

TEST_F(ForecastTest, PicksFillTheEditAndPayablesSwitchTheClientFiltersOff) {
  // Stands in for the client window and answers at once with client 100; the panel has to ask for
  // any client, not a narrowed list.
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick& p) {
    EXPECT_TRUE(p.anyClient);
    return std::optional<core::Session::ClientWindow::Picked>({100, "Cliente D'Avila", "", 0});
  };
  use([&](TFormrelatorios& w) {
    ForecastPanel& f = *w.forecast;
    ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
    ASSERT_TRUE(f.Label49.userClick());
    EXPECT_EQ(f.edncli.text(), "000100-Cliente D'Avila");
    // The code is read back out of the edit's text, so the six-digit prefix and the dash are a
    // format that both directions share.
    EXPECT_EQ(f.input().party, 100);
    ASSERT_TRUE(f.dblrota.userSelectText("Rota 1"));
    // The route is picked before the switch on purpose: payables must clear the choice as well as
    // disable the list, or a hidden filter would remain.
    f.op7.setChecked(true);
    EXPECT_FALSE(f.dblsetor.enabled());
    EXPECT_FALSE(f.dblrota.enabled());
    EXPECT_EQ(f.dblrota.itemIndex(), -1);
    EXPECT_EQ(f.Label2.caption(), "Comprador");
    EXPECT_TRUE(f.Label50.visible());
    // The message has to be announced before the click that raises it.
    dialogs.expectMessage(core::kWindowNotAvailable);
    ASSERT_TRUE(f.Label50.userClick());
    ASSERT_TRUE(f.BitBtn60.userClick());
    EXPECT_EQ(f.edncli.text(), "");
  });
}

TEST_F(ForecastTest, ThePrintReadsTheTitlesOnce) {
  lumenar::test::ensureGuiApplication();
  financial::registerFinancial(session, reports, financial::forecastLayouts());  // the real layout, not the recorder
  int pages = 0;
  // The preview is modal, so the handler notes the page count and closes it, which lets the print
  // click return. The cast to a reference throws if another form turns up under this name.
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& f) {
    pages = dynamic_cast<report::preview::ReportPreview&>(f).model().pageCount();
    f.close();
  });
  std::int64_t printing = 0;
  use([&](TFormrelatorios& w) {
    ForecastPanel& f = *w.forecast;
    ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
    f.ini.setDate(makeDate(2024, 3, 1));
    f.fim.setDate(makeDate(2024, 3, 31));
    // Taken right before the click, so that opening the form and setting dates do not count as
    // printing.
    const std::int64_t before = recordsRead();
    ASSERT_TRUE(f.BitBtn1.userClick());
    printing = recordsRead() - before;
  });
  EXPECT_GT(pages, 0);
  const std::int64_t once = recordsReadBy(financial::layoutQuery("qprevisao", window->forecast->qprevisao));
  EXPECT_GE(once, 40) << "eight titles and what each joins";
  // One and a half times a single reading leaves room for small lookups but not for a second pass:
  // if one reading costs 40 records, the limit is 60 and two would cost 80.
  EXPECT_LT(printing, once * 3 / 2) << "the layout walks the panel's rows instead of reading them again";
}

}  // namespace
}  // namespace lumenar::reports::test
