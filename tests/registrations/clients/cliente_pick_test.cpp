// Picking a client: escolhecli writing the client into the open quote of the
// fake sales windows, as a table of clients and switches; and the picker that
// hands a chosen client back to its caller.
#include <functional>

#include "core/data/conexao.h"
#include "platform/forms/application.h"
#include "tests/registrations/clients/cliente_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;
using Picked = core::Session::ClientWindow::Picked;

// Drives the clients window with simulated keys and double-clicks and checks what reaches quote
// 500, or the caller when the window runs as a picker. Each check starts from known quote values:
// openQuote resets the row and reopens the shared orcamento dataset, the fake sales windows say
// which of them is open, and only then is the window shown and a client chosen. Expected dialogs
// are queued before the key or click that raises them. The picker tests replace the modal loop
// with a handler that plays the user.
constexpr std::int64_t kQuote = 500;

class ClientPickTest : public ClientesTest {
 protected:
  // The quote needs the base rows first, so the base SetUp runs before it. The quote starts on
  // client 1 with seller 3, which differs from the logged user (1) and from client 11's seller
  // (2), so a changed VENDEDOR shows where it came from.
  void SetUp() override {
    ClientesTest::SetUp();
    exec(
        "insert into orcamento (codigo, vo, tabela, vendedor, banco, codcli, codpagto) "
        "values (500, 'V', 1, 3, 0, 1, 1)");
    exec("update clientes set codant=9911 where codigo=11");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Puts back every column the tests look at, because an earlier case may have posted a client
  // into the same row. The dataset is closed before its SQL changes and opened after the update,
  // so it holds the reset values.
  void openQuote(std::int64_t banco) {
    exec("update orcamento set tabela=1, vendedor=3, banco=:b, codcli=1, codpagto=1, pontos=null where codigo=500",
         {{"b", banco}});
    db::DataSet& quote = conexao.orcamento;
    quote.close();
    quote.setSql("select * from orcamento where codigo=:vcod");
    quote.paramByName("vcod").setAsInteger(kQuote);
    quote.open();
  }
  // The switch is read through the login form's open config dataset, so updating the table is not
  // enough: the dataset is reopened to fetch the new value.
  void o027(const char* value) {
    exec("update configura set o027=:v", {{"v", std::string(value)}});
    login->config.close();
    login->config.open();
  }
  // Reads the open dataset's current record, not the table, so it also shows values still being
  // edited and not yet posted.
  std::int64_t quote(const char* column) { return conexao.orcamento.fieldByName(column).asInt64(); }
  void enterOnList() {
    ASSERT_TRUE(frm->dbcliente.setFocus());
    frm->userKeyDown(forms::VK_RETURN);
  }
};

TEST_F(ClientPickTest, EscolhecliWritesTheClientAsTheSwitchesSay) {
  constexpr const char* kRestricted = "Cliente com restrição. Motivo: Cheque devolvido";
  struct Case {
    const char* what;
    std::int64_t client;
    std::function<void(FakeSales&)> windows;
    const char* switch027;
    std::int64_t banco;
    const char* message;  // null: none
    bool written;
    // What the quote must hold afterwards. Refused cases repeat openQuote's starting values: table
    // 1, seller 3, condition 1.
    std::int64_t tabela, vendedor, codpagto;
    int repriced;
    std::vector<int> tables;
    // Empty means nvendedorEnabled was not called at all, which is different from a call with
    // false.
    std::optional<bool> sellerEnabled;
  } const cases[] = {
      {"inactive refused",
       15,
       [](FakeSales& s) { s.venda = true; },
       "1",
       0,
       "Cliente inativo, refazer o cadastro para aprovação !",
       false,
       1,
       3,
       1,
       0,
       {},
       std::nullopt},
      {"negative refused",
       14,
       [](FakeSales& s) { s.venda = true; },
       "1",
       0,
       "Cliente Negativado, contate a gerência !",
       false,
       1,
       3,
       1,
       0,
       {},
       std::nullopt},
      {"restricted: the reason, then taken; table 2 re-prices once",
       16,
       [](FakeSales& s) { s.venda = true; },
       "1",
       0,
       kRestricted,
       true,
       2,
       3,
       1,
       1,
       {2, 2},
       true},
      {"table 0 without re-pricing",
       13,
       [](FakeSales& s) { s.venda = true; },
       "1",
       0,
       nullptr,
       true,
       0,
       3,
       1,
       0,
       {0},
       true},
      {"O027 2: the client's seller, the lookup locked; the client's condition",
       11,
       [](FakeSales& s) { s.venda = true; },
       "2",
       0,
       nullptr,
       true,
       1,
       2,
       7,
       0,
       {1},
       false},
      {"O027 2 without a client seller: the user",
       13,
       [](FakeSales& s) { s.venda = true; },
       "2",
       0,
       nullptr,
       true,
       0,
       kAna,
       1,
       0,
       {0},
       std::nullopt},
      {"a negative bank becomes 1",
       12,
       [](FakeSales& s) { s.balcao = true; },
       "1",
       -1,
       nullptr,
       true,
       1,
       3,
       1,
       0,
       {1},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The session's callbacks hold the address of this member, so assigning a fresh value resets
    // the record and keeps them connected.
    sales = FakeSales{};
    c.windows(sales);
    o027(c.switch027);
    openQuote(c.banco);
    TFormcliente& f = open();
    standOn(c.client);
    if (c.message) dialogs.expectMessage(c.message);
    enterOnList();
    // Checked inside the loop so that a message that did not appear is reported under its own
    // case.
    dialogs.verifyAllConsumed();
    EXPECT_EQ(f.visible(), !c.written) << "the window closes once the client is written";
    EXPECT_EQ(regs.clientWritten, c.written);
    EXPECT_EQ(quote("CODCLI"), c.written ? c.client : 1);
    EXPECT_EQ(quote("TABELA"), c.tabela);
    EXPECT_EQ(quote("VENDEDOR"), c.vendedor);
    EXPECT_EQ(quote("CODPAGTO"), c.codpagto);
    // A written client raises the bank to at least 1, so 0 becomes 1 just as -1 does; a refused
    // one leaves it as it was.
    EXPECT_EQ(quote("BANCO"), c.written ? std::max<std::int64_t>(c.banco, 1) : c.banco);
    EXPECT_EQ(sales.repriced, c.repriced);
    EXPECT_EQ(sales.tables, c.tables);
    EXPECT_EQ(sales.sellerEnabled, c.sellerEnabled);
    EXPECT_EQ(sales.nomecli, sales.balcao && c.written ? "Ana Jovelina" : "");
    EXPECT_EQ(conexao.orcamento.state(), db::DataSetState::Browse);
    // A refused client leaves the window up; it is closed here so that the next open() shows it
    // anew.
    if (f.visible()) f.close();
  }
  // The checks in the loop read the dataset; this one asks the table. The last case picked client
  // 12.
  EXPECT_EQ(text("select codcli from orcamento where codigo=500"), "12") << "posted";
}

TEST_F(ClientPickTest, PointsModeWritesOnlyThePointsAndPurchasesOnlyClose) {
  sales.venda = true;
  sales.pontos = "s";
  openQuote(0);
  TFormcliente& f = open();
  standOn(12);
  enterOnList();
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(quote("PONTOS"), 12);
  EXPECT_EQ(quote("CODCLI"), 1);
  EXPECT_EQ(conexao.orcamento.state(), db::DataSetState::Edit) << "the sales window goes on with the quote";
  // Drops the pending PONTOS edit before openQuote closes and reopens the same dataset.
  conexao.orcamento.cancel();

  sales = FakeSales{};
  sales.compras = true;
  openQuote(0);
  open();
  // Client 14 is negative and would be refused for a sale, yet with only the purchases window open
  // no message is expected and the quote keeps client 1.
  standOn(14);
  f.escolhecli();
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(quote("CODCLI"), 1);
  EXPECT_EQ(conexao.orcamento.state(), db::DataSetState::Browse);
  EXPECT_FALSE(regs.clientWritten);
}

TEST_F(ClientPickTest, WithoutASalesWindowEnterSearchesAgainAndADoubleClickDoesNothing) {
  openQuote(0);
  TFormcliente& f = open();
  standOn(12);
  ASSERT_TRUE(f.dbcliente.userDblClickRow(f.dbcliente.currentRow()));
  EXPECT_TRUE(f.visible());
  f.editpesquisa.setText("JO");
  enterOnList();
  // The search ignores case and matches the start of the name: Ana Jovelina is left out although
  // "Jo" begins her second word. João comes last because ã sorts after the plain letters.
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{15, 11, 16}));
  EXPECT_EQ(quote("CODCLI"), 1);
}

