// The collection panel: the list's request to the shared collection print,
// the renegotiation at the value-weighted mean due date run by run, its
// guards (grouping, new portfolio, the user's word) each leaving every row as
// it was while the list still prints, the titles the renegotiation rule keeps
// apart (named, as they were, also when another workstation changed them
// while the question waited), the receivables' renegotiation refusing the
// same titles, and the one right that reaches it.
#include <map>
#include <tuple>
#include <vector>

#include "finance/receivables/renegotiation.h"
#include "platform/base/modulo11.h"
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
    for (const char* t : {"caixa", "itenspedido", "contarec", "notas"}) exec(std::string("delete from ") + t);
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
    shownBefore = dialogs.shown().size();
    use([&](TFormrelatorios& w) {
      prepare(w, renegotiate);
      if (more) more(*w.collection);
      ASSERT_TRUE(w.collection->SpeedButton1.userClick());
    });
  }
  // Another workstation on the same database: a statement it runs and keeps
  // uncommitted (its row locked), or one it commits.
  void hold(const std::string& sql) {
    if (!other.connected()) {
      other.setDatabaseName(file.path());
      other.open();
    }
    db::execute(other.defaultTransaction(), sql);
  }
  void elsewhere(const std::string& sql) {
    hold(sql);
    other.defaultTransaction().commit();
  }
  void release() {
    if (other.connected() && other.defaultTransaction().active()) other.defaultTransaction().rollback();
  }
  // The panel's message of the titles left out: the last message of the last
  // print, empty for none.
  std::string leftOut() {
    const auto& shown = dialogs.shown();
    for (std::size_t i = shown.size(); i-- > shownBefore;)
      if (shown[i].kind == forms::DialogKind::Message) return shown[i].text;
    return {};
  }
  std::size_t shownBefore = 0;
  db::Database other{"outro"};
  static constexpr const char* kLeftOut = "Títulos não renegociados, que ficaram como estavam:\n";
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
       "Títulos não renegociados, que ficaram como estavam:\n- o título 1: boleto emitido ou enviado ao banco em "
       "remessa, que o banco ainda cobraria"},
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
  } const cases[] = {
      {"grouping by due date",
       [](CollectionPanel& p) { p.ComboBox2.setItemIndex(0); },
       [this] { dialogs.expectMessage("Renegociação não pode ser feita com esse agrupamento"); }},
      {"no new wallet",
       [](CollectionPanel& p) { resetLookup(p.novocar); },
       [this] { dialogs.expectMessage("Defina um novo Portador/Carteira"); }},
      {"the user says no", {}, [this] { dialogs.expectQuestion(kQuestion1, forms::DialogResult::No); }},
      {"another terminal holds the clients' label marks",
       {},
       [this] {
         dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes).whileShown([this] {
           hold("update clientes set etiq='S' where codigo=301");
         });
         dialogs.expectMessage("Registro em uso por outro usuário. Tente novamente.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    c.script();
    print(true, c.setup);
    dialogs.verifyAllConsumed();
    release();
    EXPECT_EQ(receivables(), before);
    EXPECT_EQ(count("select count(*) from caixa"), 0);
    EXPECT_EQ(count("select count(*) from clientes where etiq='S'"), 1) << "the other client's mark stays";
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=502"), 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(rows(*runs[0].query("cobranca")), 2);
  }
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

// Company 1's NF-e number n: its key, 43 digits and their check digit.
std::string nfeKey(std::int64_t n) {
  const std::string number = std::to_string(n);
  const std::string body = "3524032481635900010855001" + std::string(9 - number.size(), '0') + number + "100000001";
  return body + std::to_string(modulo11Digit(body, 9));
}

// Invoice n of company 1 issued on 01-Vendas with its key on the title; the
// state's answer and the number written back when `authorised`.
std::string invoiceOn(std::int64_t title, std::int64_t n, bool authorised) {
  const std::string key = nfeKey(n);
  return "execute block as begin insert into notas (empresa, nota, chave, protocolo, seleciona, emissao) values (1, " +
         std::to_string(n) + ", '" + key + "', '" + (authorised ? "135240000000777" : "") +
         "', '01-Vendas', '2024-03-01'); update contarec set chavenfe='" + key + "', nota=" +
         (authorised ? std::to_string(n) : std::string("null")) + " where codigo=" + std::to_string(title) +
         "; end";
}

// Three titles of one client, each of its own sale, and what the rule keeps
// apart: the title stays as it was, its sale's lines stay with it, and the
// message names it; the others still merge. Messages are read, not scripted,
// so each row says what it found.
struct KeptOut {
  const char* name;
  std::vector<std::string> setup;
  std::vector<std::string> after;
  std::string told;  // the message's line, after its heading; empty: no message
  std::map<int, int> linesOfOrder;
  bool asked = true;                // the question is put (some run merges)
  const char* keptCommission = "";  // title 1's letter after; empty: not looked at
};

const std::vector<Title> kThreeSales = {
    {1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-05", 502}, {3, 300, "100", "2024-03-08", 503}};
const std::vector<std::string> kFirstAndThird = {"1 200.00 04/03/2024 31/03/2024 5/4",
                                                 "2 100.00 05/03/2024 20/02/2024 3/2"};
const std::vector<std::string> kSecondAndThird = {"1 100.00 01/03/2024 20/02/2024 3/2",
                                                  "2 200.00 06/03/2024 31/03/2024 5/4"};
const std::vector<std::string> kAsTheyWere = {"1 100.00 01/03/2024 20/02/2024 3/2",
                                              "2 100.00 05/03/2024 20/02/2024 3/2",
                                              "3 100.00 08/03/2024 20/02/2024 3/2"};

class CollectionRuleTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    dialogs.setAcceptUnscriptedMessages(true);
  }
  void check(const std::vector<KeptOut>& cases) {
    for (const KeptOut& c : cases) {
      SCOPED_TRACE(c.name);
      titles(kThreeSales);
      for (const std::string& sql : c.setup) exec(sql);
      conexao.IB_TVKTAB.commitRetaining();
      runs.clear();
      if (c.asked) dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes);
      print(true);
      EXPECT_EQ(receivables(), c.after);
      if (c.told.empty()) {
        EXPECT_EQ(leftOut(), "");
      } else {
        EXPECT_EQ(leftOut().rfind(kLeftOut + c.told, 0), 0u) << leftOut();
        EXPECT_EQ(leftOut().find('\n', std::string(kLeftOut).size()), std::string::npos) << "one reason";
      }
      for (const auto& [order, lines] : c.linesOfOrder)
        EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", std::int64_t{order}}}), lines)
            << order;
      if (*c.keptCommission) {
        EXPECT_EQ(text("select quitacomissao from contarec where codigo=1"), c.keptCommission);
      }
    }
  }
};

// A sale with a fiscal document keeps its title and its lines: the NF-e
// waiting for the state still finds the sale by the key on its title. Sale
// lines follow a merged title only into another sale.
TEST_F(CollectionRuleTest, ATitleOfASaleWithAFiscalDocumentStaysWithItsSale) {
  const std::string paper = "venda com nota fiscal ou cupom S@T";
  check({
      {"the NF-e of sale 502 waits for the state",
       {invoiceOn(2, 4, false)},
       kFirstAndThird,
       "- o título 2: A nota 4 (chave " + nfeKey(4) + ") do pedido 502, emitida no terminal 01-Vendas, aguarda a "
       "resposta da SEFAZ",
       {{501, 2}, {502, 1}, {503, 0}}},
      {"the NF-e of sale 502 stands, its key on a settled title of the sale",
       {"insert into contarec (codigo, codcli, valor, emissao, vencto, baixa, pedido, bancocart, cartbanco) values "
        "(4, 300, 10, '2024-02-20', '2024-03-02', '2024-03-02', 502, 3, 2)",
        invoiceOn(4, 8, true)},
       {"1 200.00 04/03/2024 31/03/2024 5/4", "2 100.00 05/03/2024 20/02/2024 3/2",
        "4 10.00 02/03/2024 20/02/2024 3/2"},
       "- o título 2: O pedido 502 tem a NF-e autorizada da nota 8 (chave " + nfeKey(8) +
           "): a exclusão só será possível após o cancelamento da nota.",
       {{501, 2}, {502, 1}}},
      {"a paper invoice's number on the title", {"update contarec set nota=12 where codigo=2"}, kFirstAndThird,
       "- o título 2: " + paper, {{501, 2}, {502, 1}}},
      {"a coupon on a sold line of the sale", {"update itenspedido set cupom=77 where pedido=502"}, kFirstAndThird,
       "- o título 2: " + paper, {{501, 2}, {502, 1}}},
      {"the kept title is of no sale",
       {"update contarec set pedido=0 where codigo=1", "update itenspedido set pedido=0 where codigo=1"},
       {"1 300.00 04/03/2024 31/03/2024 5/4"}, "", {{0, 1}, {502, 1}, {503, 1}}},
      {"the kept title is of the stock adjustments' order",
       {"update contarec set pedido=1 where codigo=1", "update itenspedido set pedido=1 where codigo=1"},
       {"1 300.00 04/03/2024 31/03/2024 5/4"}, "", {{1, 1}, {502, 1}, {503, 1}}},
  });
  titles(kThreeSales);
  exec(invoiceOn(2, 4, false));
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes);
  print(true);
  EXPECT_EQ(text("select chavenfe from contarec where codigo=2"), nfeKey(4)) << "the write-back's key stays";
  EXPECT_EQ(text("select pedido from contarec where codigo=2"), "502");
}

