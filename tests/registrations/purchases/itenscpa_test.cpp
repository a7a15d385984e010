// The purchase items browser "Itens do pedido de compra": the search, "Custo"
// walking the products bought at other than their table price or cost
// through the price dialog, "Trocar", "Excluir" with the stock recounted,
// "Cancelar", "Editar" on the row chosen, and the hub's entry.
// Items (prices of every product: table price = cost as the fixture made them):
//   1 purchase 10, 201 Parafuso at 3.00 on 01/03   2 purchase 11, 201 at 3.10 on 05/03 (newest)
//   3 purchase  1, 202 Porca at 1.50               4 purchase 12, 203 Arruela at 0.504 (under a cent)
//   5 purchase 13, 204 Broca (brand row missing)   6 purchase 14, 205 Bucha from supplier 99 (missing)
#include "core/funcoes/funcoes.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/costs/formindice.h"
#include "registrations/purchases/formitenscpa.h"
#include "reports/adm/requests.h"
#include "tests/registrations/purchases/compras_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

class ItenscpaTest : public ComprasTest {
 protected:
  std::unique_ptr<TFormitenscpa> w;
  std::vector<std::string> shownProducts;  // the price dialog's product captions

  void SetUp() override {
    ComprasTest::SetUp();
    exec("update produtos set precotabela=custo, etiqueta=0");
    exec("update produtos set marca=99 where codigo=204");
    item(1, 10, 201, "3.00", "2025-03-01");
    item(2, 11, 201, "3.10", "2025-03-05");
    item(3, 1, 202, "1.50", "2025-03-02");
    item(4, 12, 203, "0.504", "2025-03-02");
    item(5, 13, 204, "10.00", "2025-03-03");
    item(6, 14, 205, "3.00", "2025-03-04", 99);
    // Items made by "Novo" are numbered after these.
    value("select gen_id(gen_itenscompra_id, 100) from rdb$database");
    exec("update vendedor set o002='S', o043='0' where cod=1");
    funcoes->LoadUserByCode(1);
    conexao.IB_TVKTAB.commitRetaining();
    w = forms::newForm<TFormitenscpa>(session, regs);
    w->show();
  }
  void item(std::int64_t codigo, std::int64_t pedido, std::int64_t produto, const char* unit, const char* date,
            std::int64_t fornecedor = 1) {
    exec(
        "insert into itenscompra (codigo, pedido, produto, qtde, unitario, total, datacompra, fornecedor, comprador, "
        "vd, empresa) values (:c, :p, :pr, 2, :u, 0, :d, :f, 1, 'C', 1)",
        {{"c", codigo}, {"p", pedido}, {"pr", produto}, {"u", dec(unit)}, {"d", std::string(date)}, {"f", fornecedor}});
  }
  std::string listed() {
    std::string out;
    for (w->itens.first(); !w->itens.eof(); w->itens.next())
      out += (out.empty() ? "" : " ") + w->itens.fieldByName("CODIGO").asString();
    w->itens.first();
    return out;
  }
  // Every price dialog answered by the button the script names.
  void priceDialog(const std::function<forms::Button&(TFormindice&)>& button) {
    app.setModalHandler("TFormindice", [this, button](forms::Form& f) {
      auto& d = dynamic_cast<TFormindice&>(f);
      shownProducts.push_back(d.lnprod.caption());
      ASSERT_TRUE(button(d).userClick());
    });
  }
  std::string remarked() { return text("select list(codigo, ' ') from (select codigo from produtos where etiqueta=9999 order by codigo)"); }
  Decimal stored201() { return db::toDecimal(value("select precotabela from produtos where codigo=201"), 4); }
  Decimal stock201() { return db::toDecimal(value("select coalesce(estoque, 0) from produtos where codigo=201"), 3); }
  Decimal lineQtde(std::int64_t item) {
    return db::toDecimal(value("select qtde from itenscompra where codigo=" + std::to_string(item)), 3);
  }
  std::int64_t productOf(std::int64_t item) { return count("select produto from itenscompra where codigo=" + std::to_string(item)); }
};

