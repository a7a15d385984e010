// The sold-items browser "Itens dos Pedidos de venda": the search, the rights
// of each action, the settlement of returns and exchanges, the invoice
// number, the cost rewrite, the swap and deletion with the stock recounted,
// the referrer, the prints through the report hooks and the hub's entry.
#include <gtest/gtest.h>

#include <memory>

#include "core/funcoes/funcoes.h"
#include "platform/forms/scripted_dialogs.h"
#include "sales/itensvda/formitensvda.h"
#include "sales/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/decimals.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
using lumenar::test::dec;

constexpr const char* kInvoiced =
    "Foi emitido N.F. desse pedido. A exclusão só será possível após o cancelamento da nota";

// Staff 1 Ana (the user), 3 Anabela. Clients 1 "D'Ávila Materiais", 2 "Obras
// Beta". Conditions 5 (RECEITA "S"), 6 ("N"). Products 1 Cimento (cost 8.50),
// 2 Areia (3.00), 3 Brita (5.00), all with stock 999 before any recount.
//   sale 600, today, Ana, client 1, condition 5:
//     line 1 V Cimento 2   line 2 D Areia 5 (4 settled)   line 3 T Brita 3   line 4 V Areia 1, invoice 77
//   sale 601, 10/01/2025, Anabela, client 2, condition 6: line 5 V Cimento 4; its title carries invoice 88
class ItensvdaTest : public core::test::SessionTest {
 protected:
  // The window writes back into this state (the price conference leaves its table and difference
  // here). It is declared before w, so as a member it is destroyed after the window that uses it.
  SalesState sales;
  // Not owned here: the application creates the form and the session points to it as well. The
  // tests call its StockBalance to get the figure that a recounted stock must equal.
  core::Tfrmfuncoes* funcoes = nullptr;
  // Owned by the fixture and replaced by each openWindow, so a pointer to one of its controls does
  // not outlive a reopening.
  std::unique_ptr<TFormitensvda> w;