// The kept title takes the run's debt and so its commission letter: paid
// and pending together stay apart, or a paid commission would be paid again
// (the kept title pending) or an unpaid one count as paid (the kept title
// paid).
TEST_F(CollectionRuleTest, PaidAndPendingCommissionAreNotMerged) {
  const std::string mixed =
      "comissão já quitada junto com comissão pendente do mesmo cliente: renegocie-os em separado";
  check({
      {"every commission paid", {"update contarec set comissao=5, quitacomissao='Q'"},
       {"1 300.00 04/03/2024 31/03/2024 5/4"}, "", {{501, 3}}, true, "Q"},
      {"every commission pending", {"update contarec set comissao=5, quitacomissao=iif(codigo=1, 'B', 'P')"},
       {"1 300.00 04/03/2024 31/03/2024 5/4"}, "", {{501, 3}}, true, "B"},
      {"kept title's commission pending, the others' paid",
       {"update contarec set comissao=5, quitacomissao=iif(codigo=1, 'P', 'Q')"}, kAsTheyWere,
       "- os títulos 1, 2, 3: " + mixed, {{501, 1}, {502, 1}, {503, 1}}, false, "P"},
      {"kept title's commission paid, the others' pending",
       {"update contarec set comissao=5, quitacomissao=iif(codigo=1, 'Q', 'P')"}, kAsTheyWere,
       "- os títulos 1, 2, 3: " + mixed, {{501, 1}, {502, 1}, {503, 1}}, false, "Q"},
      // The kept title's seller takes the debt: one seller's paid commission
      // would become another's.
      {"every commission paid, one title another seller's",
       {"update contarec set comissao=5, quitacomissao='Q', vendedor=iif(codigo=2, 2, 1)"}, kAsTheyWere,
       "- os títulos 1, 2, 3: comissão já quitada a um vendedor junto com títulos de outro vendedor do mesmo "
       "cliente: renegocie-os em separado",
       {{501, 1}, {502, 1}, {503, 1}}, false, "Q"},
      {"every commission pending, one title another seller's",
       {"update contarec set comissao=5, quitacomissao='P', vendedor=iif(codigo=2, 2, 1)"},
       {"1 300.00 04/03/2024 31/03/2024 5/4"}, "", {{501, 3}}, true, "P"},
  });
}