TEST_F(ItenscpaTest, SearchesByNameOrderProductAndPeriodWithEveryItemListed) {
  EXPECT_EQ(listed(), "4 5 6 1 2 3") << "every item, by product name, none dropped for a missing brand or supplier";
  struct Case {
    const char* text;
    bool anywhere;
    const char *pedido, *produto;
    bool period;
    std::string expected;
  };
  const Case cases[] = {
      {"Para", false, "", "", false, "1 2"},          {"afus", false, "", "", false, ""},
      {"afus", true, "", "", false, "1 2"},           {"Distri", false, "", "", false, "4 5 1 2 3"},
      {"", false, "11", "", false, "2"},              {"", false, "", "201", false, "1 2"},
      {"", false, "", "", true, "4 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    w->editpesquisa.setText(c.text);
    w->chdesc.setChecked(c.anywhere);
    w->edpedido.setText(c.pedido);
    w->edproduto.setText(c.produto);
    w->chper.setChecked(c.period);
    w->dtini.setDate(makeDate(2025, 3, 2));
    w->dtfim.setDate(makeDate(2025, 3, 2));
    w->btconsultarClick();
    EXPECT_EQ(listed(), c.expected);
  }
  w->edproduto.setText("12a");
  dialogs.expectMessage("Informe um número em \"Produto\": 12a");
  w->btconsultarClick();
}

TEST_F(ItenscpaTest, CustoRepricesEachProductOnceFromItsNewestItem) {
  struct Case {
    const char* answer;
    const char* button;  // the price dialog's answer
    std::vector<std::string> shown;
    std::string remarked;
    const char* message = "Todos os preços alterados";
  };
  const std::vector<Case> cases = {
      // 203 differs by less than a cent; 202's purchase 1 counts for "T" only.
      {"t", "alterar", {"201 Parafuso Forte", "202 Porca Forte"}, "201 202"},
      {"C", "alterar", {"201 Parafuso Forte"}, "201"},
      // "Sair" writes the first product as the dialog holds it, then stops.
      {"T", "sair", {"201 Parafuso Forte"}, "201"},
      {"x", "", {}, "", "Responda C (custo) ou T (tabela de preço). Nenhum preço foi alterado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    exec("update produtos set precotabela=custo, etiqueta=0");
    shownProducts.clear();
    const std::string button = c.button;
    priceDialog([button](TFormindice& d) -> forms::Button& { return button == "sair" ? d.btsair : d.btalterar; });
    dialogs.expectInput(c.answer, "C/T").expectMessage(c.message);
    w->btcustoClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(shownProducts, c.shown);
    EXPECT_EQ(remarked(), c.remarked);
  }
  // The newest item's price became the table price (201 back at its first
  // cost, which the runs above rewrote).
  exec("update produtos set precotabela=custo, etiqueta=0");
  exec("update produtos set custo=2.50, precotabela=2.50 where codigo=201");
  priceDialog([](TFormindice& d) -> forms::Button& { return d.btalterar; });
  dialogs.expectInput("T", "C/T").expectMessage("Todos os preços alterados");
  w->btcustoClick();
  EXPECT_EQ(stored201(), dec("3.10"));

  // "Custo" takes no right of its own: the product record's edit rule O043
  // does not stop it, whatever its value.
  for (const char* o043 : {"0", "1", "3", ""}) {
    SCOPED_TRACE(std::string("O043 '") + o043 + "'");
    exec("update vendedor set o043=:v where cod=1", {{"v", std::string(o043)}});
    funcoes->LoadUserByCode(1);
    dialogs.expectInputCancel("C/T");
    w->btcustoClick();
  }
}

TEST_F(ItenscpaTest, TrocarSwapsTheListedItemsOfTheCurrentProduct) {
  struct Case {
    const char* typed;
    std::function<void()> script;
    std::string productsOf1And2;
  };
  const char* confirm = "Realmente deseja trocar o item Parafuso para Arruela";
  const char* all = "Alterar todos os itens ? (2 itens deste produto na lista)";
  const Case cases[] = {
      {"0", [] {}, "201 201"},
      {"", [] {}, "201 201"},
      {"77", [this] { dialogs.expectMessage("Não existe esse produto 77"); }, "201 201"},
      {"12a", [this] { dialogs.expectMessage("Não existe esse produto 12a"); }, "201 201"},
      {"203", [&] { dialogs.expectQuestion(confirm, DialogResult::No); }, "201 201"},
      {"203", [&] { dialogs.expectQuestion(confirm, DialogResult::Yes).expectQuestion(all, DialogResult::No).expectMessage("Itens alterados"); }, "203 201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    exec("update itenscompra set produto=201 where codigo in (1, 2)");
    w->btconsultarClick();
    ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{1}}));
    dialogs.expectInput(c.typed, "Código");
    c.script();
    w->bttrocarClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(std::to_string(productOf(1)) + " " + std::to_string(productOf(2)), c.productsOf1And2);
  }
  exec("update itenscompra set produto=201 where codigo in (1, 2)");
  w->btconsultarClick();
  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{2}}));
  dialogs.expectInput("203", "Código")
      .expectQuestion(confirm, DialogResult::Yes)
      .expectQuestion(all, DialogResult::Yes)
      .expectMessage("Itens alterados");
  w->bttrocarClick();
  EXPECT_EQ(productOf(1), 203);
  EXPECT_EQ(productOf(2), 203);
  EXPECT_EQ(productOf(3), 202);
}

