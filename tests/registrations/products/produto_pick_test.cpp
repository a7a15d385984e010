// Picking: defineprod filling the item dialog for a sale (prices by table,
// table 6's validity, returns at cost, the last price, reservations) and for
// a purchase; the routing without a document; the picker other windows call
// and the look-up by code.
#include "platform/base/datetime.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

// Picks products in the window and checks what the item dialog would be filled with. docs stands
// for the sales and purchase windows: its venda and compras switches say which document is in
// progress, and it records an entry for each dialog asked for. quote() edits order 500, the
// document being filled; tests then change product, switches or flags, open the window and call
// pick(). The remaining tests leave through the other exits: closing, the picker called by other
// windows, the look-up by code and the two buttons that call the sales windows.
class PickTest : public ProductsTest {
 protected:
  // Double-clicks the product's row in the list of every product.
  const ItemEntry* pick(std::int64_t code) {
    standOn(code);
    // The count before the click tells a new entry from an older one; without a new entry the
    // result is null. The pointer leads into docs.entries, so read it before the next pick.
    const std::size_t before = docs.entries.size();
    // recNo counts from 1 and grid rows from 0.
    EXPECT_TRUE(window->dbgrid1.userDblClickRow(window->qproduto.recNo() - 1));
    return docs.entries.size() > before ? &docs.entries.back() : nullptr;
  }
  // The text goes into the statement as it is, so callers quote their own strings. The refresh
  // matters because the order is held in an open dataset, which would otherwise keep the former
  // values.
  void quote(const std::string& set) {
    exec("update orcamento set " + set + " where codigo=500");
    conexao.orcamento.refresh();
  }
  // A sale line of product 1 outside order 500. Its key comes from the generator, so repeated
  // calls do not clash. The price is dereferenced without a check and must be a readable number.
  void sale(std::int64_t client, const char* date, const char* unitario) {
    exec(
        "insert into itenspedido (codigo, codcli, produto, vd, pedido, datavenda, unitario) values "
        "(gen_id(gen_itenspedido_id, 1), :c, 1, 'V', 2, :d, :u)",
        {{"c", client}, {"d", std::string(date)}, {"u", *Decimal::parse(unitario)}});
  }
  static std::string isoDaysAgo(int days) { return toIso(addDays(today(), -days)); }
};

// Each case sets the table, the release text and the validity on the same order and product. An
// expired table 6 falls back to table 1 in both price and label, while table 0 takes table 1's
// price but keeps the label "Tab 0". Validity is exclusive: with today's date the table has
// already expired. A release text on the order lifts the check.
TEST_F(PickTest, TheOrdersTableGivesThePriceAndTable6ExpiresOnItsDay) {
  struct Case {
    const char* what;
    int table;
    int validityInDays;  // from today; 99 for none
    const char* liberado;
    const char* price;
    const char* tab;
    bool warned;
  };
  const Case cases[] = {
      {"table 1", 1, 99, "", "32,9", "Tab 1", false},
      {"table 0 counts as 1", 0, 99, "", "32,9", "Tab 0", false},
      {"table 2", 2, 99, "", "31,9", "Tab 2", false},
      {"table 6 without validity", 6, 99, "", "30,9", "Tab 6", false},
      {"table 6 valid until tomorrow", 6, 1, "", "30,9", "Tab 6", false},
      {"table 6 expired yesterday", 6, -1, "", "32,9", "Tab 1", true},
      {"table 6 expires as its day begins", 6, 0, "", "32,9", "Tab 1", true},
      {"table 6 of a released order", 6, -1, "Lib.: Ana 01", "30,9", "Tab 6", false},
  };
  docs.venda = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both fields are written in each round, so a release or a table from the case before cannot
    // linger.
    quote("tabela=" + std::to_string(c.table) + ", liberado='" + c.liberado + "'");
    // Null has to be written, not just skipped, since an earlier case may have left a date on the
    // product.
    if (c.validityInDays == 99)
      exec("update produtos set validade=null where codigo=1");
    else
      exec("update produtos set validade=:d where codigo=1", {{"d", addDays(today(), c.validityInDays)}});
    if (c.warned)
      dialogs.expectMessage("Validade da tabela 6 expirada, solicite liberação (produto será adicionado com tabela 1)");
    // Opened again in each round, after the database changes, so the list is loaded with the new
    // validity.
    open();
    const ItemEntry* e = pick(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->edit3, c.price);
    EXPECT_EQ(e->lbtabela, c.tab);
    // The same text serves as the shown price and, parsed with its comma, as the number behind it.
    EXPECT_EQ(e->tablePrice, *Decimal::parse(c.price));
    EXPECT_FALSE(e->purchase);
  }
}