// A slip the client or the bank holds keeps its title: one the shop
// numbered, one a remittance took to a bank that numbers its slips (its
// number kept from the return, or still awaited).
TEST_F(CollectionRuleTest, ATitleWithASlipOutStaysApart) {
  const std::string slip = "- o título 1: boleto emitido ou enviado ao banco em remessa, que o banco ainda cobraria";
  check({
      {"a remittance took it to the bank, which numbers the slips",
       {"update contarec set arqrem='CB010301.REM' where codigo=1"}, kSecondAndThird, slip, {{501, 1}, {502, 2}}},
      {"the bank's number kept from its return",
       {"update contarec set arqrem='CB010301.REM', nossonumbanco='00012345' where codigo=1"}, kSecondAndThird,
       slip, {{501, 1}, {502, 2}}},
      {"the bank's number alone", {"update contarec set nossonumbanco='00012345' where codigo=1"}, kSecondAndThird,
       slip, {{501, 1}, {502, 2}}},
      {"a number the shop gave", {"update contarec set nossonumero='0000123' where codigo=1"}, kSecondAndThird,
       slip, {{501, 1}, {502, 2}}},
  });
}

// Listed by emission, a title without a due date has none to weigh in the
// mean: it stays apart, named.
TEST_F(CollectionRuleTest, ATitleWithoutADueDateStaysApart) {
  titles(kThreeSales);
  exec("update contarec set vencto=null where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes);
  print(true, [](CollectionPanel& p) {
    p.opcob2.setChecked(true);
    p.ComboBox2.setItemIndex(1);  // "Nome", which the emission's radio changed
    p.cobi.setDate(makeDate(2024, 2, 1));
  });
  EXPECT_EQ(leftOut(), std::string(kLeftOut) + "- o título 1: sem vencimento");
  EXPECT_EQ(count("select count(*) from contarec"), 2);
  EXPECT_EQ(text("select valor from contarec where codigo=2"), "200");
}

// Another workstation acts while the question waits: the run locks every
// listed title and reads it again, so a title it holds, settled, received,
// deleted or invoiced meanwhile stays out, named, and the rest merge.
TEST_F(CollectionRuleTest, ATitleChangedElsewhereWhileTheQuestionWaitsStaysOutNamed) {
  struct Case {
    const char* name;
    std::string sql;
    bool commits;
    std::string told;
    std::vector<std::string> after;
  } const cases[] = {
      {"holds it", "update contarec set obs='outro' where codigo=2", false, "em uso em outro terminal", kFirstAndThird},
      {"settles it", "update contarec set baixa='2024-03-09', codcaixa=1 where codigo=2", true,
       "baixado em outro terminal", kFirstAndThird},
      {"receives it at the cash desk into a bank's portfolio", "update contarec set codcaixa=1 where codigo=2", true,
       "recebido no caixa, em aberto até a compensação da carteira", kFirstAndThird},
      {"deletes it", "delete from contarec where codigo=2", true, "excluído em outro terminal",
       {"1 200.00 04/03/2024 31/03/2024 5/4"}},
      {"issues its sale's NF-e", invoiceOn(2, 5, false), true, "A nota 5 (chave " + nfeKey(5) + ")", kFirstAndThird},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    titles(kThreeSales);
    runs.clear();
    dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes).whileShown([&] {
      if (c.commits)
        elsewhere(c.sql);
      else
        hold(c.sql);
    });
    print(true);
    dialogs.verifyAllConsumed();
    release();
    EXPECT_EQ(receivables(), c.after);
    EXPECT_EQ(leftOut().rfind(std::string(kLeftOut) + "- o título 2: " + c.told, 0), 0u) << leftOut();
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=502"), 1) << "its lines stay with it";
    EXPECT_EQ(count("select count(*) from caixa"), 2) << "the merged titles' entries alone";
  }
}