class ClientPickerTest : public ClientPickTest {
 protected:
  // Shows the picker; the user double-clicks each client in turn, then leaves with F4.
  std::optional<Picked> pick(core::Session::ClientWindow::Pick how, std::vector<std::int64_t> clicks) {
    // Sets the user without open(), since pickClient has to show the window itself.
    state.authenticatedUserCode = kAna;
    funcoes->LoadUserByCode(kAna);
    app.setModalHandler("TFormcliente", [&](forms::Form&) {
      for (std::int64_t code : clicks) {
        // The list may be closed or narrowed by a preset, so the full list is fetched only when
        // the wanted client is not in it.
        if (!frm->cliente.active() || !frm->cliente.locate("CODIGO", db::Value{code})) {
          frm->editpesquisa.clear();
          ASSERT_TRUE(frm->pesqclie());
          ASSERT_TRUE(frm->cliente.locate("CODIGO", db::Value{code}));
        }
        ASSERT_TRUE(frm->dbcliente.userDblClickRow(frm->dbcliente.currentRow()));
        // A taken client closes the window and ends the play; a refused one leaves it up, so the
        // next code is tried, and F4 is pressed only if no click closed it.
        if (!frm->visible()) return;
      }
      ASSERT_TRUE(frm->userKeyDown(forms::VK_F4));
    });
    return session.clients.pickClient(how);
  }
};

