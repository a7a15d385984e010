// The payables list: its search by number, text, situation and order, the
// "Selecionados" view, the company a user may see, the colours by due date,
// the marks, and the rights of its buttons.
#include "platform/db/database.h"
#include "tests/finance/payables/ctapag_fixture.h"

namespace lumenar::finance::test {
namespace {

using Codes = std::vector<std::int64_t>;
using forms::DialogResult;

TEST_F(CtapagTest, ANumberIsFoundInEachOfItsFiveColumnsWhateverThePeriod) {
  TFormctapag& f = open();
  // 2001 is the purchase number shared by three payables, and the next four numbers each belong to
  // a single one. The spaces around 8001 are ignored, and 9 is found nowhere.
  const std::pair<const char*, Codes> cases[] = {
      {"2001", {201, 202, 203}}, {"5001", {201}}, {"6001", {202}}, {"7001", {203}}, {" 8001 ", {204}}, {"9", {}}};
  for (const auto& [typed, expected] : cases) {
    // The period and order are set again before each search, so every case starts from the same
    // January 2030 filter and must find its payables in spite of it.
    f.dtaper.setChecked(true);
    f.PeriodoI.setDate(makeDate(2030, 1, 1));
    f.PeriodoF.setDate(makeDate(2030, 1, 31));
    f.listaordem.setItemIndex(f.listaordem.items().indexOf("Codigo"));
    f.pedpesq.setText(typed);
    f.btnpesqClick();
    EXPECT_EQ(listed(), expected) << typed;
  }
}

TEST_F(CtapagTest, ANumberThatIsNotOneIsRefusedAndTheListKept) {
  TFormctapag& f = open();
  // Fills the list with three rows first, so that a refused search can be seen to leave them in
  // place.
  f.pedpesq.setText("2001");
  f.btnpesqClick();
  for (const char* typed : {"12a", "1 or 1=1"}) {
    f.pedpesq.setText(typed);
    dialogs.expectMessage(std::string("'") + typed + "' não é um valor inteiro válido");
    f.btnpesqClick();
    EXPECT_EQ(listed(), (Codes{201, 202, 203})) << typed;
  }
}

TEST_F(CtapagTest, TextIsMatchedLiterallyInSupplierDescriptionAndNotes) {
  TFormctapag& f = open();
  // The percent sign is an ordinary character here and finds 205 alone, and the apostrophe does
  // not break the query. Case is ignored, and an empty text finds everything. Text such as "1 or
  // 1=1" is allowed in this field and simply matches nothing.
  const std::pair<const char*, Codes> cases[] = {{"d'avila", {204}},  {"50%", {205}},  {"1 or 1=1", {}},
                                                  {"luz", {206}},       {"caixas", {203}}, {"souza", {201, 202, 203}},
                                                  {"", {201, 202, 203, 204, 205, 206}}};
  for (const auto& [typed, expected] : cases) {
    f.editpesquisa.setText(typed);
    listAll();
    EXPECT_EQ(listed(), expected) << typed;
  }
}

TEST_F(CtapagTest, SituationAndEachOrder) {
  TFormctapag& f = open();
  // The three options split the list: this one shows what is settled, the next what is open, and
  // the third shows both.
  f.opsit2.setChecked(true);
  listAll();
  EXPECT_EQ(listed(), Codes{206}) << "Quitados with no name";
  f.opsit1.setChecked(true);
  listAll();
  EXPECT_EQ(listed(), (Codes{201, 202, 203, 204, 205}));
  f.opsit3.setChecked(true);
  // Payables of the same purchase or supplier follow in code order. The one found by 5001, 201,
  // closes the order by Nota; 203 does so for Boleto and 204 for Dupl.
  const std::pair<const char*, Codes> orders[] = {
      {"Nome", {206, 204, 201, 202, 203, 205}},   {"Codigo", {201, 202, 203, 204, 205, 206}},
      {"Pedido", {206, 201, 202, 203, 204, 205}}, {"Valor", {205, 204, 206, 203, 201, 202}},
      {"Vencto", {204, 205, 206, 201, 202, 203}}, {"Boleto", {201, 202, 204, 205, 206, 203}},
      {"Nota", {202, 203, 204, 205, 206, 201}},   {"Dupl", {201, 202, 203, 205, 206, 204}},
      {"Baixa", {201, 202, 203, 204, 205, 206}},  {"Emissao", {201, 202, 203, 204, 205, 206}}};
  // Ten captions for the ten cases above, so an order added to the window makes this fail until it
  // gets a case.
  ASSERT_EQ(f.listaordem.items().count(), 10);
  for (const auto& [caption, expected] : orders) {
    // A caption that is missing gives a negative index, which must not reach setItemIndex.
    ASSERT_GE(f.listaordem.items().indexOf(caption), 0) << caption;
    f.dtaper.setChecked(false);
    f.listaordem.setItemIndex(f.listaordem.items().indexOf(caption));
    f.btnpesqClick();
    EXPECT_EQ(listed(), expected) << caption;
  }
}

TEST_F(CtapagTest, SelectedViewHoldsThroughEnterUntilPesquisarIsClicked) {
  // Two marks of this terminal and one of another: the view may show the first two only.
  exec("update contapag set seleciona='01-Caixa' where codigo in (201, 205)");
  exec("update contapag set seleciona='02-Caixa' where codigo=203");
  TFormctapag& f = open();
  f.BtnSelecionados.userClick();
  EXPECT_EQ(listed(), (Codes{201, 205}));
  // Searched for on its own, this text would find 206, so an unchanged list shows that Enter did
  // not leave the view.
  f.editpesquisa.setText("luz");
  char32_t enter = U'\r';
  f.FormKeyPress(enter);
  EXPECT_EQ(listed(), (Codes{201, 205})) << "Enter keeps the view";
  // The flag sits in the shared finance state and not in the form, so a window opened later starts
  // from it.
  EXPECT_TRUE(finance.vfiltropag) << "the view outlives the window";
  f.btnpesq.userClick();
  EXPECT_FALSE(finance.vfiltropag);
  // A click on the search button drops the view, and the typed text takes effect at last.
  EXPECT_EQ(listed(), Codes{206});
}

// O050 only decides whether "Filtro" forgets the saved company; the list
// shows every company's payables to every user.
TEST_F(CtapagTest, EveryUserSeesEveryCompanysPayables) {
  for (const std::int64_t user : {std::int64_t{1}, std::int64_t{3}}) {
    SCOPED_TRACE(user);
    // Each user gets a new form, as the previous pass closed its own.
    frm = forms::newForm<TFormctapag>(session, finance);
    TFormctapag& f = open(user);
    EXPECT_TRUE(f.pgempresa.enabled());
    listAll();
    EXPECT_EQ(listed(), (Codes{201, 202, 203, 204, 205, 206}));
    exec("update contapag set seleciona='01-Caixa' where codigo=205");
    // Saves company 2 as the current one, to see whether the click below forgets it.
    conexao.codigos.edit();
    conexao.codigos.fieldByName("EMPRESA").setAsInteger(2);
    conexao.codigos.post();
    f.BtnSelecionados.userClick();
    EXPECT_EQ(listed(), Codes{205});
    // User 1 has the right and the company is cleared; user 3 has not, and it stays.
    EXPECT_EQ(conexao.codigos.fieldByName("EMPRESA").isNull(), user == 1) << "only O050 forgets the company";
    // Removes the mark again, so the second user starts from the same data.
    exec("update contapag set seleciona=null where codigo=205");
    f.close();
  }
}

TEST_F(CtapagTest, RowsAreColouredByDueDate) {
  // Taken once, so all due dates are counted from the same day.
  const Date now = today();
  exec("update contapag set vencto=:d where codigo=201", {{"d", now}});
  exec("update contapag set vencto=:d where codigo=202", {{"d", addDays(now, -5)}});
  exec("update contapag set vencto=:d where codigo=203", {{"d", addDays(now, -11)}});
  exec("update contapag set vencto=:d, baixa=:d where codigo=204", {{"d", addDays(now, -20)}});
  exec("update contapag set vencto=:d where codigo=205", {{"d", addDays(now, 3)}});
  TFormctapag& f = open();
  listAll();
  // The colours below are checked by row number, so the rows must stand in code order first.
  ASSERT_EQ(listed(), (Codes{201, 202, 203, 204, 205, 206}));
  // Due today is navy, 5 days late fuchsia and 11 days late red. A settled payable keeps the
  // default colour though it is 20 days past due, and so does one due in 3 days.
  const forms::Color expected[] = {forms::clNavy, forms::clFuchsia, forms::clRed, forms::clDefault, forms::clDefault};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(f.dbpagar.cellStyle(row, 2).text, expected[row]) << row;
}

TEST_F(CtapagTest, MarksToggleTakeOverAndRefuseALockedRow) {
  exec("update contapag set seleciona='02-Caixa' where codigo=203");
  // Ends the pending changes, so the second attachment can see these rows and update one of them.
  conexao.IB_TVKTAB.commitRetaining();
  TFormctapag& f = open();
  listAll();
  go(201);
  // The first double click sets the mark and the second removes it.
  f.dbpagar.OnDblClick();
  EXPECT_EQ(column("seleciona", 201), "01-Caixa");
  EXPECT_EQ(f.qpagar.fieldByName("CODIGO").asInt64(), 201) << "back on the same row";
  f.dbpagar.OnDblClick();
  EXPECT_EQ(column("seleciona", 201), "");

  go(203);  // another terminal's mark passes to this one, unasked
  f.dbpagar.OnDblClick();
  EXPECT_EQ(column("seleciona", 203), "01-Caixa");

  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Left uncommitted on purpose: the other transaction keeps row 202 locked while this window
  // tries to mark it.
  db::execute(other.defaultTransaction(), "update contapag set obs='outro' where codigo=202");
  go(202);
  dialogs.expectMessage("Registro em uso por outro usuário");
  f.dbpagar.OnDblClick();
  // Frees the row. The mark is still empty afterwards, so the refused attempt was not carried out
  // later.
  other.defaultTransaction().rollback();
  EXPECT_EQ(column("seleciona", 202), "");

  // A mark is the terminal's name, so without a terminal there is nothing to write and the click
  // is refused.
  state.vterminal.clear();
  dialogs.expectMessage("Defina um terminal");
  f.dbpagar.OnDblClick();
}

TEST_F(CtapagTest, RightsGateButtonsAndTheirHandlers) {
  struct Case {
    std::int64_t user;
    bool del, settle, edit;
  };
  // User 1 has all three rights, user 2 none, and user 3 may edit but neither delete nor settle.
  for (const Case& c : {Case{1, true, true, true}, Case{2, false, false, false}, Case{3, false, false, true}}) {
    frm = forms::newForm<TFormctapag>(session, finance);
    TFormctapag& f = open(c.user);
    EXPECT_EQ(f.btnexcluir.enabled(), c.del) << c.user;
    EXPECT_EQ(f.btnbaixar.enabled(), c.settle) << c.user;
    EXPECT_EQ(f.btnestorno.enabled(), c.settle) << c.user;
    // The record's panel, "Novo" and the CT-e import follow O004 (they write
    // amounts); "Editar", the items' "Entrega" and "Ativar Compra" are every user's.
    for (forms::Control* e : std::initializer_list<forms::Control*>{&f.edtpagar, &f.btnnovo, &f.btnimportaxml})
      EXPECT_EQ(e->enabled(), c.edit) << c.user << " " << e->name();
    for (forms::Control* e : std::initializer_list<forms::Control*>{&f.btneditar, &f.btnentrega, &f.btnativar})
      EXPECT_TRUE(e->enabled()) << c.user << " " << e->name();
    f.close();
  }
  // Called by a key or by code, a handler obeys the same flags: nothing is asked or written.
  TFormctapag& f = open(2);
  listAll();
  go(204);
  // These calls go straight to the handlers and bypass the disabled buttons, so the handlers have
  // to check the rights themselves.
  f.btnexcluirClick();
  f.btnbaixarClick();
  f.btnnovoClick();
  EXPECT_EQ(count("select count(*) from contapag"), 6);
  // Still just 206, which was settled from the start.
  EXPECT_EQ(count("select count(*) from contapag where baixa is not null"), 1);
  // "Ativar Compra" needs no right.
  f.nped.setText("2004");
  dialogs.expectMessage("Pedido Liberado");
  f.btnativarClick();
  // Two items were waiting and one is left, so the activation went through for a user without
  // rights.
  EXPECT_EQ(count("select count(*) from itenscompra where vd='P'"), 1);

  exec("update vendedor set o036='N' where cod=2");
  // Loads the user again, so that the right just changed in the table takes effect for the running
  // session.
  funcoes->LoadUserByCode(2);
  dialogs.expectMessage("Sem permissão.. verifique a opção 36 do usuário");
  f.framepagar.userSelectPage(TFormctapag::kConferir);
  // The refused page never opened its query.
  EXPECT_FALSE(f.qcheca1.active());
}

}  // namespace
}  // namespace lumenar::finance::test