// Cost, 25, needs the company switch O013 and the user's flag O030 together; with either off, the
// return takes the table price.
TEST_F(PickTest, AReturnIsPricedAtCostOnlyWithBothSwitches) {
  docs.venda = true;
  quote("vo='D'");
  open();
  EXPECT_EQ(pick(1)->edit3, "32,9") << "O013 off";
  // The switch takes effect at the next pick in the same window, whereas the user's flag below is
  // followed by a new open().
  setSwitch("O013", "S");
  EXPECT_EQ(pick(1)->edit3, "25");
  setFlag(kAna, "O030", "N");
  open();
  EXPECT_EQ(pick(1)->edit3, "32,9") << "O030 off";
}

// The last price is offered when the sale falls inside the company's 30 days and the product was
// not updated after it. With a sale 5 days ago, an update 9 days ago keeps the offer and one 2
// days ago withdraws it. O020 'N' still offers the price but leaves the table price selected.
TEST_F(PickTest, TheLastPriceIsOfferedWhileRecentAndNotUpdatedSince) {
  struct Case {
    const char* what;
    std::int64_t client;
    int saleDaysAgo;     // 0: no sale
    int updatedDaysAgo;  // 0: never updated
    const char* o020;
    bool offered, selected, edit1Enabled;
    const char* edit1;
  };
  const Case cases[] = {
      {"a recent sale", kClient, 5, 0, "S", true, true, true, "31"},
      {"updated before the sale", kClient, 5, 9, "S", true, true, true, "31"},
      {"updated after the sale", kClient, 5, 2, "S", false, false, false, "31"},
      {"a sale older than the company's 30 days", kClient, 40, 0, "S", false, false, false, "0"},
      {"no sale", kClient, 0, 0, "S", false, false, false, "0"},
      {"a client without last prices", 12, 5, 0, "S", false, false, true, "0"},
      {"O020 'N' keeps the table price selected", kClient, 5, 0, "N", true, false, true, "31"},
  };
  docs.venda = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Case by case the history starts empty, so a sale from an earlier round cannot pass for the
    // last one.
    exec("delete from itenspedido");
    if (c.saleDaysAgo) sale(c.client, isoDaysAgo(c.saleDaysAgo).c_str(), "31");
    // An empty Value stores null, which stands for a product never updated.
    exec("update produtos set atualiza2=:d where codigo=1",
         {{"d", c.updatedDaysAgo ? db::Value{addDays(today(), -c.updatedDaysAgo)} : db::Value{}}});
    quote("codcli=" + std::to_string(c.client));
    setSwitch("O020", c.o020);
    open();
    const ItemEntry* e = pick(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->defprecoEnabled, c.offered);
    EXPECT_EQ(e->label4Enabled, c.offered);
    EXPECT_EQ(e->defpreco, c.selected);
    // The two choices exclude each other: exactly one of last price and table price is selected.
    EXPECT_EQ(e->deftab, !c.selected);
    EXPECT_EQ(e->edit1Enabled, c.edit1Enabled);
    EXPECT_EQ(e->edit1, c.edit1);
    // The number follows the text even where the offer is withdrawn: a sale overtaken by an update
    // still shows 31.
    EXPECT_EQ(e->lastPrice, *Decimal::parse(c.edit1));
    // Wider than c.offered on purpose: a sale followed by an update is still found and dated,
    // though its price is no longer offered. The sale of 40 days ago is not found.
    const bool found = c.client == kClient && c.saleDaysAgo && c.saleDaysAgo < 30;
    EXPECT_EQ(e->lbpreco, found ? "Dta.Vda.: " + toBr(addDays(today(), -c.saleDaysAgo)) : "1a.Cotação");
  }
}

