// The tables hub: entries and hot keys follow the user's flags, entries
// without their window say so and light up when an opener is installed, the
// code tables and the hub's own windows open as the menu says, closing
// commits and reloads the login state, and the main menu's "Tabelas" button
// obeys O072. The windows of this issue stand where the menu's panel says.
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/company/empresa.h"
#include "core/conditions/condpag.h"
#include "core/menu/menu.h"
#include "core/settings/configura.h"
#include "core/staff/colabora.h"
#include "core/tables/install.h"
#include "core/tables/tabela.h"
#include "core/tables/tabela_menu.h"
#include "platform/db/database.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

// Every opener and modal handler the tests install writes to `opened`, so comparing that one list
// shows both which windows were reached and in what order. Tests that go round more than once on
// it clear it first, or names from the previous round would remain.
class HubTest : public test::TablesTest {
 protected:
  TFormtabela* hub = nullptr;
  std::vector<std::string> opened;

  // The base set-up comes first: it creates the companies, the two users and the admin's login.
  // The hub and the company window are then put in the session, whose pointers are what the
  // openers have to work with.
  void SetUp() override {
    TablesTest::SetUp();
    hub = &app.createForm<TFormtabela>(session);
    session.Formtabela = hub;
    session.Formempresa = &app.createForm<TFormempresa>(session);
    installTablesWindows(session);
  }

  // Shows the hub and runs the user's steps; "&Sair" closes it.
  void open(const std::function<void(TFormtabela&)>& steps) {
    // The steps run inside the modal handler. A fatal assertion in `steps` returns from that
    // lambda alone, so "Sair1" is still clicked and the modal window does not stay open.
    use<TFormtabela>(*hub, [&](TFormtabela& h) {
      steps(h);
      ASSERT_TRUE(h.entry("Sair1")->userClick());
    });
  }
  // A window the next entry shows modally, closed at once and recorded.
  void closeWhenShown(const char* formName) {
    // The handler keeps the pointer, not a copy of the text, so `formName` must outlive it; the
    // callers pass literals. Without the close, showModal would have nothing to end it.
    app.setModalHandler(formName, [this, formName](forms::Form& f) {
      opened.push_back(formName);
      f.close();
    });
  }
  // The text is copied into the closure, so a temporary may be passed. The closure also holds
  // `this` and is good only while the test object lives.
  std::function<void()> record(const std::string& what) {
    return [this, what] { opened.push_back(what); };
  }
};

TEST_F(HubTest, EntriesAndHotKeysFollowTheUserFlags) {
  session.menuWindows.pagar = record("pagar");
  session.menuWindows.receber = record("receber");
  session.menuWindows.clientes = record("clientes");
  // These eight entries hang on four flags. The fixture gives the admin every one as "S" and the
  // clerk every one as "N", so a single boolean is the expected state of the whole list.
  const std::pair<const char*, const char*> gated[] = {
      {"Utilitarios1", "O036"}, {"Niveldeacesso1", "O036"}, {"Organizartabelas1", "O036"}, {"DadosdaEmpresa1", "O050"},
      {"contaspagar", "O004"},  {"menuitenscpa", "O004"},   {"Contasreceber", "O003"},     {"menuitensvda", "O003"}};
  for (const std::int64_t user : {test::kAdmin, test::kClerk}) {
    SCOPED_TRACE(user);
    const bool allowed = user == test::kAdmin;
    // Both users share one hub window, so the entries must be set again when it is shown; states
    // fixed at creation would leave the clerk with the admin's rights.
    loginAs(user, 1);
    opened.clear();
    open([&](TFormtabela& h) {
      for (const auto& [name, flag] : gated) EXPECT_EQ(h.entry(name)->enabled(), allowed) << name;
      for (const char* always : {"Clientes1", "CFOP1", "Colaboradores1", "Cidades1", "Sair1"})
        EXPECT_TRUE(h.entry(always)->enabled()) << always;
      // The keys go in this order and `expected` lists the openers likewise: F4 clientes, F6
      // pagar, F7 receber. For the clerk F6 and F7 must do nothing, because a disabled entry's key
      // is disabled with it.
      for (forms::KeyCode key : {forms::VK_F4, forms::VK_F6, forms::VK_F7}) h.userPressKey(key);
    });
    const std::vector<std::string> expected =
        allowed ? std::vector<std::string>{"clientes", "pagar", "receber"} : std::vector<std::string>{"clientes"};
    EXPECT_EQ(opened, expected);
  }
}