// What the item says was bought: a quantity above zero, money not negative,
// as the purchase's own entry asks. Each refusal keeps the edit on its page
// and writes nothing. (The random walk met a unit of -195,79 stored with
// seed 37.)
TEST_F(ItenscpaTest, AQuantityOrMoneyThatNoPurchaseHoldsIsRefused) {
  const std::string was = text("select qtde || ' ' || coalesce(unitario, 0) || ' ' || coalesce(total, 0) from itenscompra where codigo=2");
  struct Case {
    const char* column;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"QTDE", "-2", "A quantidade do item deve ser maior que zero."},
      {"QTDE", "0", "A quantidade do item deve ser maior que zero."},
      {"UNITARIO", "-195.79", "O unitário, o desconto e o total do item não podem ser negativos."},
      {"DESCONTO", "-1", "O unitário, o desconto e o total do item não podem ser negativos."},
      {"TOTAL", "-10", "O unitário, o desconto e o total do item não podem ser negativos."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column + std::string(" ") + c.value);
    ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{2}}));
    w->bteditarClick();
    conexao.itenscompra.edit();
    conexao.itenscompra.fieldByName(c.column).setAsDecimal(dec(c.value));
    dialogs.expectMessage(c.message);
    w->btokClick();
    EXPECT_EQ(w->frameitenscpa.activePage(), &w->tsitens);
    conexao.itenscompra.cancel();
    EXPECT_EQ(text("select qtde || ' ' || coalesce(unitario, 0) || ' ' || coalesce(total, 0) from itenscompra where codigo=2"), was);
    w->frameitenscpa.setActivePage(&w->tscontroles);
  }
}

// A quantity typed with more places than the item keeps (three) is refused,
// not rounded away unseen, on "Editar" and on "Novo"; three places are taken.
TEST_F(ItenscpaTest, AQuantityOfMorePlacesThanTheItemKeepsIsRefused) {
  const struct {
    bool fresh;
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {{false, "7,00003", nullptr}, {true, "2,00005", nullptr}, {false, "7,125", "7.125"}, {true, "2,5", "2.500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fresh ? "Novo " : "Editar ") + c.typed);
    const std::int64_t last = count("select max(codigo) from itenscompra");
    if (c.fresh) {
      w->btnovoClick();
      conexao.itenscompra.fieldByName("PEDIDO").setAsInteger(15);
      conexao.itenscompra.fieldByName("PRODUTO").setAsInteger(202);
    } else {
      ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{2}}));
      w->bteditarClick();
    }
    auto* box = dynamic_cast<forms::TextControl*>(w->editors[2]);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->userClick());
    ASSERT_TRUE(box->userSetText(c.typed));
    w->editors[3]->userClick();
    const std::string was = text("select qtde from itenscompra where codigo=2");
    if (!c.stored) dialogs.expectMessage("Quantidade inválida: digite no máximo 3 casas decimais.");
    w->btokClick();
    dialogs.verifyAllConsumed();
    if (!c.stored) {
      EXPECT_EQ(w->frameitenscpa.activePage(), &w->tsitens);
      conexao.itenscompra.cancel();
      EXPECT_EQ(count("select max(codigo) from itenscompra"), last);
      EXPECT_EQ(text("select qtde from itenscompra where codigo=2"), was);
      w->frameitenscpa.setActivePage(&w->tscontroles);
    } else {
      const std::int64_t row = c.fresh ? count("select max(codigo) from itenscompra") : 2;
      EXPECT_EQ(lineQtde(row), dec(c.stored));
    }
  }
}