// Order 600 is a sale quote ('O') with 3 units and 601 a purchase ('C') with 50. Counting both
// would show 53 reserved.
TEST_F(PickTest, TheProductLineShowsStockPackageAndReservation) {
  docs.venda = true;
  exec("update produtos set qtembala=12.5, atualiza2='2026-01-31' where codigo=1");
  exec("insert into orcamento (codigo, codcli, vo, rcp) values (600, 12, 'O', 'R')");
  exec("insert into itensorca (codigo, orcamento, produto, qtde, vd) values (900, 600, 1, 3, 'O')");
  exec("insert into orcamento (codigo, codcli, vo, rcp) values (601, 1, 'C', 'R')");
  exec("insert into itensorca (codigo, orcamento, produto, qtde, vd) values (901, 601, 1, 50, 'C')");
  open();
  const ItemEntry* e = pick(1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->lnprod, "Cimento CP II 50kg  Estoque 100  Embalagem 12,5  RESERVADO 3 UN");
  EXPECT_EQ(e->product.reservado, Decimal::fromInt(3)) << "open purchases reserve nothing";
  // The array starts at 0, so index 5 holds the price of table 6.
  EXPECT_EQ(e->product.valor[5], *Decimal::parse("30.9"));
  EXPECT_EQ(e->lbdtatualiza, "Atualiz....: 31/01/2026");
  EXPECT_EQ(e->edit2, "1");
  // Without a reservation the word RESERVADO is left out altogether, and the unit follows
  // directly.
  EXPECT_EQ(pick(2)->lnprod, "Cimento Branco  Estoque 10  Embalagem 1  UN");
}