  // The order matters: the rows come first, then the flags with their commit, then the login state
  // and funcoes. The window comes last because openWindow goes through funcoes to load the user,
  // and the window lists today's lines as soon as it shows.
  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into vendedor (cod, nome) values (1, 'Ana')");
    exec("insert into vendedor (cod, nome) values (3, 'Anabela')");
    exec("insert into clientes (codigo, nome, bloqueio) values (1, 'D''Ávila Materiais', 'A')");
    exec("insert into clientes (codigo, nome, bloqueio) values (2, 'Obras Beta', 'A')");
    exec("insert into condpagto (codigo, nome, receita) values (5, 'À vista', 'S')");
    exec("insert into condpagto (codigo, nome, receita) values (6, 'Acerto', 'N')");
    // 999 serves as a marker: no balance of these few lines comes to it, so a product still at 999
    // was not recounted and one that differs was.
    for (auto [c, n, cost] : {std::tuple{1, "Cimento", "8.50"}, {2, "Areia", "3.00"}, {3, "Brita", "5.00"}})
      exec("insert into produtos (codigo, nome, unidade, custo, estoque, valor5) values (:c, :n, 'UN', :k, 999, 1)",
           {{"c", std::int64_t{c}}, {"n", std::string(n)}, {"k", std::string(cost)}});
    line(1, 600, 1, "2", "V");
    line(2, 600, 2, "5", "D", "devolucao=4");
    line(3, 600, 3, "3", "T");
    line(4, 600, 2, "1", "V", "nota=77");
    line(5, 601, 1, "4", "V", "codcli=2, vendedor=3, codpagto=6, datavenda='2025-01-10', custo=1, custototal=4");
    exec("insert into contarec (codigo, pedido, codcli, valor, nota) values (1, 601, 2, 40, 88)");
    setFlags("S", "S", "S", "S");
    state.vterminal = "T1";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    funcoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    openWindow();
  }
  // The window is closed before it is destroyed. The last check fails the test when a scripted
  // dialog was never shown, so a message that a test expects cannot go missing unnoticed.
  void TearDown() override {
    if (w && w->visible()) w->close();
    w.reset();
    dialogs.verifyAllConsumed();
  }
  // Inserts a line with the defaults of sale 600: today, Ana, client 1, condition 5, price 10,
  // nothing settled. The text in set goes as it stands into an update of that line, so "nota=77"
  // or several assignments override the defaults. Cost, invoice and referrer stay null unless
  // given there.
  void line(std::int64_t codigo, std::int64_t pedido, std::int64_t produto, const char* qtde, const char* vd,
            const std::string& set = "") {
    exec(
        "insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, vd, codcli, vendedor, codpagto, "
        "datavenda, empresa, devolucao) values (:c, :p, :pr, :q, 10, 0, :vd, 1, 1, 5, current_date, 1, 0)",
        {{"c", codigo}, {"p", pedido}, {"pr", produto}, {"q", std::string(qtde)}, {"vd", std::string(vd)}});
    if (!set.empty()) exec("update itenspedido set " + set + " where codigo=:c", {{"c", codigo}});
  }
  // The arguments go swap, product code, deletion, cost rewrite, which is not the numeric order of
  // the flags. They act on the window only after openWindow, which loads the user again.
  void setFlags(const char* o029, const char* o010, const char* o002, const char* o036) {
    exec("update vendedor set o029=:a, o010=:b, o002=:c, o036=:d where cod=1",
         {{"a", std::string(o029)}, {"b", std::string(o010)}, {"c", std::string(o002)}, {"d", std::string(o036)}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Loads user 1 again before building the window, so that rights changed by setFlags count in the
  // new one. A window still open is closed first.
  void openWindow() {
    if (w && w->visible()) w->close();
    funcoes->LoadUserByCode(1);
    w = forms::newForm<TFormitensvda>(session, sales);
    w->show();
  }
  // Searches with the boxes given, every other filter off.
  void search(const char* pedido = "", const char* produto = "") {
    w->chper.setChecked(false);
    w->Edit1.setText(pedido);
    w->edprod.setText(produto);
    // A fatal assertion in a helper ends the helper only, so the calling test goes on after a
    // failed search.
    ASSERT_TRUE(w->pesquisa());
  }
  // Leaves the list's cursor on the given line, since the buttons act on the current row. A line
  // that is not listed fails the test instead of leaving the action to some other row.
  void onLine(std::int64_t codigo) {
    for (w->itens.first(); !w->itens.eof(); w->itens.next())
      if (w->itens.fieldByName("CODIGO").asInt64() == codigo) return;
    FAIL() << "line " << codigo << " not listed";
  }
  // Gives the listed line codes in list order, such as "2 4 3 1", or an empty text for an empty
  // list. Walking the list moves the cursor, so the row is put back at the end.
  std::string listed() {
    std::string out;
    const int row = w->itens.recNo();
    for (w->itens.first(); !w->itens.eof(); w->itens.next())
      out += (out.empty() ? "" : " ") + w->itens.fieldByName("CODIGO").asString();
    // An empty list has no row to return to.
    if (row > 0) w->itens.setRecNo(row);
    return out;
  }
  // Gives one column of the stored lines as a single text in code order, read from the table and
  // not from the window. Joining '' to a null gives null, which coalesce turns into "-": the
  // invoice numbers at the start read "- - - 77 -". The inner select sorts before list() joins the
  // values.
  std::string column(const char* name, const std::string& where = "pedido in (600, 601)") {
    return text(std::string("select list(coalesce(") + name + " || '', '-'), ' ') from (select " + name +
                " from itenspedido where " + where + " order by codigo)");
  }
  // The stock stored on the product, as opposed to the balance that funcoes counts from the
  // movements.
  Decimal stock(std::int64_t produto) {
    return db::toDecimal(value("select estoque from produtos where codigo=:c", {{"c", produto}}), 3);
  }
};

TEST_F(ItensvdaTest, SearchesByKindNameSellerPeriodOrderInvoiceAndProduct) {
  EXPECT_EQ(listed(), "2 4 3 1") << "opens on today's lines";
  struct Case {
    // Position in tiporeg. By the rows expected, 0 gives the V lines, 1 the D, 3 the T, 5 those
    // whose condition has RECEITA "S", 6 those with "N", and 7 applies no restriction.
    int kind;
    // Matched against the client's name and the product's alike: "D'Ávila" finds the client's four
    // lines, "Cim" the two lines of Cimento. The apostrophe also shows that the typed text does
    // not break the statement.
    const char* text;
    // Off, the name must start with the text, so "Ávila" finds nothing under "D'Ávila". On, the
    // text may stand at any place in the name.
    bool anywhere;
    std::optional<std::int64_t> seller;
    bool period;
    const char *pedido, *produto;
    std::string expected;
  } const cases[] = {
      {7, "", false, {}, false, "", "", "2 4 3 1 5"},
      {0, "", false, {}, false, "", "", "4 1 5"},
      {1, "", false, {}, false, "", "", "2"},
      {3, "", false, {}, false, "", "", "3"},
      {5, "", false, {}, false, "", "", "2 4 3 1"},
      {6, "", false, {}, false, "", "", "5"},
      {7, "D'Ávila", false, {}, false, "", "", "2 4 3 1"},
      {7, "Ávila", false, {}, false, "", "", ""},
      {7, "Ávila", true, {}, false, "", "", "2 4 3 1"},
      {7, "Cim", false, {}, false, "", "", "1 5"},
      // By the seller's code: Anabela's line is not Ana's.
      {7, "", false, 1, false, "", "", "2 4 3 1"},
      {7, "", false, {}, true, "", "", "2 4 3 1"},
      {7, "", false, {}, true, "601", "", "5"},  // an order number switches the period off
      {7, "", false, {}, false, "", "2", "2 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.text + " " + c.pedido + " " + c.produto);
    w->tiporeg.setItemIndex(c.kind);
    w->editpesquisa.setText(c.text);
    w->chdesc.setChecked(c.anywhere);
    // A null key means no seller filter. It is set in every case so that the seller of an earlier
    // case does not carry over.
    w->lvende.setKeyValue(c.seller ? db::Value{*c.seller} : db::Value{});
    w->chper.setChecked(c.period);
    w->Edit1.setText(c.pedido);
    w->edprod.setText(c.produto);
    ASSERT_TRUE(w->btnpesquisar.userClick());
    EXPECT_EQ(listed(), c.expected);
    // The search itself unchecks the period once an order number is typed. That is why order 601
    // of January is found although the case turned the period on.
    EXPECT_EQ(w->chper.checked(), c.period && !*c.pedido);
  }
  w->lvende.setKeyValue(std::int64_t{1});
  ASSERT_TRUE(w->BitBtn11.userClick());
  EXPECT_TRUE(db::isNull(w->lvende.keyValue())) << "\"Geral\" empties the seller filter";

  // Refused numbers run nothing; an invoice fills the order box.
  w->tiporeg.setItemIndex(7);
  w->editpesquisa.clear();
  // The last case filtered by product 2, so "2 4" is the list that has to survive. Each box is
  // cleared after its refusal, otherwise the next round would be refused for the earlier box.
  for (auto [box, typed] : {std::pair{&w->edprod, "12a"}, {&w->Edit1, "6 01"}, {&w->ednf, "x"}}) {
    box->setText(typed);
    dialogs.expectMessage(std::string("'") + typed + "' não é um valor inteiro válido");
    ASSERT_TRUE(w->btnpesquisar.userClick());
    EXPECT_EQ(listed(), "2 4") << "the list as it was";
    box->clear();
  }
  w->chper.setChecked(true);
  w->ednf.setText("88");
  ASSERT_TRUE(w->btnpesquisar.userClick());
  EXPECT_EQ(w->Edit1.text(), "601");
  EXPECT_FALSE(w->chper.checked());
  EXPECT_EQ(listed(), "5");
}

// "Excluir" follows O002, "Trocar" O029, "Ajuste custo" O036 and the product
// code O010; the line, its settlements, its invoice number, its referrer and
// its deliverer are every user's.
TEST_F(ItensvdaTest, RightsGateTheButtonsTheHandlersAndTheEditTab) {
  // The fields follow the argument order of setFlags. Over the four rows each flag is seen both
  // granted and denied, and in combinations that would expose two actions sharing one flag.
  struct Case {
    const char *o029, *o010, *o002, *o036;
  } const cases[] = {{"S", "S", "S", "S"}, {"N", "S", "N", "N"}, {"S", "N", "S", "N"}, {"N", "N", "N", "S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o029) + c.o010 + c.o002 + c.o036);
    setFlags(c.o029, c.o010, c.o002, c.o036);
    openWindow();
    EXPECT_EQ(w->btndel.enabled(), *c.o002 == 'S');
    EXPECT_EQ(w->btcusto.enabled(), *c.o036 == 'S');
    EXPECT_EQ(w->btntrocaitem.enabled(), *c.o029 == 'S');
    // These belong to no flag and must stay enabled even in the row that denies most.
    for (forms::Control* b : std::initializer_list<forms::Control*>{&w->BitBtn8, &w->BitBtn9, &w->BitBtn13,
                                                                    &w->Label44, &w->BitBtn7})
      EXPECT_TRUE(b->enabled()) << b->name();
    // The handlers refuse as the buttons do (a key or a script reaching them).
    const std::pair<const char*, void (TFormitensvda::*)()> gated[] = {
        {c.o029, &TFormitensvda::btntrocaitemClick},
        {c.o002, &TFormitensvda::btndelClick},
        {c.o036, &TFormitensvda::btcustoClick}};
    // Only the denied handlers are called, and directly, because a click cannot get past a
    // disabled button. No input or question is scripted, so the refusal has to come before the
    // handler asks for anything.
    for (auto [flag, handler] : gated) {
      if (*flag == 'S') continue;
      dialogs.expectMessage("Opção não permitida");
      (w.get()->*handler)();
    }
    dialogs.verifyAllConsumed();
    // Opening "Registro" puts the record in edit for every user. Without O010 only the product
    // code is locked, while the quantity and the first tax field still take input.
    ASSERT_TRUE(w->frameitensvda.userSelectPage(w->tsregistro));
    EXPECT_EQ(w->codprod->readOnly(), *c.o010 != 'S');
    EXPECT_FALSE(dynamic_cast<forms::DBEdit*>(w->editors[2])->readOnly()) << "QTDE";
    EXPECT_FALSE(w->taxEditors[0]->readOnly());
    EXPECT_EQ(conexao.itenspedido.state(), db::DataSetState::Edit);
    ASSERT_TRUE(w->frameitensvda.userSelectPage(w->tsconsulta));
  }
}

TEST_F(ItensvdaTest, TotalAndParcialSettleOnlyReturnsAndExchanges) {
  search("600");
  struct Case {
    std::int64_t line;
    bool total;
    std::optional<const char*> typed;  // Parcial's answer; nothing: Cancel
    const char* message;               // or null
    std::string devolucao;             // lines 1 2 3 afterwards
  } const cases[] = {
      {1, true, {}, "Item não é uma devolução/troca", "0.000 4.000 0.000"},
      {1, false, {}, "Item não é uma devolução/Troca", "0.000 4.000 0.000"},
      {2, true, {}, "Já existe um valor digitado complete com o restante", "0.000 4.000 0.000"},
      {2, false, "2", "Valor digitado somado com a devolução/troca anterior é maior que o pedido", "0.000 4.000 0.000"},
      {2, false, "6", "Valor digitado é maior que o pedido", "0.000 4.000 0.000"},
      {2, false, "0", "A quantidade deve ser maior que zero", "0.000 4.000 0.000"},
      {2, false, "um", "'um' não é uma quantidade válida", "0.000 4.000 0.000"},
      {2, false, std::nullopt, nullptr, "0.000 4.000 0.000"},
      {2, false, "1", "Item do pedido de devolução baixado 1,000 Itens !!", "0.000 5.000 0.000"},
      {3, true, {}, "Item do pedido de devolução baixado !!", "0.000 5.000 3.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + (c.total ? " Total" : " Parcial"));
    onLine(c.line);
    const int row = w->itens.recNo();
    // "Parcial" refuses a plain sale line before it asks for a quantity. Such a row is recognised
    // by the capital T in its message, which "Total" writes in lower case, and no input is
    // scripted for it.
    if (!c.total && std::string(c.message ? c.message : "").find("devolução/Troca") == std::string::npos) {
      if (c.typed && *c.typed)
        dialogs.expectInput(*c.typed, "Qtde");
      else
        dialogs.expectInputCancel("Qtde");
    }
    if (c.message) dialogs.expectMessage(c.message);
    ASSERT_TRUE((c.total ? w->BitBtn8 : w->BitBtn9).userClick());
    // Checked in each round, so a dialog left over is reported under the case that caused it and
    // is not taken by the next one.
    dialogs.verifyAllConsumed();
    EXPECT_EQ(column("devolucao", "codigo<=3"), c.devolucao);
    EXPECT_EQ(w->itens.recNo(), row) << "the list stays on its row";
  }
}

TEST_F(ItensvdaTest, InformaNFNumbersOnlyTheOrdersLinesWithoutOne) {
  search();
  onLine(2);
  dialogs.expectInputCancel("N.Nfe");
  ASSERT_TRUE(w->BitBtn13.userClick());
  dialogs.expectInput("0", "N.Nfe").expectMessage("Nfe nao pode ser Zero");
  ASSERT_TRUE(w->BitBtn13.userClick());
  dialogs.expectInput("1x", "N.Nfe").expectMessage("'1x' não é um valor inteiro válido");
  ASSERT_TRUE(w->BitBtn13.userClick());
  // Cancel, zero and a text that is no number have all left the column as it was set up.
  EXPECT_EQ(column("nota"), "- - - 77 -");
  dialogs.expectInput("123", "N.Nfe").expectMessage("NF Informada nos itens do pedido 600");
  ASSERT_TRUE(w->BitBtn13.userClick());
  EXPECT_EQ(column("nota"), "123 123 123 77 -") << "a numbered line and another order untouched";
}

TEST_F(ItensvdaTest, AjusteCustoRewritesOnlyTheListedLinesEachByItsOwnQuantity) {
  search("600");
  dialogs.expectQuestion("Realmente deseja refazer os custos dos itens", DialogResult::No);
  ASSERT_TRUE(w->btcusto.userClick());
  EXPECT_EQ(column("custo", "codigo=1"), "-");
  dialogs.expectQuestion("Realmente deseja refazer os custos dos itens", DialogResult::Yes)
      .expectMessage("Custos refeitos em 4 itens");
  ASSERT_TRUE(w->btcusto.userClick());
  EXPECT_EQ(column("custo"), "8.50 -3.00 5.00 3.00 1.00") << "a return negative; line 5 of Cimento not listed";
  EXPECT_EQ(column("custototal"), "17.00 -15.00 15.00 3.00 4.00");
  EXPECT_EQ(w->pro1.position(), 0);
}

TEST_F(ItensvdaTest, SwapDeleteAndSaveRecountTheStockOfEveryProductConcerned) {
  // The expected stock is counted when the check runs, by the same function the rest of the
  // program uses, so no figure has to be kept in step with the fixture.
  const auto balance = [&](std::int64_t p) { return funcoes->StockBalance(0, 0, p, today()); };
  search();
  onLine(1);
  dialogs.expectInput("12a", "Código").expectMessage("'12a' não é um valor inteiro válido");
  ASSERT_TRUE(w->btntrocaitem.userClick());
  dialogs.expectInput("999", "Código").expectMessage("Não existe esse produto 999");
  ASSERT_TRUE(w->btntrocaitem.userClick());
  dialogs.expectInput("3", "Código")
      .expectQuestion("Realmente deseja trocar o item Cimento para Brita", DialogResult::Yes)
      .expectQuestion("Alterar todos os itens ?", DialogResult::No)
      .expectMessage("Itens alterados");
  ASSERT_TRUE(w->btntrocaitem.userClick());
  EXPECT_EQ(column("produto"), "3 2 3 2 1");
  EXPECT_EQ(stock(1), balance(1));
  EXPECT_EQ(stock(3), balance(3));
  EXPECT_NE(stock(1), dec("999"));
  EXPECT_EQ(stock(2), dec("999")) << "a product not concerned keeps its stored stock";

  // "Alterar todos" changes the listed lines only.
  search("601");
  dialogs.expectInput("2", "Código")
      .expectQuestion(std::nullopt, DialogResult::Yes)
      .expectQuestion("Alterar todos os itens ?", DialogResult::Yes)
      .expectMessage("Itens alterados");
  ASSERT_TRUE(w->btntrocaitem.userClick());
  EXPECT_EQ(column("produto"), "3 2 3 2 2");
  EXPECT_EQ(stock(2), balance(2));

  // Deletion: an invoiced line stays; another goes, its product recounted.
  exec("update produtos set estoque=999");
  conexao.IB_TVKTAB.commitRetaining();
  search("600");
  onLine(4);
  dialogs.expectQuestion("Realmente deseja excluir o item Areia", DialogResult::Yes).expectMessage(kInvoiced);
  ASSERT_TRUE(w->btndel.userClick());
  EXPECT_EQ(listed(), "2 4 1 3");
  onLine(3);
  dialogs.expectQuestion("Realmente deseja excluir o item Brita", DialogResult::Yes);
  ASSERT_TRUE(w->btndel.userClick());
  EXPECT_EQ(listed(), "2 4 1");
  EXPECT_EQ(stock(3), balance(3));
  EXPECT_EQ(stock(2), dec("999"));

  // A quantity saved on "Registro" recounts too; "Sair" saves and closes.
  onLine(2);
  ASSERT_TRUE(w->frameitensvda.userSelectPage(w->tsregistro));
  // Changes the record that the tab's editors are bound to. The button that follows posts it, and
  // the window closes only if that succeeds.
  conexao.itenspedido.fieldByName("QTDE").setAsString("7");
  ASSERT_TRUE(w->BitBtn12.userClick());
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(column("qtde", "codigo=2"), "7.000");
  EXPECT_EQ(stock(2), balance(2));
  EXPECT_NE(stock(2), dec("999"));
}

TEST_F(ItensvdaTest, IndicacaoPrintsAndTheHubsEntry) {
  std::optional<core::Session::ClientWindow::Pick> asked;
  // Stands in for the client picker: it keeps the request for inspection and answers with client 2
  // every time.
  session.clients.pickClient = [&](const core::Session::ClientWindow::Pick& p) {
    asked = p;
    core::Session::ClientWindow::Picked picked;
    picked.codigo = 2;
    return std::optional{picked};
  };
  search();
  onLine(5);
  dialogs.expectQuestion("Trocar a indicação de todo o Pedido ?", DialogResult::No);
  ASSERT_TRUE(w->Label44.userClick());
  ASSERT_TRUE(asked);
  EXPECT_FALSE(asked->anyClient) << "a referrer is never a blocked client";
  onLine(1);
  dialogs.expectQuestion("Trocar a indicação de todo o Pedido ?", DialogResult::Yes).expectMessage("Indicação alterada");
  ASSERT_TRUE(w->Label44.userClick());
  EXPECT_EQ(column("indicacao"), "2 2 2 2 -");

  // The prints hand the list's statement over; unavailable until installed.
  for (forms::Button* b : {&w->BitBtn10, &w->BitBtn5}) {
    // Both report hooks are still empty at this point, so each button gives the message and asks
    // nothing else.
    dialogs.expectMessage(core::kWindowNotAvailable);
    ASSERT_TRUE(b->userClick());
  }
  std::vector<core::SoldItemsListing> printed;
  std::vector<core::PriceConferencePrint> compared;
  session.reports.relitens = [&](const core::SoldItemsListing& l) { printed.push_back(l); };
  // The hook receives the difference by pointer and adds to it, as a report layout does while it
  // prints.
  session.reports.acerto = [&](const core::PriceConferencePrint& p) {
    compared.push_back(p);
    *p.difference += dec("1.5");
  };
  ASSERT_TRUE(w->BitBtn10.userClick());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].sql, w->itens.sql().text());
  EXPECT_EQ(printed[0].params.size(), 0u) << "every filter off: nothing bound";
  for (const char* refused : {"0", "7", "x"}) {
    dialogs.expectInput(refused, "Tabela").expectMessage("Tabela inválida");
    ASSERT_TRUE(w->BitBtn5.userClick());
  }
  dialogs.expectInputCancel("Tabela");
  ASSERT_TRUE(w->BitBtn5.userClick());
  EXPECT_TRUE(compared.empty());
  // A leftover value is planted: 9 set to zero and increased by 1.5 gives 1.5, whereas without the
  // reset the result would be 10.5.
  sales.vdifconferencia = dec("9");
  // The seller chosen here supplies the "Ana" in the expected title.
  w->lvende.setKeyValue(std::int64_t{1});
  dialogs.expectInput("5", "Tabela");
  ASSERT_TRUE(w->BitBtn5.userClick());
  ASSERT_EQ(compared.size(), 1u);
  EXPECT_EQ(compared[0].table, 5);
  EXPECT_EQ(compared[0].tableLabel, "Tabela 5");
  EXPECT_EQ(compared[0].title, "Conferência de preços Ana " + toBr(today()) + " - " + toBr(today()));
  EXPECT_EQ(sales.vtabconferencia, 5);
  EXPECT_EQ(sales.vdifconferencia, dec("1.5")) << "zeroed before the layout adds up";

  // The tables hub's "Itens da venda" opens the window modally.
  w->close();
  installSoldItemsBrowser(session, sales);
  bool shown = false;
  // The handler runs in place of the modal loop and has to close the form to let the entry return.
  // The flag proves that the form was really opened.
  app.setModalHandler("TFormitensvda", [&](forms::Form& f) {
    shown = true;
    EXPECT_EQ(f.caption(), "Itens dos Pedidos de venda");
    f.close();
  });
  session.tableEntries.at("menuitensvdaClick")();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace lumenar::sales::test

namespace lumenar::sales::test {
namespace {

// A quantity saved on "Registro" (line 1: sale 600's 2 Cimento), or "Trocar"
// of that line for Brita: the quantity is one Cimento is sold in, above zero,
// and a line a fiscal document stands for keeps its goods.
struct LineEditCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* name;
  const char* setup;     // SQL run first; empty for none
  const char* quantity;  // typed on "Registro"; nullptr: "Trocar" instead
  const char* refusal;   // nullptr: stored
};

// Every case is a test of its own with a fresh SetUp, so the SQL of one case does not reach the
// next.
class SoldLineEdit : public ItensvdaTest, public ::testing::WithParamInterface<LineEditCase> {};

TEST_P(SoldLineEdit, AQuantityItsProductIsSoldInOnALineNoDocumentStandsFor) {
  const LineEditCase& c = GetParam();
  // Runs before the search, so the window lists and checks the data as the case wants it.
  if (*c.setup) exec(c.setup);
  conexao.IB_TVKTAB.commitRetaining();
  search("600");
  onLine(1);
  if (c.quantity) {
    ASSERT_TRUE(w->frameitensvda.userSelectPage(w->tsregistro));
    conexao.itenspedido.fieldByName("QTDE").setAsString(c.quantity);
    if (c.refusal) dialogs.expectMessage(c.refusal);
    ASSERT_TRUE(w->BitBtn12.userClick());
    EXPECT_EQ(w->visible(), c.refusal != nullptr) << "a refused record stays in hand";
    // The column holds three places, so "2,5" is compared as "2.500". Only accepted cases get
    // here, and each of them carries a number that can be parsed.
    if (!c.refusal) EXPECT_EQ(column("qtde", "codigo=1"), Decimal::parse(c.quantity)->rescaled(3).toString());
  } else {
    // Both questions come before the check, so a refused swap shows them as well. Its message is
    // the refusal followed by the note that nothing was swapped.
    dialogs.expectInput("3", "Código")
        .expectQuestion("Realmente deseja trocar o item Cimento para Brita", DialogResult::Yes)
        .expectQuestion("Alterar todos os itens ?", DialogResult::No)
        .expectMessage(c.refusal ? std::string(c.refusal) + " Nenhum item foi trocado." : "Itens alterados");
    ASSERT_TRUE(w->btntrocaitem.userClick());
    EXPECT_EQ(column("produto", "codigo=1"), c.refusal ? "1" : "3");
  }
  if (c.refusal) {
    EXPECT_EQ(column("qtde", "codigo=1") + " " + column("produto", "codigo=1"), "2.000 1") << "nothing stored";
    EXPECT_EQ(stock(1), dec("999")) << "nor recounted";
  } else {
    // Cimento is recounted in both kinds of case: a new quantity changes its balance, and a swap
    // takes the line away from it.
    EXPECT_EQ(stock(1), funcoes->StockBalance(0, 0, 1, today()));
  }
}

constexpr const char* kCoupon = "update contarec set cupom=617739 where pedido=600";
constexpr const char* kDocumented =
    "O pedido 600 tem documento fiscal (cupom S@T ou NF-e): o produto, a quantidade, o tipo e os valores dos seus "
    "itens não são alterados.";

// The fixture leaves decimais unset, and 2,5 is refused then. With 1 place 2,5 passes and 2,55
// does not; with 3 places 2,125 passes. The coupon and the NF-e key stand on a title of the order
// and block all its lines, while the invoice number stands on the line itself. The titles added
// here use code 2 because order 601 has code 1.
const LineEditCase kLineEditCases[] = {
    {"Whole", "", "4", nullptr},
    {"Empty", "", "", "Informe a quantidade do item."},
    {"Zero", "", "0", "A quantidade deve ser maior que zero: uma devolução é um item do tipo D."},
    {"Negative", "", "-3", "A quantidade deve ser maior que zero: uma devolução é um item do tipo D."},
    {"FractionOfAWholeProduct", "", "2,5",
     "Este produto não é vendido fracionado: informe uma quantidade inteira."},
    {"OnePlace", "update produtos set decimais=1 where codigo=1", "2,5", nullptr},
    {"TwoPlacesOfOne", "update produtos set decimais=1 where codigo=1", "2,55",
     "A quantidade deste produto tem no máximo 1 casa decimal."},
    {"ThreePlaces", "update produtos set decimais=3 where codigo=1", "2,125", nullptr},
    {"CouponOnTheTitles",
     "insert into contarec (codigo, pedido, codcli, valor, cupom) values (2, 600, 1, 20, 617739)", "4",
     kDocumented},
    {"NfeKeyOnTheTitles",
     "insert into contarec (codigo, pedido, codcli, valor, chavenfe) values (2, 600, 1, 20, "
     "'35241212345678000199550010000000051000000051')",
     "4", kDocumented},
    {"InvoiceOnTheLine", "update itenspedido set nota=55 where codigo=1", "4",
     "O item tem a nota fiscal 55: o produto, a quantidade, o tipo e os valores não são alterados."},
    {"SwapPlain", "", nullptr, nullptr},
    {"SwapUnderACoupon",
     "insert into contarec (codigo, pedido, codcli, valor, cupom) values (2, 600, 1, 20, 617739)", nullptr,
     kDocumented},
    {"SwapOfAnInvoicedLine", "update itenspedido set nota=55 where codigo=1", nullptr,
     "O item tem a nota fiscal 55: o produto, a quantidade, o tipo e os valores não são alterados."},
};
// Names each test after its case instead of its position, so a failure says which rule broke.
INSTANTIATE_TEST_SUITE_P(SoldItems, SoldLineEdit, ::testing::ValuesIn(kLineEditCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lumenar::sales::test
