// New and opened documents: the defaults of a new header, the seller rule,
// what opening one changes, which editor receives it, windows not built yet,
// the sales window holding a document, and closing the hub.
#include <gtest/gtest.h>

#include <map>

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/forms/keys.h"
#include "tests/sales/hub_fixture.h"

namespace lumenar::sales::test {
namespace {

using Fields = std::map<std::string, std::string>;

// Adds one step on top of HubTest: create a document and read it back. Each call to created()
// shows and closes the same hub on the same database, so documents, switches and company rows left
// by one call are still there for the next one in the same test.
class NewDocumentTest : public HubTest {
 protected:
  // Creates a document with F2 (after the user's steps) and gives the columns asked for, as text.
  Fields created(bool purchases, const std::vector<std::string>& columns,
                 const std::function<void(TFrmpendentes&)>& before = {}) {
    Fields out;
    std::int64_t codigo = 0;
    use(purchases, [&](TFrmpendentes& h) {
      // An empty function is skipped because calling it would throw std::bad_function_call.
      if (before) before(h);
      h.userPressKey(forms::VK_F2);
      // The code is read while the hub is still showing, since closing the hub also closes this
      // shared dataset.
      codigo = conexao.orcamento.fieldByName("CODIGO").asInt64();
      EXPECT_EQ(conexao.orcamento.state(), db::DataSetState::Browse) << "posted before its editor opens";
      EXPECT_EQ(sales.vnovoorcamento, "s");
    });
    // One query per column. The column name is joined into the SQL because a parameter can stand
    // only for a value. The document's code is bound.
    for (const std::string& c : columns)
      out[c] = text("select " + c + " from orcamento where codigo=:c", {{"c", codigo}});
    return out;
  }
};

// The cases share one database and run in order, so setups add up: O019 stays "N" from the second
// case on, and the company row 0 stays for the cases after it. Moving a case can change what the
// later ones see.
TEST_F(NewDocumentTest, DefaultsOfANewHeader) {
  const std::string hoje = toBr(today());
  const std::string longNote(250, 'x');
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool purchases;
    Fields expected;
    bool counter = false;
  } const cases[] = {
      {"sale as reserved quote",
       [&] { setSwitch("O019", "S"); },
       false,
       {{"VO", "O"},
        {"RCP", "R"},
        {"TIPO", "P"},
        {"OBS", "Validade 10 dias"},
        {"EMPRESA", "1"},
        {"TABELA", "3"},
        {"CODCLI", "1"},
        {"CODPAGTO", "4"},
        {"SITUACAO", "P"},
        {"TIPOPR", "P"},
        {"VENDEDOR", "1"},
        {"DTORCA", hoje},
        {"ENTRADA", hoje},
        {"EMISSAO", hoje},
        {"ENTREGA", hoje},
        {"VC01", hoje},
        {"VC02", ""},
        {"VC05", ""},
        {"LIBERADO", ""}}},
      {"sale", [&] { setSwitch("O019", "N"); }, false, {{"VO", "V"}, {"RCP", "C"}, {"TIPO", "P"}}},
      {"counter sale", [] {}, false, {{"TIPO", "B"}}, true},
      {"purchase", [] {}, true, {{"VO", "C"}, {"RCP", "R"}, {"TIPO", "C"}, {"OBS", ""}, {"CODCLI", "1"}}},
      {"company 0 takes its default company",
       [&] {
         // The setup leaves state.vregempresa at 1. The inserted row alone, with empresapadrao 2,
         // is expected to turn EMPRESA from "1" into "2".
         exec("insert into empresa (codigo, nome, concluido, iniciado, empresapadrao) values (0, 'Matriz', 1, 4, 2)");
       },
       false,
       {{"EMPRESA", "2"}}},
      {"fixed note cut to 200",
       [&] {
         // Without a where clause the note goes to company 1 and to the company 0 added by the
         // case before, so the result does not depend on which of the two is read. Of the 250
         // characters, 200 are expected in OBS.
         exec("update empresa set obsfixa2=:o", {{"o", longNote}});
       },
       false,
       {{"OBS", longNote.substr(0, 200)}}},
      {"client without table", [&] { exec("update clientes set tabela=0 where codigo=1"); }, false, {{"TABELA", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    std::vector<std::string> columns;
    for (const auto& [column, v] : c.expected) columns.push_back(column);
    // The columns come from the expected map, so a case checks just the columns it names. vbalcao
    // is set in both directions because the hub is one form for the whole test, and the tick of
    // the counter sale would otherwise stay on for later cases.
    EXPECT_EQ(created(c.purchases, columns, [&](TFrmpendentes& h) { h.vbalcao.setChecked(c.counter); }), c.expected);
  }
  // The calls pile up over the seven cases, one entry each in table order, so this also shows that
  // the radio and the menu button pick the editor.
  EXPECT_EQ(editorCalls, (std::vector<std::string>{"venda nova", "venda nova", "balcao", "compras", "venda nova",
                                                   "venda nova", "venda nova"}));
}

// The fixture leaves the generator at 1012, so the insert draws 1013. Cancelling drops the row but
// does not turn the generator back, and the next document gets 1014. Code that relies on document
// numbers must accept gaps.
TEST_F(NewDocumentTest, TheNumberIsDrawnAtTheInsertAndACancelLeavesAGap) {
  db::DataSet& doc = conexao.orcamento;
  doc.open();
  doc.insert();
  const std::int64_t drawn = doc.fieldByName("CODIGO").asInt64();
  EXPECT_EQ(drawn, 1013) << "readable before the post";
  doc.cancel();
  EXPECT_EQ(created(false, {"CODIGO"}), (Fields{{"CODIGO", "1014"}}));
}

// O027 decides the seller: "1" gives the logged user (1), "2" the client's seller (2) or the
// logged user when the client has none, and "3" gives 0. Other values, here "9" and empty, act
// like "1".
TEST_F(NewDocumentTest, SellerOfANewDocument) {
  struct Case {
    const char* o027;
    bool clientHasSeller;
    const char* vendedor;
  } const cases[] = {
      {"1", true, "1"}, {"2", true, "2"}, {"2", false, "1"}, {"3", true, "0"}, {"9", true, "1"}, {"", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o027) + (c.clientHasSeller ? " with" : " without"));
    setSwitch("O027", c.o027);
    // Client 1 is the one a new sale starts with, so its seller is the one that counts. An empty
    // db::Value stands for a client without a seller.
    exec("update clientes set vendedor=:v where codigo=1",
         {{"v", c.clientHasSeller ? db::Value{kBruno} : db::Value{}}});
    EXPECT_EQ(created(false, {"VENDEDOR"}), (Fields{{"VENDEDOR", c.vendedor}}));
  }
}

TEST_F(HubTest, OpeningADocumentPreparesItForItsEditor) {
  // Each value differs from what opening should leave: totalliq 140 becomes 0, company 0 becomes 1
  // and the old entrada becomes today, while total 150 has to survive.
  exec("update orcamento set total=150, totalliq=140, empresa=0, entrada='2026-01-01' where codigo=1001");
  // A company other than 0 is kept, so 1009 must still show 2 after it is opened.
  exec("update orcamento set empresa=2 where codigo=1009");
  struct Case {
    bool purchases;
    forms::RadioButton TFrmpendentes::*radio;
    std::int64_t codigo;
    const char* editor;
    const char* empresa;
  } const cases[] = {
      {false, &TFrmpendentes::vpedido, 1001, "venda", "1"},
      {false, &TFrmpendentes::vbalcao, 1001, "balcao", "1"},
      {true, nullptr, 1009, "compras", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    editorCalls.clear();
    // Read before the hub opens, to compare with the dataset later. The fixture inserts documents
    // without a total, so coalesce turns the null of 1009 into 0.
    const Decimal storedTotal = db::toDecimal(
        db::selectValue(conexao.IB_TVKTAB, "select coalesce(total, 0) from orcamento where codigo=:c", {{"c", c.codigo}}),
        2);
    // Replaces the fixture's handler so that the state can be checked while the sales window is
    // up: the document must be in Edit before the editor appears. It runs just for the "venda"
    // case, as the other two fakes only record their call.
    app.setModalHandler("TFormvenda", [&](forms::Form&) {
      EXPECT_EQ(conexao.orcamento.state(), db::DataSetState::Edit);
      venda->close();
    });
    use(c.purchases, [&](TFrmpendentes& h) {
      if (c.radio) (h.*c.radio).setChecked(true);
      h.cpopesos.setText(std::to_string(c.codigo));
      ASSERT_TRUE(h.btnpesquisa.userClick());
      h.userPressKey(forms::VK_F3);
      db::DataSet& doc = conexao.orcamento;
      EXPECT_EQ(doc.fieldByName("CODIGO").asInt64(), c.codigo);
      EXPECT_EQ(doc.state(), db::DataSetState::Edit) << "until its editor posts or cancels";
      EXPECT_EQ(doc.fieldByName("TOTAL").asDecimal(), storedTotal) << "shown until F5 works it out again";
      EXPECT_EQ(doc.fieldByName("TOTALLIQ").asDecimal(), Decimal());
      EXPECT_EQ(doc.fieldByName("ENTRADA").asDate(), today());
      EXPECT_EQ(doc.fieldByName("EMPRESA").asString(), c.empresa);
      EXPECT_EQ(sales.vnovoorcamento, "n");
      // The fake editors do not post, so the test does it in their place. This ends the edit
      // before the hub closes and writes the cleared TOTALLIQ, which the query after the loop
      // reads from the table.
      doc.post();
    });
    EXPECT_EQ(editorCalls, std::vector<std::string>{c.editor});
  }
  EXPECT_EQ(text("select totalliq from orcamento where codigo=1001"), "0");
}

// F3 without a current row must answer with the message and reach neither an editor nor the Edit
// state. use() checks after each case that its expected message was consumed.
TEST_F(HubTest, NothingToOpenOnAnEmptyList) {
  struct Case {
    bool purchases;
    forms::RadioButton TFrmpendentes::*radio;
  } const cases[] = {{false, &TFrmpendentes::vpedido},
                     {false, &TFrmpendentes::vbalcao},
                     {false, &TFrmpendentes::voservico},
                     {true, nullptr}};
  for (const Case& c : cases) {
    dialogs.expectMessage("Escolha um orçamento !!!");
    use(c.purchases, [&](TFrmpendentes& h) {
      if (c.radio) (h.*c.radio).setChecked(true);
      // The purchases hub can list documents without a search, so its query is closed here to
      // leave no row to open.
      if (c.purchases) h.qorcamento.close();
      h.userPressKey(forms::VK_F3);
      EXPECT_NE(conexao.orcamento.state(), db::DataSetState::Edit);
    });
  }
  EXPECT_TRUE(editorCalls.empty());
}

TEST_F(HubTest, EditorsNotBuiltYetAreRefusedBeforeAnythingIsWritten) {
  // Empties the editor functions that the fixture installed, which is how the session looks while
  // no such window exists.
  session.editors = {};
  const char* notAvailable = "Esta janela ainda não está disponível nesta versão.";
  for (forms::RadioButton TFrmpendentes::*radio :
       {&TFrmpendentes::vpedido, &TFrmpendentes::vbalcao, &TFrmpendentes::voservico}) {
    // One message for F3 and one for F2 in each round.
    dialogs.expectMessage(notAvailable).expectMessage(notAvailable);
    use(false, [&](TFrmpendentes& h) {
      h.cpopesos.setText("1001");
      ASSERT_TRUE(h.btnpesquisa.userClick());
      (h.*radio).setChecked(true);
      // Service orders come from their own table, so this round needs a row there and a second
      // search under the new radio. It is reached once, so the fixed codes are not inserted twice.
      if (&(h.*radio) == &h.voservico) {
        exec("insert into produtos (codigo, nome) values (10, 'Furadeira')");
        exec("insert into assistencia (codigo, codcli, produto) values (1, 2, 10)");
        h.cpopesos.setText("1");
        ASSERT_TRUE(h.btnpesquisa.userClick());
      }
      h.userPressKey(forms::VK_F3);
      h.userPressKey(forms::VK_F2);
      EXPECT_NE(conexao.orcamento.state(), db::DataSetState::Edit);
      EXPECT_NE(conexao.assistenciatec.state(), db::DataSetState::Edit);
      EXPECT_NE(conexao.assistenciatec.state(), db::DataSetState::Insert);
    });
  }
  // The generator still stands where the fixture left it, so F2 was refused before the insert that
  // would draw 1013.
  EXPECT_EQ(lastGenerated(), 1012) << "no number drawn";
  EXPECT_EQ(text("select count(*) from assistencia"), "1");
}

// The hub's handler is set by hand instead of through use(), which would hide the sales window and
// close the hub right after the steps. Round one tries F2, F3 and the "Geral" page while the
// window holds the document; each must only bring that window to the front.
TEST_F(HubTest, TheSalesWindowHoldingANewDocumentComesToTheFront) {
  int rounds = 0;
  app.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ++rounds;
    if (rounds == 1) {
      hub->userPressKey(forms::VK_F2);
      ASSERT_TRUE(venda->visible()) << "shown without waiting";
      EXPECT_EQ(editorCalls, std::vector<std::string>{"venda nova"});
      ASSERT_TRUE(app.activateForm(*hub));
      hub->userPressKey(forms::VK_F2);
      EXPECT_EQ(app.activeForm(), venda);
      ASSERT_TRUE(app.activateForm(*hub));
      hub->userPressKey(forms::VK_F3);
      EXPECT_EQ(app.activeForm(), venda);
      ASSERT_TRUE(app.activateForm(*hub));
      hub->pgorcamentos.userSelectPage(hub->tsgeral);
      EXPECT_EQ(hub->pgorcamentos.activePage(), &hub->tsorcamentos) << "Geral stays closed";
      EXPECT_EQ(app.activeForm(), venda);
      ASSERT_TRUE(app.activateForm(*hub));
      EXPECT_EQ(editorCalls.size(), 1u);
      EXPECT_EQ(lastGenerated(), 1013) << "one document only";
      // The close is refused while the sales window is visible, so the hub stays shown and the
      // handler runs again as round two. Once the window is hidden, close() goes through.
      hub->userClose();
    } else {
      EXPECT_TRUE(hub->visible()) << "closing waits for the sales window";
      EXPECT_EQ(app.activeForm(), venda);
      venda->hide();
      hub->close();
    }
  });
  menu->bt1Click();
  EXPECT_EQ(rounds, 2);
  dialogs.verifyAllConsumed();
}

// With O017 at "N" the user is limited to her own documents. showDocument() still lists Bruno's
// 1002, whereas search() respects the limit and leaves currentCode() at 0.
TEST_F(HubTest, OtherWindowsListAndSearchThroughTheSession) {
  setUserFlag("O017", "N");
  use(false, [&](TFrmpendentes& h) {
    session.pendentes.showDocument(1002);  // the price consultation's new sale, Bruno's
    EXPECT_EQ(listed(), std::vector<std::int64_t>{1002});
    EXPECT_EQ(session.pendentes.currentCode(), 1002);
    h.cpopesos.setText("1012");  // the sales window's "Criar orçamento"
    // No seller has this code, so finding 1012 shows that a search by number is not narrowed by
    // the seller box.
    h.dbvendedor.setKeyValue(db::Value{std::int64_t{99999}});
    session.pendentes.search();
    EXPECT_EQ(session.pendentes.currentCode(), 1012);
    h.cpopesos.setText("1002");
    session.pendentes.search();
    EXPECT_EQ(session.pendentes.currentCode(), 0) << "not the user's own";
  });
}

TEST_F(HubTest, ClosingCommitsAndKeepsTheAuthenticatedUser) {
  // A second connection sees committed rows only, which tells a posted document from a committed
  // one. 1013 is the number the first F2 draws.
  OtherWorkstation other(file.path());
  const auto count = [&] { return db::toInt64(other.value("select count(*) from orcamento where codigo=1013")); };
  use(false, [&](TFrmpendentes& h) {
    h.userPressKey(forms::VK_F2);
    EXPECT_EQ(count(), 0) << "not committed while the hub is open";
    funcoes->LoadUserByCode(kBruno);  // as if another user were picked in the login's user box
  });
  EXPECT_EQ(count(), 1);
  // Closing must bring the user record back to Ana, whose code the fixture put in
  // state.authenticatedUserCode, although Bruno was loaded last.
  EXPECT_EQ(funcoes->fusuario.fieldByName("COD").asInt64(), kAna);
  EXPECT_FALSE(conexao.orcamento.active());
}

}  // namespace
}  // namespace lumenar::sales::test
