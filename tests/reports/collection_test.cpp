// The collection panel: the list's request to the shared collection print,
// the renegotiation at the value-weighted mean due date run by run, its
// guards (grouping, new portfolio, the user's word, a title another terminal
// holds or changed) each leaving every row as it was while the list still
// prints, and the one right that reaches it.
#include <map>
#include <tuple>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/report/preview/preview.h"
#include "reports/financial/financial.h"
#include "reports/panels/collection.h"
#include "reports/panels/renegotiation.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {
namespace {

struct Title {
  int code;
  int client;
  const char* value;
  const char* due;
  int order;
  bool slip = false;
};

class CollectionTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2024, 4, 2), Time{9, 0, 0, 0}};
    const std::tuple<int, const char*, const char*> clients[] = {
        {300, "Ana Cliente", "null"}, {301, "Bruno Sem Titulo", "'S'"}, {302, "Homônimo", "null"},
        {303, "Homônimo", "null"}};
    for (const auto& [code, name, etiq] : clients)
      exec("insert into clientes (codigo, nome, tipocobra, bloqueio, etiq) values (:c, :n, 'B', 'A', " +
               std::string(etiq) + ")",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    exec("update vendedor set o003='S' where cod=1");
    conexao.IB_TVKTAB.commitRetaining();
    logIn(kAdmin);
    recordLayouts({"cobranca"});
  }
  void titles(const std::vector<Title>& list) {
    for (const char* t : {"caixa", "itenspedido", "contarec"}) exec(std::string("delete from ") + t);
    exec("update clientes set etiq='S' where codigo=301");
    for (const Title& t : list) {
      exec("insert into contarec (codigo, codcli, valor, emissao, vencto, pedido, condpagto, empresa, bancocart, "
           "cartbanco, grupocta, ctagrupo, subctagpo, boleto) values (:c, :cli, " + std::string(t.value) +
               ", '2024-02-20', :v, :p, 1, 1, 3, 2, 1, 2, 1, :b)",
           {{"c", std::int64_t{t.code}}, {"cli", std::int64_t{t.client}}, {"v", std::string(t.due)},
            {"p", std::int64_t{t.order}}, {"b", t.slip ? db::Value{std::int64_t{77}} : db::Value{}}});
      exec("insert into itenspedido (codigo, pedido, produto, qtde, total) values (:c, :p, 1, 1, 10)",
           {{"c", std::int64_t{t.code}}, {"p", std::int64_t{t.order}}});
    }
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Every receivable as "code value due emission bank/wallet", by code.
  std::vector<std::string> receivables() {
    db::Query q(conexao.IB_TVKTAB, "check");
    q.setSql("select codigo, valor, vencto, emissao, bancocart, cartbanco from contarec order by codigo");
    q.open();
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next())
      out.push_back(q.fieldByName("CODIGO").asString() + " " + q.fieldByName("VALOR").asDecimal().toString() + " " +
                    toBr(q.fieldByName("VENCTO").asDate()) + " " + toBr(q.fieldByName("EMISSAO").asDate()) + " " +
                    q.fieldByName("BANCOCART").asString() + "/" + q.fieldByName("CARTBANCO").asString());
    return out;
  }
  // Opens the panel on March by due date, grouped by due date or, when
  // renegotiating, by name, at 10/03 onto bank 5, wallet 4.
  void prepare(TFormrelatorios& w, bool renegotiate) {
    ASSERT_TRUE(w.item("Cobrana1")->userClick());
    CollectionPanel& p = *w.collection;
    p.cobi.setDate(makeDate(2024, 3, 1));
    p.cobf.setDate(makeDate(2024, 3, 31));
    // The options stay as the last run left them: back to the defaults.
    p.cobrene.setChecked(false);
    p.cobend.setChecked(false);
    for (forms::RadioButton* r : {&p.opcob1, &p.cobop2, &p.blo01}) r->setChecked(true);
    p.ComboBox2.setItemIndex(0);
    if (!renegotiate) return;
    p.cobrene.setChecked(true);
    p.cobfecha.setDate(makeDate(2024, 3, 10));
    p.novobco.setKeyValue(db::Value{std::int64_t{5}});
    p.novocar.setKeyValue(db::Value{std::int64_t{4}});
  }
  void print(bool renegotiate, const std::function<void(CollectionPanel&)>& more = {}) {
    use([&](TFormrelatorios& w) {
      prepare(w, renegotiate);
      if (more) more(*w.collection);
      ASSERT_TRUE(w.collection->SpeedButton1.userClick());
    });
  }
  static constexpr const char* kQuestion1 =
      "Renegociar os títulos listados de 1 clientes? Os títulos de cada cliente serão unidos em um só e os demais "
      "excluídos.";
};

