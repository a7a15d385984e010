// The purchase window's actions on the open purchase: leaving without buyer
// or supplier, the company and delivery date of every line, the list's order,
// suppression, the cost prices, the supplier, direct billing and the
// condition, and the products window's pick while the window shows.
#include "platform/forms/scripted_dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/install.h"
#include "registrations/products/item_entry.h"
#include "tests/registrations/purchases/compras_fixture.h"

namespace lumenar::registrations::test {
namespace {

constexpr const char* kDeleteQuestion = "Não foi definido Comprador/Fornecedor. Excluir compra ?";

class ComprasWindowTest : public ComprasTest {
 protected:
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> codes;
    db::Query& q = compras->qitensorca;
    for (q.first(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
    return codes;
  }
  bool standOnLine(std::int64_t code) { return compras->qitensorca.locate("CODIGO", db::Value{code}); }
  // On "Editar item" of line 7001 (two of them): a sound price of 4,50 typed,
  // the box left, the window closed; the line takes it.
  void soundPriceTaken() {
    ASSERT_TRUE(compras->tunitario.userClick());
    ASSERT_TRUE(compras->tunitario.userSetText("4,50"));
    compras->tqtde.userClick();
    compras->close();
    EXPECT_EQ(lineValue("UNITARIO", 7001), dec("4.50"));
    EXPECT_EQ(lineValue("TOTAL", 7001), dec("9.00"));
  }
};

TEST_F(ComprasWindowTest, SairWithoutBuyerDeletesThisPurchaseOnly) {
  addLine(7001, 202, "1", "1.00");
  setPurchase("vendedor=null");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  dialogs.expectQuestion(kDeleteQuestion, forms::DialogResult::No);
  compras->btsairClick();
  EXPECT_TRUE(compras->visible());

  dialogs.expectQuestion(kDeleteQuestion, forms::DialogResult::Yes);
  compras->btsairClick();
  EXPECT_FALSE(compras->visible());
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700"), 0);
  // The other terminal's purchase without buyer or supplier stays.
  EXPECT_EQ(count("select count(*) from orcamento where codigo=800"), 1);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=800"), 1);
}

// Esc leaves the purchase window as "Sair" does, from the code box or the list.
TEST_F(ComprasWindowTest, EscLeavesAsSairDoes) {
  open();
  ASSERT_TRUE(compras->dbitens.setFocus());
  ASSERT_TRUE(compras->userPressKey(forms::VK_ESCAPE));
  EXPECT_FALSE(compras->visible());
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1);

  setPurchase("vendedor=null");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  ASSERT_TRUE(compras->pesqpro.setFocus());
  dialogs.expectQuestion(kDeleteQuestion, forms::DialogResult::No);
  ASSERT_TRUE(compras->userPressKey(forms::VK_ESCAPE));
  EXPECT_TRUE(compras->visible());
  dialogs.expectQuestion(kDeleteQuestion, forms::DialogResult::Yes);
  ASSERT_TRUE(compras->userPressKey(forms::VK_ESCAPE));
  EXPECT_FALSE(compras->visible());
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0);
}

TEST_F(ComprasWindowTest, ANewPurchaseWithoutSupplierAsksOnLeavingAndOneWithBothCloses) {
  showThroughHub(kPurchase, true, [&] {
    EXPECT_EQ(compras->nomefor.text(), "");
    dialogs.expectQuestion(kDeleteQuestion, forms::DialogResult::No);
    compras->btsairClick();
    session.suppliers.pickSupplier = [](std::int64_t) {
      return std::optional<core::SupplierWindows::Picked>({1, "Distribuidora Sul"});
    };
    compras->btfornecedoresClick();
    EXPECT_EQ(compras->nomefor.text(), "Distribuidora Sul");
    EXPECT_EQ(compras->lffone.caption(), "3333-0001 9999-0001");
    compras->btsairClick();  // no question
  });
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1);
}