TEST_F(HubTest, EntriesReachTheirWindowsOrSayTheyAreNotAvailable) {
  struct Case {
    const char* entry;
    // Points at the session's own slot, so writing through it removes or installs the very opener
    // the hub looks up.
    std::function<void()>* opener;
  } const cases[] = {{"Clientes1", &session.menuWindows.clientes},
                     {"Produtos1", &session.menuWindows.produtos},
                     {"Fornecedores1", &session.menuWindows.fornecedor},
                     {"ransportadora1", &session.windows.transportadora},
                     {"Marcadeprodutos1", &session.tableEntries["Marcadeprodutos1Click"]},
                     {"Grupodedespesas1", &session.windows.gpocta},
                     {"Contas3", &session.tableEntries["Contas3Click"]},
                     {"Excluircadastro1", &session.tableEntries["Excluircadastro1Click"]},
                     {"Exportar2", &session.tableEntries["Exportar2Click"]},
                     {"DadosparaNFe1", &session.tableEntries["DadosparaNFe1Click"]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    *c.opener = nullptr;
    opened.clear();
    // One message is queued for two clicks. The first click finds the slot empty and uses it up;
    // the second, in the same showing of the hub, must reach the opener just installed, so the
    // slot has to be read at click time.
    dialogs.expectMessage(kWindowNotAvailable);
    open([&](TFormtabela& h) {
      ASSERT_TRUE(h.entry(c.entry)->userClick());
      *c.opener = record(c.entry);
      ASSERT_TRUE(h.entry(c.entry)->userClick());
    });
    EXPECT_EQ(opened, std::vector<std::string>{c.entry});
  }

  // Payables that fail on the way in, invoices with their commit, and the entry that does nothing.
  session.menuWindows.pagar = [] { throw std::runtime_error("sem banco"); };
  // The insert is left uncommitted here, so a commit can only come from the hub.
  session.menuWindows.arqnotas = [this] { exec("insert into marca (codigo, nome) values (77, 'Nota')"); };
  dialogs.expectMessage("Erro ao criar formulário");
  open([&](TFormtabela& h) {
    ASSERT_TRUE(h.entry("contaspagar")->userClick());
    ASSERT_TRUE(h.entry("NotasFiscais1")->userClick());
    // A second connection sees committed rows only. It counts while the hub is still open, before
    // the commit made on closing could hide a missing one after "NotasFiscais1".
    db::Database other;
    other.setDatabaseName(file.path());
    other.open();
    EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from marca")), 1)
        << "committed after the invoice register";
    // No message is queued and no opener is recorded for this entry: the click is accepted and the
    // hub simply stays up.
    ASSERT_TRUE(h.entry("Controledeencomendas1")->userClick());
    EXPECT_TRUE(h.visible());
  });
}

TEST_F(HubTest, CodeTableEntriesSetCaptionTypeAndTheirExtras) {
  struct Case {
    const char* entry;
    const char* caption;
    const char* type;
    bool apply;
    int nameLength;
  } const cases[] = {{"Rotas1", "Classificação de Rotas", "Rot", false, 50},
                     {"CSOSN1", "Cód. Situação da Operação–Simples Nac. (CSOSN)", "Cso", true, 50},
                     {"Cidades1", "Cadastros de Cidades", "Cid", false, 30},
                     {"MsgNotasFiscais1", "Mesangens para notas fiscais", "Msg", false, 50},
                     {"iposdeembalagensdevenda1", "Cadastro de Tipos de Embalagens", "Emb", false, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The checks sit in the handler because caption, type and limits must be in place by the time
    // the editor is shown. It captures `c` by reference, which holds since the handler is replaced
    // on each round.
    app.setModalHandler("TFormmotivo", [&](forms::Form& m) {
      EXPECT_EQ(m.caption(), c.caption);
      EXPECT_EQ(state.vtipomotivo, c.type);
      EXPECT_EQ(motivo->aplica.enabled(), c.apply);
      EXPECT_EQ(motivo->dbmotivo.maxLength(), c.nameLength);
      motivo->sairClick();
    });
    open([&](TFormtabela& h) { ASSERT_TRUE(h.entry(c.entry)->userClick()); });
    // One editor serves all the code tables, so a limit set for one must be undone on closing.
    // Otherwise the 30 of "Cidades1" would still cut the names of the table opened next.
    EXPECT_EQ(motivo->dbmotivo.maxLength(), 50);
  }
  std::size_t codeTables = 0;
  // Each comparison adds 0 or 1, so the sum is the number of code-table entries. Adding one to the
  // menu means raising the 29 below.
  for (const HubEntry& e : hubEntries()) codeTables += e.action == HubAction::CodeTable;
  EXPECT_EQ(codeTables, 29u) << "every code table of the menu";
}

TEST_F(HubTest, OwnEntriesOpenSettingsCompanyConditionsAndStaff) {
  for (const char* form : {"TFormconfigura", "TFormempresa", "TFormcondpag"}) closeWhenShown(form);
  // The staff window gets its own handler because its opening state is checked too: first page,
  // and a period from 30 days ago to today, for example 1 March to 31 March.
  app.setModalHandler("TFormcolabora", [this](forms::Form& f) {
    auto& staff = dynamic_cast<TFormcolabora&>(f);
    opened.push_back("TFormcolabora");
    EXPECT_EQ(staff.framecolabora.activePageIndex(), 0);
    EXPECT_EQ(staff.dti.date(), addDays(today(), -30));
    EXPECT_EQ(staff.vdtfin.date(), today());
    f.close();
  });
  // The city's code is in `obs`, and the client knows the city by name only. "Criarcampos1" has to
  // match "Campinas" on both sides and copy 3509502 into the client's address column.
  exec(
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (gen_id(cancelamotivo, 1), 'Cid', 'Campinas', "
      "'3509502')");
  exec("insert into clientes (codigo, nome, cidade) values (1, 'Cliente', 'Campinas')");
  dialogs.expectMessage("IBGE ok");
  open([](TFormtabela& h) {
    for (const char* entry : {"Niveldeacesso1", "DadosdaEmpresa1", "CFOP1", "Colaboradores1", "Criarcampos1"})
      ASSERT_TRUE(h.entry(entry)->userClick()) << entry;
  });
  // Five entries are clicked but four names are expected: "Criarcampos1" runs a utility and opens
  // no window.
  EXPECT_EQ(opened, (std::vector<std::string>{"TFormconfigura", "TFormempresa", "TFormcondpag", "TFormcolabora"}));
  EXPECT_EQ(text("select ibgeclIend from clientes where codigo = 1"), "3509502");
}

TEST_F(HubTest, ClosingCommitsAndReloadsTheAuthenticatedUser) {
  open([&](TFormtabela&) {
    exec("insert into marca (codigo, nome) values (1, 'Pendente')");  // a utility's uncommitted write
    funcoes->LoadUserByCode(test::kClerk);                            // whatever a window left loaded
    login->vnusuario.setText("2 - Caio Caixa");
  });
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from marca")), 1);
  // User 2 was loaded and the login text named user 2, yet user 1 must come back. The reload goes
  // by the authenticated user, which the steps left alone.
  EXPECT_EQ(funcoes->fusuario.fieldByName("COD").asInt64(), test::kAdmin);
  EXPECT_TRUE(login->config.active());
  EXPECT_TRUE(conexao.colabora.active());
  EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 1);
}

// O072 is the main menu's "Tabelas" button (and its key): the hub itself
// asks no right of whoever opens it.
TEST_F(HubTest, MainMenuTabelasButtonObeysO072AndTheHubAsksNothing) {
  auto& menu = app.createForm<Tmenu1>(session);
  session.menu1 = &menu;
  // This handler serves both ways in, the menu's key and the direct call to the opener.
  closeWhenShown("TFormtabela");
  struct Case {
    std::int64_t user;
    bool button;
  } const cases[] = {{test::kClerk, false}, {test::kAdmin, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    loginAs(c.user, 1);
    menu.show();
    EXPECT_EQ(menu.bt3.enabled(), c.button);
    opened.clear();
    menu.userPressKey(forms::VK_F4);
    EXPECT_EQ(opened, c.button ? std::vector<std::string>{"TFormtabela"} : std::vector<std::string>{});
    menu.hide();
    opened.clear();
    // Calling the opener directly bypasses the menu's button, so the hub must open for the clerk
    // as well, whose O072 is "N".
    session.menuWindows.tabelas();
    EXPECT_EQ(opened, std::vector<std::string>{"TFormtabela"});
  }
}

TEST_F(HubTest, WindowsStandBesideTheMenuPanel) {
  // A bare form and panel with the main menu's names are enough to place the windows, so no real
  // menu is created.
  forms::Form menu(app, "Tmenu1");
  forms::Panel panel(menu, "botoesg");
  panel.setBounds(100, 90, 920, 68);
  auto settings = forms::newForm<TFormconfigura>(session);
  auto conditions = forms::newForm<TFormcondpag>(session);
  // The settings are taller, so their two columns hold the long switches.
  struct Case {
    forms::Form* form;
    const char* caption;
    int height;
  } const cases[] = {{hub, "Tabelas do banco de dados", 415},
                     {settings.get(), "Configuraçao do Sistema", 461},
                     {session.Formempresa, "Dados cadastrais da empresa", 415},
                     {conditions.get(), "Condições de pagamento", 415}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    c.form->show();
    EXPECT_EQ(c.form->caption(), c.caption);
    // The panel starts at 100 and ends at 90 + 68 = 158, so each window stands 18 to the right of
    // its left edge and 32 below it. The right edge, 118 + 800 = 918, stays within the panel's
    // 1020.
    EXPECT_EQ(c.form->bounds(), (forms::Bounds{118, 190, 800, c.height}));
    c.form->close();
  }
}

}  // namespace
}  // namespace lumenar::core