TEST_F(ClientPickerTest, GivesTheChosenClientAndNeverARefusedOne) {
  dialogs.expectMessage("Cliente inativo, refazer o cadastro para aprovação !");
  // Client 15 is inactive: the message appears and the window stays, so the second click can take
  // client 11.
  const std::optional<Picked> chosen = pick({}, {15, 11});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->codigo, 11);
  EXPECT_EQ(chosen->nome, "Jorge Almeida");
  EXPECT_EQ(chosen->tipocobra, "E");
  EXPECT_EQ(chosen->codant, 9911);

  dialogs.expectMessage("Cliente Negativado, contate a gerência !");
  EXPECT_FALSE(pick({}, {14})) << "refused, then F4";
  EXPECT_FALSE(pick({}, {})) << "F4 without a choice";
  app.setModalHandler("TFormcliente", [&](forms::Form&) { ASSERT_TRUE(frm->userKeyDown(forms::VK_ESCAPE)); });
  EXPECT_FALSE(session.clients.pickClient({})) << "Esc";
  core::Session::ClientWindow::Pick lookup;
  lookup.anyClient = true;
  EXPECT_EQ(pick(lookup, {14})->codigo, 14) << "a lookup takes any client";
}

TEST_F(ClientPickerTest, PresetsListTheCallersClient) {
  std::vector<std::int64_t> shown;
  // Notes the list as it stands when the picker appears, then closes without choosing, so only the
  // preset decides what is listed.
  app.setModalHandler("TFormcliente", [&](forms::Form&) {
    shown = listed();
    frm->close();
  });
  core::Session::ClientWindow::Pick byCode, byName;
  byCode.code = 16;
  byName.name = "Jo";
  session.clients.pickClient(byCode);
  EXPECT_EQ(shown, (std::vector<std::int64_t>{16}));
  EXPECT_EQ(frm->Edit1.text(), "") << "the next search is not held to that code";
  session.clients.pickClient(byName);
  EXPECT_EQ(shown, (std::vector<std::int64_t>{15, 11, 16}));

  // The purchases take their pick as it is; the picker still refuses a negative client.
  sales.compras = true;
  dialogs.expectMessage("Cliente Negativado, contate a gerência !");
  EXPECT_FALSE(pick({}, {14}));
}

}  // namespace
}  // namespace lumenar::registrations::test