TEST_F(ComprasWindowTest, CompanyForAllLinesKeepsOtherDocumentsAndUnchangedCompanies) {
  addLine(7001, 202, "1", "1.00");
  addLine(7002, 203, "1", "1.00");
  addLine(7003, 204, "1", "1.00", "0", "C", 2);
  conexao.IB_TVKTAB.commitRetaining();
  open();
  // Leaving the company box with the company unchanged rewrites nothing.
  compras->lempresa.setFocus();
  compras->pesqpro.setFocus();
  EXPECT_EQ(lineValue("EMPRESA", 7003), dec("2"));

  ASSERT_TRUE(standOnLine(kMarkedLine));
  headerField("EMPRESA").setAsInteger(2);
  dialogs.expectMessage("Empresa definida");
  compras->btpadraoClick();
  for (std::int64_t line : {7001, 7002, 7003}) EXPECT_EQ(lineValue("EMPRESA", line), dec("2"));
  EXPECT_EQ(lineValue("EMPRESA", kMarkedLine), dec("1"));

  headerField("EMPRESA").setAsInteger(1);
  compras->lempresa.setFocus();
  compras->pesqpro.setFocus();
  EXPECT_EQ(lineValue("EMPRESA", 7003), dec("1"));
  EXPECT_EQ(lineValue("EMPRESA", kMarkedLine), dec("1"));
}

TEST_F(ComprasWindowTest, DeliveryDateForAllLines) {
  addLine(7001, 202, "1", "1.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  dialogs.expectQuestion("Define a data de entrega 20/03/2025 em todos os itens ?", forms::DialogResult::Yes)
      .expectMessage("Entrega Atualizada");
  compras->lentregaClick();
  EXPECT_EQ(text("select dtentrega from itensorca where codigo=7001"), "20/03/2025");
  EXPECT_EQ(text("select coalesce(dtentrega, '') from itensorca where codigo=9001"), "");
}

TEST_F(ComprasWindowTest, TheListKeepsMarkedLinesInEveryOrderAndSupToggles) {
  addLine(7001, 204, "1", "1.00");
  addLine(7002, 202, "1", "1.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{7001, 7002, kMarkedLine}));
  ASSERT_TRUE(compras->dbitens.userTitleClick(1));  // "Produto"
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{7001, 7002, kMarkedLine}));  // Broca, Porca, Porca
  ASSERT_TRUE(compras->dbitens.userTitleClick(8));  // "Cód.Produto"
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{7002, kMarkedLine, 7001}));

  ASSERT_TRUE(standOnLine(7002));
  ASSERT_TRUE(compras->dbitens.userTitleClick(0));  // "Sup": all of this purchase suppressed
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700 and vd='S'"), 2);
  EXPECT_EQ(text("select vd from itensorca where codigo=9001"), "C");

  ASSERT_TRUE(standOnLine(7001));
  compras->btsuprimirClick();
  EXPECT_EQ(text("select vd from itensorca where codigo=7001"), "C");
  EXPECT_EQ(text("select vd from itensorca where codigo=7002"), "S");

  ASSERT_TRUE(standOnLine(7002));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes);
  compras->dbitensDblClick();
  EXPECT_EQ(count("select count(*) from itensorca where codigo=7002"), 0);
}