// One rule for both renegotiations, row by row: what keeps a title out of
// the receivables' renegotiation (the marked titles refused, as they were)
// keeps it out of the collection panel's (left apart, named), each time done
// by another workstation: before the receivables' run, while the panel's
// question waits.
TEST_F(CollectionRuleTest, BothRenegotiationsRefuseTheSameTitle) {
  exec("update condpagto set parcelas=1, intervalo=0, dias1pagto=30 where codigo=1");
  value("select gen_id(gen_contasrec_id, 100) from rdb$database");  // new titles past the test's own codes
  const std::vector<Title> listed = {{1, 300, "100", "2024-03-01", 501}, {2, 300, "100", "2024-03-05", 502}};
  struct Case {
    const char* name;
    std::string sql;
    bool commits;
    finance::Renegotiation receivables;
    std::string panel;  // the panel's line, after its heading; empty: both merged
    // The receivables make one debt of both sales' titles, as the panel does,
    // with the single-sale switch: per sale, each keeps its own letter.
    bool singleSale = false;
  } const cases[] = {
      {"nothing", "update contarec set obs='' where 1=0", true, finance::Renegotiation::Done, ""},
      {"fiscal: its NF-e waits", invoiceOn(2, 4, false), true, finance::Renegotiation::Invoiced,
       "- o título 2: A nota 4 (chave " + nfeKey(4) + ")"},
      {"fiscal: a coupon on its sale's line", "update itenspedido set cupom=77 where pedido=502", true,
       finance::Renegotiation::Invoiced, "- o título 2: venda com nota fiscal ou cupom S@T"},
      {"slip: at the bank", "update contarec set arqrem='CB010301.REM' where codigo=2", true,
       finance::Renegotiation::Slip, "- o título 2: boleto emitido"},
      {"settled", "update contarec set baixa='2024-03-09' where codigo=2", true, finance::Renegotiation::Settled,
       "- o título 2: baixado"},
      {"received at the cash desk", "update contarec set codcaixa=1 where codigo=2", true,
       finance::Renegotiation::Received, "- o título 2: recebido no caixa"},
      {"locked by another workstation", "update contarec set obs='outro' where codigo=2", false,
       finance::Renegotiation::Busy, "- o título 2: em uso em outro terminal"},
      {"commission: paid beside pending", "update contarec set comissao=5, quitacomissao=iif(codigo=2, 'Q', 'P')",
       true, finance::Renegotiation::MixedCommission, "- os títulos 1, 2: comissão já quitada", true},
      {"commission: paid to two sellers", "update contarec set comissao=5, quitacomissao='Q', vendedor=iif(codigo=2, 2, 1)",
       true, finance::Renegotiation::SellersCommission, "- os títulos 1, 2: comissão já quitada a um vendedor", true},
  };
  const auto act = [this](const Case& c) {
    if (c.commits)
      elsewhere(c.sql);
    else
      hold(c.sql);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The receivables' renegotiation of both titles, marked by 01-Caixa.
    titles(listed);
    exec("update contarec set selecionai=1");
    conexao.IB_TVKTAB.commitRetaining();
    act(c);
    const std::vector<std::string> before = receivables();
    const finance::Actor who{1, "Ana Admin", "01-Caixa", {makeDate(2024, 4, 2), {}}};
    const finance::RenegotiationResult r =
        finance::renegotiate(conexao.IB_TVKTAB, 1, 1, {.singleSale = c.singleSale}, who, {});
    release();
    EXPECT_EQ(r.outcome, c.receivables);
    if (c.receivables != finance::Renegotiation::Done) {
      EXPECT_EQ(receivables(), before) << "refused: every title as it was";
      EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 2);
    }

    // The panel's renegotiation of the same titles.
    titles(listed);
    runs.clear();
    if (c.panel.find("os títulos") == std::string::npos) {
      dialogs.expectQuestion(kQuestion1, forms::DialogResult::Yes).whileShown([&] { act(c); });
    } else {
      act(c);  // nothing to ask: the commission letters are read before
    }
    print(true);
    dialogs.verifyAllConsumed();
    release();
    const bool both = c.receivables == finance::Renegotiation::MixedCommission ||
                      c.receivables == finance::Renegotiation::SellersCommission;
    if (c.panel.empty()) {
      EXPECT_EQ(receivables(), std::vector<std::string>{"1 200.00 03/03/2024 31/03/2024 5/4"});
      EXPECT_EQ(leftOut(), "");
    } else {
      EXPECT_EQ(leftOut().rfind(std::string(kLeftOut) + c.panel, 0), 0u) << leftOut();
      EXPECT_EQ(receivables(), (std::vector<std::string>{both ? "1 100.00 01/03/2024 20/02/2024 3/2"
                                                              : "1 100.00 01/03/2024 31/03/2024 5/4",
                                                         "2 100.00 05/03/2024 20/02/2024 3/2"}));
    }
  }
}

}  // namespace
}  // namespace lumenar::reports::test