// The IPI is taken off as a percentage of the cost itself: 25 less 3.33% is 24.1675, shown as
// 24,17; dividing by 1.0333 would give 24,19. A closed box multiplies by the package, 25 x 12 =
// 300. With the table price the box still applies, 30 x 12 = 360, but no IPI comes off although
// O041 and O055 are on.
TEST_F(PickTest, APurchaseIsPricedFromTheCost) {
  struct Case {
    const char* what;
    const char* o003;
    const char* o041;
    const char* o055;
    const char* o047;
    const char* price;
  };
  const Case cases[] = {
      {"the cost", "N", "N", "N", "N", "25"},
      {"the table price", "S", "S", "S", "S", "360"},
      {"the cost without IPI, rounded to cents", "N", "S", "S", "N", "24,17"},
      {"IPI kept without O055", "N", "S", "N", "N", "25"},
      {"a closed box of 12", "N", "N", "N", "S", "300"},
  };
  docs.compras = true;
  exec("update produtos set ipi=3.33, qtembala=12 where codigo=1");
  // For a purchase the order's client field carries the supplier's code.
  quote("codcli=" + std::to_string(kSupplier));
  exec(
      "insert into itenscompra (codigo, fornecedor, produto, vd, pedido, datacompra, unitario) values "
      "(gen_id(gen_itenscompra_id, 1), 1, 1, 'C', 2, :d, 24)",
      {{"d", addDays(today(), -3)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The four switches are written in each round, so no case inherits one from the case before.
    setSwitch("O003", c.o003);
    setSwitch("O041", c.o041);
    setSwitch("O055", c.o055);
    setSwitch("O047", c.o047);
    open();
    const ItemEntry* e = pick(1);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->purchase);
    EXPECT_EQ(e->edit3, c.price);
    // Stays 24 in all five cases: neither the box nor the IPI touches the last price.
    EXPECT_EQ(e->edit1, "24") << "the supplier's last price";
    EXPECT_EQ(e->lbpreco, toBr(addDays(today(), -3)));
    EXPECT_EQ(e->lnprod, "Cimento CP II 50kg  Estoque 100  Embalagem 12 UN");
  }
  quote("codcli=2");
  open();
  EXPECT_EQ(pick(1)->lbpreco, "1a.Cotação") << "a supplier without last prices";
}

// Three ways a pick can end in a message: no document started, an empty list, and no item dialog
// installed. None of them may record an entry.
TEST_F(PickTest, WithoutADocumentOrDialogTheUserIsTold) {
  TFormproduto& f = open();
  standOn(1);
  dialogs.expectMessage("Tela de vendas/Compras não foi iniciada");
  ASSERT_TRUE(f.dbgrid1.userDblClickRow(0));
  docs.venda = true;
  ASSERT_TRUE(search("nada disso"));
  // Enter chooses a product only from the grid, so the focus has to be there before the key.
  ASSERT_TRUE(f.dbgrid1.setFocus());
  dialogs.expectMessage("Escolha um produto");
  ASSERT_TRUE(f.userKeyDown(forms::VK_RETURN));
  session.sales.itemDialog = nullptr;
  // The fruitless search left no current product; without standing on one again, the message about
  // choosing a product would come first.
  standOn(1);
  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(f.userKeyDown(forms::VK_RETURN));
  EXPECT_TRUE(docs.entries.empty());
}

// The choice is published when the window closes. Closing on an empty list must overwrite the
// earlier choice, product 6, with 0 and an empty name.
TEST_F(PickTest, ClosingLeavesTheCurrentProductForTheCaller) {
  TFormproduto& f = open();
  standOn(6);
  f.close();
  EXPECT_EQ(regs.products.vprodescolhido, 6);
  EXPECT_EQ(regs.products.vnomeprodescolhido, "D'Água Tinta");
  open();
  ASSERT_TRUE(search("nada disso"));
  window->close();
  EXPECT_EQ(regs.products.vprodescolhido, 0);
  EXPECT_EQ(regs.products.vnomeprodescolhido, "");
}

TEST_F(PickTest, ThePickerOfOtherWindows) {
  logIn(kAna);
  std::vector<Codes> shown;
  // Plays the person at the modal window. The handler holds it by reference, so assigning a new
  // function changes what happens in the next pickProduct call.
  std::function<void(TFormproduto&)> user = [](TFormproduto& f) { f.close(); };
  app.setModalHandler("TFormproduto", [&](forms::Form& form) {
    auto& f = dynamic_cast<TFormproduto&>(form);
    // Taken before the user acts, so it records the list the caller's filter produced.
    shown.push_back(f.listedCodes());
    user(f);
  });
  core::Session::ProductWindow::Pick byCode, bySupplier;
  // Closing the window is enough here: the product it stands on counts as picked.
  byCode.code = 5;
  auto picked = session.products.pickProduct(byCode);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->codigo, 5);
  EXPECT_EQ(picked->nome, "Areia Média");

  bySupplier.supplierCode = "F-";
  user = [](TFormproduto& f) {
    // The assertions may stand in this lambda because it returns nothing. A failed one leaves the
    // lambda early and the window unclosed by the user.
    ASSERT_TRUE(f.qproduto.locate("CODIGO", db::Value{std::int64_t{8}}));
    ASSERT_TRUE(f.dbgrid1.setFocus());
    ASSERT_TRUE(f.userKeyDown(forms::VK_RETURN));  // chooses and closes
  };
  picked = session.products.pickProduct(bySupplier);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->codigo, 8);
  EXPECT_EQ(shown.back(), (Codes{9, 1, 3, 2, 6, 5, 8, 4})) << "by the supplier's code";

  user = [](TFormproduto& f) { f.close(); };
  EXPECT_FALSE(session.products.pickProduct({})) << "nothing listed";
  EXPECT_EQ(shown.back(), Codes{});
}

// An unknown code gives an empty result, and no form may have been created on the way.
TEST_F(PickTest, ALookUpByCodeNeedsNoWindow) {
  const auto found = session.products.findByCode(2);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->nome, "Cimento Branco");
  EXPECT_EQ(found->custo, Decimal::fromInt(38));
  EXPECT_EQ(found->valor1, Decimal::fromInt(45));
  EXPECT_FALSE(session.products.findByCode(404));
  EXPECT_EQ(app.findForm("TFormproduto"), nullptr);
}

// The recount must receive the code of the current product and its minimum quantity, so that is
// set to 7 to be recognised.
TEST_F(PickTest, TotalPedidoAndAcertoReachTheSalesWindows) {
  exec("update produtos set qtminima=7 where codigo=2");
  docs.venda = true;
  TFormproduto& f = open();
  standOn(2);
  ASSERT_TRUE(f.lbvda2.userClick());
  EXPECT_EQ(docs.totals, 1);
  ASSERT_TRUE(f.BitBtn4.userClick());
  ASSERT_EQ(docs.recounts.size(), 1u);
  EXPECT_EQ(docs.recounts[0].first, 2);
  EXPECT_EQ(docs.recounts[0].second, Decimal::fromInt(7));
}

}  // namespace
}  // namespace lumenar::registrations::test