// The window opens only where the hub's "F2-Novo" and "F3-Editar" allow the
// right of purchases (O004); in it, the line actions take no right of their
// own: a user whose O004 turned "N" suppresses, sets the company of every
// line and deletes a line.
TEST_F(ComprasWindowTest, TheLineActionsTakeNoRightOfTheirOwn) {
  for (const char* o004 : {"S", "N"}) {
    SCOPED_TRACE(o004);
    exec("delete from itensorca where orcamento=700");
    addLine(7001, 202, "1", "1.00");
    addLine(7002, 203, "1", "1.00");
    exec("update vendedor set o004=:v where cod=1", {{"v", std::string(o004)}});
    conexao.IB_TVKTAB.commitRetaining();
    funcoes->LoadUserByCode(1);
    open();
    ASSERT_TRUE(standOnLine(7001));
    compras->btsuprimirClick();
    EXPECT_EQ(text("select vd from itensorca where codigo=7001"), "S");
    headerField("EMPRESA").setAsInteger(2);
    dialogs.expectMessage("Empresa definida");
    compras->btpadraoClick();
    EXPECT_EQ(lineValue("EMPRESA", 7002), dec("2"));
    ASSERT_TRUE(standOnLine(7002));
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes);
    compras->dbitensDblClick();
    EXPECT_EQ(count("select count(*) from itensorca where codigo=7002"), 0);
    compras->hide();
  }
}