TEST_F(ItenscpaTest, ExcluirRecountsTheStockAndEditarTakesTheChosenRow) {
  exec("update produtos set estoque=500 where codigo=201");
  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{2}}));
  w->bteditarClick();
  EXPECT_EQ(conexao.itenscompra.fieldByName("CODIGO").asInt64(), 2);
  EXPECT_EQ(w->frameitenscpa.activePage(), &w->tsitens);
  conexao.itenscompra.edit();
  conexao.itenscompra.fieldByName("PRODUTO").setAsInteger(777);
  dialogs.expectMessage("Não existe esse produto 777");
  w->btokClick();
  conexao.itenscompra.fieldByName("PRODUTO").setAsInteger(201);
  // A purchase date after today would hold stock the recount takes out again.
  conexao.itenscompra.fieldByName("DATACOMPRA").setAsDate(addDays(today(), 1));
  dialogs.expectMessage("A data de emissão não pode ser posterior a hoje: informe o dia da compra.");
  w->btokClick();
  EXPECT_EQ(w->frameitenscpa.activePage(), &w->tsitens);
  EXPECT_EQ(count("select count(*) from itenscompra where codigo=2 and datacompra='2025-03-05'"), 1);
  conexao.itenscompra.fieldByName("DATACOMPRA").setAsDate(today());
  conexao.itenscompra.fieldByName("QTDE").setAsDecimal(dec("5"));
  w->btokClick();
  EXPECT_EQ(lineQtde(2), dec("5"));
  EXPECT_EQ(w->frameitenscpa.activePage(), &w->tscontroles);
  const Decimal recounted = funcoes->StockBalance(0, 0, 201, today());
  EXPECT_EQ(stock201(), recounted) << "the edit recounted 201";

  // "Novo": a new item, its stock counted with it.
  w->btnovoClick();
  EXPECT_EQ(w->frameitenscpa.activePage(), &w->tsitens);
  conexao.itenscompra.fieldByName("PEDIDO").setAsInteger(15);
  conexao.itenscompra.fieldByName("PRODUTO").setAsInteger(202);
  conexao.itenscompra.fieldByName("QTDE").setAsDecimal(dec("7"));
  w->btokClick();
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=15 and produto=202 and vd='C'"), 1);
  EXPECT_EQ(db::toDecimal(value("select coalesce(estoque, 0) from produtos where codigo=202"), 3),
            funcoes->StockBalance(0, 0, 202, today()));

  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{1}}));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No);
  w->btexcluirClick();
  EXPECT_EQ(count("select count(*) from itenscompra where codigo=1"), 1);
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  w->btexcluirClick();
  EXPECT_EQ(count("select count(*) from itenscompra where codigo=1"), 0);
  EXPECT_EQ(stock201(), funcoes->StockBalance(0, 0, 201, today()));
  EXPECT_NE(stock201(), recounted);
}