TEST_F(CollectionTest, EachClientsRunBecomesOneTitleAtTheMeanDueDate) {
  struct Case {
    const char* name;
    std::vector<Title> titles;
    int clients;
    std::vector<std::string> after;
    std::vector<std::string> cash;  // descriptions of the cash rows
    std::vector<std::string> touched;  // clients marked ETIQ 'S'
    std::map<int, int> linesOfOrder;   // order -> its sale lines after
    const char* slipMessage = nullptr;
  } const cases[] = {
      {"one title is kept, issued at the period's end on the new portfolio",
       {{1, 300, "150.25", "2024-03-05", 501}},
       1,
       {"1 150.25 05/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 501"},
       {"300"},
       {{501, 1}}},
      {"two halves on consecutive days fall on the earlier day",
       {{1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-02", 502}},
       1,
       {"1 200.00 01/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 501", "Ped. Reneg 502"},
       {"300"},
       {{501, 2}, {502, 0}}},
      {"a title due on the period's last day is listed with the others",
       {{1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-31", 502}},
       1,
       {"1 200.00 16/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 501", "Ped. Reneg 502"},
       {"300"},
       {{501, 2}, {502, 0}}},
      {"values adding to nothing fall on the closing date",
       {{1, 300, "100", "2024-03-01", 501}, {2, 300, "-100", "2024-03-20", 502}},
       1,
       {"1 0.00 10/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 501", "Ped. Reneg 502"},
       {"300"},
       {{501, 2}}},
      {"two clients of one name interleaved merge run by run",
       {{1, 302, "100", "2024-03-01", 601}, {2, 303, "50", "2024-03-02", 602}, {3, 302, "70", "2024-03-03", 603},
        {4, 303, "30", "2024-03-04", 604}},
       4,
       {"1 100.00 01/03/2024 31/03/2024 5/4", "2 50.00 02/03/2024 31/03/2024 5/4", "3 70.00 03/03/2024 31/03/2024 5/4",
        "4 30.00 04/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 601", "Ped. Reneg 602", "Ped. Reneg 603", "Ped. Reneg 604"},
       {"302", "303"},
       {{601, 1}, {602, 1}, {603, 1}, {604, 1}}},
      {"a title with a bank slip stays apart and is counted",
       {{1, 300, "100", "2024-03-01", 501, true}, {2, 300, "100", "2024-03-05", 502},
        {3, 300, "100", "2024-03-08", 503}},
       1,
       {"1 100.00 01/03/2024 20/02/2024 3/2", "2 200.00 06/03/2024 31/03/2024 5/4"},
       {"Ped. Reneg 502", "Ped. Reneg 503"},
       {"300"},
       {{501, 1}, {502, 2}, {503, 0}},
       "1 títulos com boleto bancário não foram renegociados."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    titles(c.titles);
    runs.clear();
    dialogs.expectQuestion("Renegociar os títulos listados de " + std::to_string(c.clients) +
                               " clientes? Os títulos de cada cliente serão unidos em um só e os demais excluídos.",
                           forms::DialogResult::Yes);
    if (c.slipMessage) dialogs.expectMessage(c.slipMessage);
    print(true);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(receivables(), c.after);
    std::vector<std::string> cash;
    db::Query q(conexao.IB_TVKTAB, "cash");
    q.setSql("select descricao, credito, debito, banco, carteira, baixa, obs, registro from caixa order by descricao");
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      cash.push_back(q.fieldByName("DESCRICAO").asString());
      EXPECT_TRUE(q.fieldByName("CREDITO").asDecimal().isZero() && q.fieldByName("DEBITO").asDecimal().isZero());
      EXPECT_EQ(q.fieldByName("BANCO").asInt64() * 10 + q.fieldByName("CARTEIRA").asInt64(), 32) << "old portfolio";
      EXPECT_EQ(q.fieldByName("BAIXA").asDate(), makeDate(2024, 4, 2));
      EXPECT_EQ(q.fieldByName("OBS").asString(), "01-Caixa Ana Admin");
      EXPECT_EQ(q.fieldByName("REGISTRO").asInt64(), 0);
    }
    EXPECT_EQ(cash, c.cash);
    db::Query marked(conexao.IB_TVKTAB, "etiq");
    marked.setSql("select codigo from clientes where etiq='S' order by codigo");
    marked.open();
    std::vector<std::string> touched;
    for (marked.first(); !marked.eof(); marked.next()) touched.push_back(marked.fieldByName("CODIGO").asString());
    EXPECT_EQ(touched, c.touched);
    for (const auto& [order, lines] : c.linesOfOrder)
      EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", std::int64_t{order}}}), lines)
          << order;
    ASSERT_EQ(runs.size(), 1u) << "the list prints after the renegotiation";
    EXPECT_EQ(rows(*runs[0].query("cobranca")), static_cast<int>(c.after.size()));
  }
}

TEST_F(CollectionTest, AGuardOrARefusalWritesNothingAndTheListStillPrints) {
  const std::vector<Title> listed = {{1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-02", 502}};
  titles(listed);
  const std::vector<std::string> before = receivables();
  struct Case {
    const char* name;
    std::function<void(CollectionPanel&)> setup;
    std::function<void()> script;
    bool secondTerminalHolds = false;
  } const cases[] = {
      {"grouping by due date",
       [](CollectionPanel& p) { p.ComboBox2.setItemIndex(0); },
       [this] { dialogs.expectMessage("Renegociação não pode ser feita com esse agrupamento"); }},
      {"no new wallet",
       [](CollectionPanel& p) { resetLookup(p.novocar); },
       [this] { dialogs.expectMessage("Defina um novo Portador/Carteira"); }},
      {"the user says no", {}, [this] { dialogs.expectQuestion(kQuestion1, forms::DialogResult::No); }},
      {"another terminal holds a title",
       {},
       [this] {
         dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes);
         dialogs.expectMessage("Registro em uso por outro usuário. Tente novamente.");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    db::Database other;
    if (c.secondTerminalHolds) {
      other.setDatabaseName(file.path());
      other.open();
      db::execute(other.defaultTransaction(), "update contarec set obs='outro' where codigo=2");
    }
    c.script();
    print(true, c.setup);
    dialogs.verifyAllConsumed();
    if (c.secondTerminalHolds) other.defaultTransaction().rollback();
    EXPECT_EQ(receivables(), before);
    EXPECT_EQ(count("select count(*) from caixa"), 0);
    EXPECT_EQ(count("select count(*) from clientes where etiq='S'"), 1) << "the other client's mark stays";
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=502"), 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(rows(*runs[0].query("cobranca")), 2);
  }
  // A title settled after it was listed refuses the whole run.
  db::Query list(conexao.IB_TVKTAB, "list");
  list.setSql("select * from contarec order by codigo");
  list.open();
  const std::vector<ListedTitle> stale = listedTitles(list);
  exec("update contarec set baixa='2024-03-09' where codigo=2");
  RenegotiationInput in{makeDate(2024, 3, 10), makeDate(2024, 3, 31), 5, 4, "01-Caixa", "Ana Admin",
                        makeDate(2024, 4, 2)};
  EXPECT_EQ(renegotiate(conexao.IB_TVKTAB, stale, in).outcome, RenegotiationOutcome::Changed);
  EXPECT_EQ(count("select count(*) from contarec"), 2);
  EXPECT_EQ(count("select count(*) from caixa"), 0);
}

// Users x controls: the menu "Financeiro" (O005) is the panel's one gate; a
// user it lets in renegotiates whatever his receivables right (O003), as the
// receivables' own renegotiation asks for none beyond its window's.
TEST_F(CollectionTest, TheFinancialReportsRightAloneLeadsToTheRenegotiation) {
  const struct Case {
    const char *o005, *o003;
    bool reaches;
  } cases[] = {{"S", "S", true}, {"S", "N", true}, {"S", "", true}, {"N", "S", false}, {"", "S", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O005 '") + c.o005 + "' O003 '" + c.o003 + "'");
    titles({{1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-02", 502}});
    exec("update vendedor set o005=:a, o003=:b where cod=:u",
         {{"a", std::string(c.o005)}, {"b", std::string(c.o003)}, {"u", kClerk}});
    conexao.IB_TVKTAB.commitRetaining();
    logIn(kClerk);
    runs.clear();
    use([&](TFormrelatorios& w) {
      EXPECT_EQ(w.item("Financeiro1")->enabled(), c.reaches);
      if (!c.reaches) {
        EXPECT_FALSE(w.item("Cobrana1")->userClick());
        return;
      }
      prepare(w, true);
      dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes);
      ASSERT_TRUE(w.collection->SpeedButton1.userClick());
    });
    dialogs.verifyAllConsumed();
    const std::vector<std::string> merged = {"1 200.00 01/03/2024 31/03/2024 5/4"};
    const std::vector<std::string> asTheyWere = {"1 100.00 01/03/2024 20/02/2024 3/2",
                                                 "2 100.00 02/03/2024 20/02/2024 3/2"};
    EXPECT_EQ(receivables(), c.reaches ? merged : asTheyWere);
  }
}

TEST_F(CollectionTest, TheListsRequestCarriesItsFiltersTitleGroupAndAddressBand) {
  titles({{1, 300, "100", "2024-03-01", 501}, {2, 302, "50", "2024-03-02", 502}});
  exec("update contarec set bancocart=5, cartbanco=4 where codigo=2");
  exec("update clientes set tipo=51 where codigo=302");
  struct Case {
    const char* name;
    std::function<void(CollectionPanel&)> setup;
    const char* group;
    int band;
    int listed;
  } const cases[] = {
      {"defaults", {}, "vencto", 16, 2},
      {"by emission, with address (which groups by name)",
       [](CollectionPanel& p) {
         p.opcob2.setChecked(true);
         p.cobend.setChecked(true);
       },
       "nome", 81, 0},
      {"by name, bank 5", [](CollectionPanel& p) {
         p.ComboBox2.setItemIndex(1);
         p.DBLookupComboBox13.setKeyValue(db::Value{std::int64_t{5}});
       }, "nome", 16, 1},
      {"by emission date, classification Atacado", [](CollectionPanel& p) {
         p.ComboBox2.setItemIndex(2);
         p.dbtipoclicob.setKeyValue(db::Value{std::int64_t{51}});
       }, "emissao", 16, 1},
      {"collection kind Empresa", [](CollectionPanel& p) { p.cobop1.setChecked(true); }, "vencto", 16, 0},
      {"block state Geral, wallet 2", [](CollectionPanel& p) {
         p.blo05.setChecked(true);
         p.DBLookupComboBox14.setKeyValue(db::Value{std::int64_t{2}});
       }, "vencto", 16, 1},
      // Last: the settlement stays for the rows after it.
      {"a settled title left out", [this](CollectionPanel&) {
         exec("update contarec set baixa='2024-03-05' where codigo=1");
         conexao.IB_TVKTAB.commitRetaining();
       }, "vencto", 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    print(false, c.setup);
    ASSERT_EQ(runs.size(), 1u);
    const LayoutRun& r = runs[0];
    EXPECT_EQ(r.layout, "cobranca");
    EXPECT_EQ(r.captions.at("titcobranca"), "Cobrança direta - Pendências 01/03/2024 a 31/03/2024");
    EXPECT_EQ(r.groupFields.at("RLGroup12"), c.group);
    EXPECT_EQ(r.bandHeights.at("RLBand47"), c.band);
    EXPECT_EQ(rows(*r.query("cobranca")), c.listed);
  }
  // Empty bank and wallet filters run over the whole range.
  runs.clear();
  print(false);
  std::map<std::string, std::int64_t> bound;
  for (const auto& [name, v] : runs.at(0).query("cobranca")->params)
    if (name.starts_with("vbco") || name.starts_with("vcar")) bound[name] = db::toInt64(v);
  EXPECT_EQ(bound, (std::map<std::string, std::int64_t>{{"vbcof", 99999}, {"vbcoi", 0}, {"vcarf", 99999}, {"vcari", 0}}));
  // The layout not there yet: said before anything is written.
  reports.layouts.erase("cobranca");
  dialogs.expectMessage(core::kWindowNotAvailable);
  print(false);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(CollectionTest, ThePrintReadsTheListOnce) {
  lumenar::test::ensureGuiApplication();
  std::vector<Title> listed;
  for (int i = 1; i <= 40; ++i) listed.push_back({i, 300 + i % 4, "10", i % 2 ? "2024-03-05" : "2024-03-20", 500 + i});
  titles(listed);
  financial::registerFinancial(session, reports, financial::listLayouts());  // the real layout, not the recorder
  int previews = 0;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& f) {
    ++previews;
    f.close();
  });
  std::int64_t printing = 0;
  use([&](TFormrelatorios& w) {
    prepare(w, false);
    const std::int64_t before = recordsRead();
    ASSERT_TRUE(w.collection->SpeedButton1.userClick());
    printing = recordsRead() - before;
  });
  EXPECT_EQ(previews, 1);
  // The panel's list as the layout printed it, run once more here alone.
  const std::int64_t once = recordsReadBy(financial::layoutQuery("cobranca", window->collection->cobranca));
  EXPECT_GE(once, 80) << "the 40 titles and their clients";
  EXPECT_LT(printing, once * 3 / 2) << "the layout walks the panel's rows instead of reading them again";
  // Forward: no title is kept behind the last one printed, however many the
  // shop has open.
  EXPECT_LE(window->collection->cobranca.fetchedRows(), 1);
}

}  // namespace
}  // namespace lumenar::reports::test