// A unit price the line cannot take is refused with its message; leaving the
// window drops it (named again), so the next purchase opens without the old
// text, the line keeps its stored price and takes a sound one.
TEST_F(ComprasWindowTest, AUnitPriceTheLineCannotTakeDoesNotOutliveTheShowing) {
  addLine(7001, 202, "2", "3.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  ASSERT_TRUE(standOnLine(7001));
  ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
  ASSERT_TRUE(compras->tunitario.userClick());
  ASSERT_TRUE(compras->tunitario.userSetText("abc"));
  dialogs.expectError();
  compras->tqtde.userClick();
  ASSERT_EQ(dialogs.pending(), 0u);
  dialogs.expectError();  // leaving names it again as it drops it
  compras->close();
  EXPECT_FALSE(compras->visible());
  EXPECT_EQ(lineValue("UNITARIO", 7001), dec("3.00"));

  open();
  EXPECT_TRUE(compras->visible());
  ASSERT_TRUE(standOnLine(7001));
  ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
  EXPECT_NE(compras->tunitario.text(), "abc");
  soundPriceTaken();
  EXPECT_EQ(dialogs.texts(forms::DialogKind::Error).size(), 2u) << "nothing of the old text on the next showing";
}

// A line's cost is what the supplier charges: a unit price or a total typed
// negative on "Editar item" is refused as the box is left, and the line keeps
// what it had; a sound price is taken afterwards.
TEST_F(ComprasWindowTest, ANegativeCostIsRefusedAndTheLineKeepsItsPrice) {
  struct Case {
    const char* box;
    forms::DBEdit TFrmcompras::*edit;
  };
  for (const Case& k : {Case{"unitario", &TFrmcompras::tunitario}, Case{"total", &TFrmcompras::ttotal}}) {
    SCOPED_TRACE(k.box);
    exec("delete from itensorca where orcamento=700");
    addLine(7001, 202, "2", "3.00");
    conexao.IB_TVKTAB.commitRetaining();
    open();
    ASSERT_TRUE(standOnLine(7001));
    ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
    forms::DBEdit& box = (*compras).*k.edit;
    ASSERT_TRUE(box.userClick());
    ASSERT_TRUE(box.userSetText("-45,78"));
    dialogs.expectMessage("O unitário e o total do item não podem ser negativos.");
    compras->tqtde.userClick();
    EXPECT_EQ(dialogs.pending(), 0u);
    compras->pgitens.userSelectPage(compras->tsitens);
    EXPECT_EQ(lineValue("UNITARIO", 7001), dec("3.00"));
    EXPECT_EQ(lineValue("TOTAL", 7001), dec("6.00"));
    ASSERT_TRUE(standOnLine(7001));
    ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
    soundPriceTaken();
  }
}

TEST_F(ComprasWindowTest, CostPricesAsCodeEntryPricesThem) {
  setSwitch("O047", "S");
  addLine(7001, 201, "2", "1.00");
  addLine(7002, 202, "2", "9.00");
  setPurchase("total=50, totalliq=50, desconto=-1");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  dialogs.expectQuestion("Realmente deseja atualizar os preços ?", forms::DialogResult::Yes);
  compras->btcustoClick();
  EXPECT_EQ(lineValue("UNITARIO", 7001), dec("30.00"));  // 12 x 2.50
  EXPECT_EQ(lineValue("UNITARIO", 7002), dec("1.00"));
  EXPECT_EQ(lineValue("UNITARIO", kMarkedLine), dec("4.00"));  // another document's
  EXPECT_EQ(stored("TOTALLIQ"), dec("0"));
  EXPECT_EQ(stored("DESCONTO"), dec("0"));
}

TEST_F(ComprasWindowTest, DirectBillingTakesOnlyAClientWithACode) {
  open();
  std::optional<core::Session::ClientWindow::Picked> picked;
  session.clients.pickClient = [&](const core::Session::ClientWindow::Pick&) { return picked; };
  compras->btclienteClick();  // no pick: nothing
  EXPECT_EQ(headerField("FATDIR").asInt64(), 0);
  picked = core::Session::ClientWindow::Picked{5, "Obra Centro", "E", 0};
  dialogs.expectMessage("Cliente sem código para fatura direta");
  compras->btclienteClick();
  EXPECT_EQ(headerField("FATDIR").asInt64(), 0);
  EXPECT_EQ(compras->fatdir.text(), "");
  picked = core::Session::ClientWindow::Picked{5, "Obra Centro", "E", 77};
  compras->btclienteClick();
  EXPECT_EQ(headerField("FATDIR").asInt64(), 77);
  EXPECT_EQ(compras->fatdir.text(), "Obra Centro");
  compras->btcancelaClick();
  EXPECT_EQ(headerField("FATDIR").asInt64(), 0);
  EXPECT_EQ(compras->fatdir.text(), "");
}

TEST_F(ComprasWindowTest, TheConditionBringsItsBankAndAccounts) {
  exec(
      "insert into condpagto (codigo, nome, bloqueado, banco, carteira, grupo, conta, subconta) values "
      "(30, 'Boleto 30', 'C', 3, 4, 5, 6, 7)");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  headerField("CODPAGTO").setAsInteger(30);
  compras->dbcondpagtocompraClick();
  for (auto [column, v] : {std::pair{"BANCO", 3}, {"CARTEIRA", 4}, {"GRUPO", 5}, {"CONTA", 6}, {"SUBGRUPO", 7}})
    EXPECT_EQ(headerField(column).asInt64(), v) << column;
}

TEST_F(ComprasWindowTest, AProductsWindowPickWritesAPurchaseLineOnlyWhileTheWindowShows) {
  installProductWindows(session);
  ItemLine confirmed;
  confirmed.quantity = "6";
  confirmed.edit3 = "2.00";
  session.sales.itemDialog = [&](const ItemEntry& entry, const ItemWriter& writer) {
    EXPECT_TRUE(entry.purchase);
    writer.write(confirmed);
  };
  auto pick = [&](const char* name) {
    app.setModalHandler("TFormproduto", [&, name](forms::Form& f) {
      auto& w = static_cast<TFormproduto&>(f);
      w.editpesquisa.setText(name);
      w.pesqpro();
      EXPECT_EQ(w.qproduto.fieldByName("NOME").asString(), name);
      EXPECT_TRUE(w.dbgrid1.userDblClickRow(w.qproduto.recNo() - 1));
      w.close();
    });
  };
  open();
  pick("Broca");
  compras->btprodutosClick();
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700 and produto=204 and vd='C' and ree='C'"), 1);
  EXPECT_EQ(listed().size(), 2u);  // the list was read again
  compras->close();

  pick("Broca");
  dialogs.expectMessage("Tela de vendas/Compras não foi iniciada");
  session.menuWindows.produtos();
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700"), 1);
}

}  // namespace
}  // namespace lumenar::registrations::test