// A supplier's NF-e entered as a purchase is remembered by its key while
// the purchase has a row; deleting its last item, or moving it to another
// purchase, forgets it, so the key can be entered again and no record names
// a purchase that is gone. A purchase with rows left keeps it.
TEST_F(ItenscpaTest, TheEnteredDocumentGoesWithItsPurchasesLastItem) {
  const auto entered = [this](const char* key, std::int64_t pedido) {
    exec("insert into docentrada (chave, modelo, pedido, data) values (:k, '55', :p, '2025-03-01')",
         {{"k", std::string(key)}, {"p", pedido}});
  };
  entered("35250112345678000195550010000000131000000013", 13);  // item 5, its only row
  entered("35250112345678000195550010000000121000000012", 12);  // item 4, its only row
  entered("35250112345678000195550010000000101000000010", 10);  // item 1, and item 4 moves in
  const auto remembered = [this](std::int64_t pedido) {
    return count("select count(*) from docentrada where pedido=" + std::to_string(pedido));
  };
  w->btconsultarClick();
  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{5}}));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  w->btexcluirClick();
  EXPECT_EQ(remembered(13), 0);

  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{4}}));
  w->bteditarClick();
  conexao.itenscompra.edit();
  conexao.itenscompra.fieldByName("PEDIDO").setAsInteger(10);
  w->btokClick();
  EXPECT_EQ(remembered(12), 0);
  EXPECT_EQ(remembered(10), 1);
  ASSERT_TRUE(w->itens.locate("CODIGO", db::Value{std::int64_t{1}}));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  w->btexcluirClick();
  EXPECT_EQ(remembered(10), 1) << "item 4 is still purchase 10's";
}

TEST_F(ItenscpaTest, AlteradosAndListagemPrintTheSearchAsItStandsOneLinePerProduct) {
  exec("update produtos set etiqueta=9999 where codigo in (201, 203)");
  std::vector<reports::PrecosalteradosRequest> printed;
  session.reports.precosalterados = [&](const reports::PrecosalteradosRequest& r) { printed.push_back(r); };
  w->btalteradosClick();
  EXPECT_EQ(listed(), "4 1 2");
  w->btlistagemClick();
  EXPECT_EQ(listed(), "4 5 6 1 2 3");
  ASSERT_EQ(printed.size(), 2u);
  auto rowsOf = [this](const reports::PrecosalteradosRequest& r) {
    db::Query q(conexao.IB_TVKTAB, "printed");
    q.setSql(r.rows.sql);
    for (const auto& [name, value] : r.rows.params) q.setParam(name, value);
    q.open();
    std::string out;
    for (; !q.eof(); q.next()) out += (out.empty() ? "" : " ") + q.fieldByName("CODIGO").asString();
    return out;
  };
  EXPECT_EQ(rowsOf(printed[0]), "4 1 2");
  EXPECT_EQ(rowsOf(printed[1]), "4 5 6 1 2 3");
  for (const reports::PrecosalteradosRequest& r : printed) EXPECT_FALSE(r.itemLines);
}

TEST_F(ItenscpaTest, CancelarClearsTheRemarkedListAndTheHubOpensTheBrowser) {
  exec("update produtos set etiqueta=9999 where codigo in (201, 203)");
  dialogs.expectQuestion("Deseja realmente cancelar a lista de preços alterados ?", DialogResult::No)
      .expectMessage("Listagem mantida");
  w->btcancelarClick();
  EXPECT_EQ(remarked(), "201 203");
  dialogs.expectQuestion("Deseja realmente cancelar a lista de preços alterados ?", DialogResult::Yes)
      .expectMessage("Nova listagem preparada com sucesso");
  w->btcancelarClick();
  EXPECT_EQ(remarked(), "");
  dialogs.expectMessage(core::kWindowNotAvailable);
  w->btalteradosClick();

  // "Excluir" needs the products window's delete right.
  for (const char* o002 : {"S", "N"}) {
    exec("update vendedor set o002=:v where cod=1", {{"v", std::string(o002)}});
    funcoes->LoadUserByCode(1);
    installPurchaseItemsBrowser(session, regs);
    bool shown = false;
    app.setModalHandler(TFormitenscpa::kFormName, [&](forms::Form& f) {
      auto& browser = dynamic_cast<TFormitenscpa&>(f);
      shown = true;
      EXPECT_EQ(browser.caption(), "Itens do pedido de compra");
      EXPECT_EQ(browser.btexcluir.enabled(), std::string(o002) == "S");
      EXPECT_EQ(browser.itens.recordCount(), 6);
      browser.close();
    });
    session.tableEntries.at("menuitenscpaClick")();
    EXPECT_TRUE(shown);
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
