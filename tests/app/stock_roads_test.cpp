// Stock by one table of line kinds, walked on the demo as the paint shop
// walks it: each kind of counter line (a sale, a return, a gift, an
// exchange), posted under a condition that moves stock and under one that
// does not ("Venda à vista" made so here), its receipt given back, then
// changed and deleted at the cash desk's "Itens", its condition changed in "Editar contas a receber"
// there and back, the order cancelled at the documents desk, and every
// product recounted. After each step every product's stock equals the
// recount of its movements (core::stockDrifts), and a line keeps its kind
// whatever its condition: a return never becomes a sale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/password_box.h"
#include "core/funcoes/stock_balance_preview.h"
#include "finance/cash/formcaixa.h"
#include "finance/receivables/formctarec.h"
#include "invoices/formdoc.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/cash_desk_steps.h"
#include "tests/app/counter_sale.h"
#include "tests/app/documents_desk_steps.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

constexpr const char* kMoves = "Venda 30 dias";  // one title, collected by the bank
constexpr const char* kKeeps = "Venda à vista";  // made to move no stock
constexpr const char* kReason = "Desistência do cliente";

class StockRoads : public test_app::ShopTest {
 protected:
  StockRoads()
      : ShopTest([](db::Transaction& tr) {
          db::execute(tr, "update condpagto set movestoque='N' where nome=:n", {{"n", std::string(kKeeps)}});
        }) {}

  void SetUp() override {
    Workstation& w = shop();
    w.logIn("02-Caixa", "1 - Administrador", "admin", test_app::kPaintShop);
    w.dialogs.answer("Realmente deseja excluir o item", DialogResult::Yes);
    w.dialogs.answer("Sub-Sistema \"Caixa\" está aberto", DialogResult::Yes);
    w.application.setModalHandler("PasswordInputBox", [](forms::Form& f) {
      auto& box = dynamic_cast<core::PasswordBox&>(f);
      EXPECT_TRUE(box.entry.userType("admin"));
      EXPECT_TRUE(box.confirmar.userClick());
    });
    holds("the demo");
  }

  // Every product's stock is the recount of its movements.
  void holds(const std::string& step) {
    const std::vector<core::StockDrift> drifts = core::stockDrifts(shop().tr(), addDays(today(), 1));
    std::string named;
    for (const core::StockDrift& d : drifts)
      named += " product " + std::to_string(d.produto) + ": stored " + d.stored.toString() + ", recount " +
               d.counted.toString() + ";";
    EXPECT_TRUE(drifts.empty()) << "after " << step << ":" << named;
  }

  Decimal stock(const char* code) {
    return db::toDecimal(db::selectValue(shop().tr(), "select coalesce(estoque, 0) from produtos where codigo=:c",
                                         {{"c", std::stoll(code)}}),
                         3);
  }
  // The order's lines, each as letter, MOVESTOQUE ('-' when empty) and product.
  std::string kinds(std::int64_t pedido) {
    return shop().text(
        "select list(vd || coalesce(movestoque, '-') || produto, ' ') from (select vd, movestoque, produto from "
        "itenspedido where pedido=:p order by produto, vd)",
        {{"p", pedido}});
  }

  std::int64_t counterSale(const std::vector<test_app::CounterLine>& lines, const char* condition) {
    return test_app::counterSale(shop(), lines, condition);
  }

  // The desk's "A Receber" on the order's one title, marked ("F2-Selec.").
  static void markOrderOnDesk(finance::TFormcaixa& c, std::int64_t pedido) {
    test_app::listDeskOrder(c, pedido);
    ASSERT_EQ(c.qreceber.recordCount(), 1);
    ASSERT_TRUE(c.BitBtn18.userClick());  // "F2-Selec."
  }
  // The cash desk's "Itens" on the order's lines (its title marked): `work` on the page.
  void onDeskItems(std::int64_t pedido, const std::function<void(finance::TFormcaixa&)>& work) {
    shop().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_NO_FATAL_FAILURE(markOrderOnDesk(c, pedido));
      ASSERT_TRUE(c.PageCaixa.userSelectPage(4));
      work(c);
      ASSERT_TRUE(c.PageCaixa.userSelectPage(0));
      ASSERT_TRUE(c.BitBtn18.userClick());  // the title unmarked again
    });
  }
  // The counter took the sale's money: the desk's "Estorno" gives it back
  // first, as the desk will not change the lines of a title it received.
  void undoCounterReceipt(std::int64_t pedido) {
    shop().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_NO_FATAL_FAILURE(markOrderOnDesk(c, pedido));
      test_app::deskReversal(c, true, kReason);
    });
  }
  std::int64_t lineOf(std::int64_t pedido, const char* code) {
    return shop().number("select first 1 codigo from itenspedido where pedido=:p and produto=:c",
                         {{"p", pedido}, {"c", std::stoll(code)}});
  }

  // "Editar contas a receber": the order's title gets the condition.
  void conditionOf(std::int64_t pedido, const char* condition) {
    shop().onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
      r.edcodcli.clear();
      r.edregistro.clear();
      ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
      ASSERT_TRUE(r.btnpesq.userClick());
      ASSERT_EQ(r.qrecebe.recordCount(), 1);
      ASSERT_TRUE(r.framereceber.userSelectPage(finance::TFormctarec::kEditar));
      // The record's condition and company on "Editar contas a receber" (the
      // filter pages have a condition box of their own).
      const auto onRecord = [&](std::string_view name) -> forms::DBLookupComboBox* {
        for (forms::Control* c : r.edtctarec1.children())
          if (c->name() == name) return dynamic_cast<forms::DBLookupComboBox*>(c);
        return nullptr;
      };
      forms::DBLookupComboBox* box = onRecord("dbCONDPAGTO");
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->userSelectText(condition));
      forms::DBLookupComboBox* next = onRecord("dbEMPRESA");
      ASSERT_NE(next, nullptr);
      ASSERT_TRUE(next->setFocus());  // leaving the condition carries it to the sale's lines
    });
    EXPECT_EQ(shop().text("select c.nome from contarec r join condpagto c on c.codigo=r.condpagto where r.pedido=:p",
                          {{"p", pedido}}),
              condition);
  }

  // The documents desk cancels the whole order.
  void cancel(std::int64_t pedido) {
    shop().onWindow<invoices::TFormdoc>(&core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
      test_app::cancelWholeOrder(d, pedido, kReason);
    });
    EXPECT_EQ(shop().number("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), 0) << "cancelled";
  }
};

// The kinds × roads: a sale, an exchange, a return and a gift under a
// condition that moves stock, each road in turn.
TEST_F(StockRoads, EveryKindOnEveryRoadKeepsTheStockItsRecount) {
  const char *sold = "3", *exchanged = "11", *returned = "4", *given = "5";
  const Decimal before[] = {stock(sold), stock(exchanged), stock(returned), stock(given)};
  const std::int64_t pedido =
      counterSale({{sold, nullptr}, {exchanged, "Troca"}, {returned, "Devolução"}, {given, "Brinde"}}, kMoves);
  ASSERT_GT(pedido, 0);
  holds("the posting");
  EXPECT_EQ(kinds(pedido), "VS3 DS4 BS5 TS11");
  EXPECT_EQ(stock(exchanged), before[1] - Decimal::fromInt(1)) << "the exchanged item left the shop";
  EXPECT_EQ(stock(returned), before[2] + Decimal::fromInt(1));

  undoCounterReceipt(pedido);
  holds("the receipt given back");
  onDeskItems(pedido, [&](finance::TFormcaixa& c) {
    ASSERT_TRUE(c.itens.locate("POSITENS", db::Value{lineOf(pedido, exchanged)}));
    ASSERT_TRUE(c.BitBtn48.userClick());  // "Alterar"
    c.qtdeprod.setText("2");
    ASSERT_TRUE(c.btnokcx.userClick());
    holds("the exchange changed at the desk");
    EXPECT_EQ(stock(exchanged), before[1] - Decimal::fromInt(2));
    ASSERT_TRUE(c.itens.locate("POSITENS", db::Value{lineOf(pedido, exchanged)}));
    ASSERT_TRUE(c.BitBtn31.userClick());  // "Excluir"
    holds("the exchange deleted at the desk");
    EXPECT_EQ(stock(exchanged), before[1]);
  });

  conditionOf(pedido, kKeeps);
  holds("the condition that moves no stock");
  EXPECT_EQ(kinds(pedido), "MN3 DN4 BN5") << "each line keeps its kind";
  EXPECT_EQ(stock(sold), before[0]);
  EXPECT_EQ(stock(returned), before[2]);
  conditionOf(pedido, kMoves);
  holds("the condition that moves stock again");
  EXPECT_EQ(kinds(pedido), "VS3 DS4 BS5");
  EXPECT_EQ(stock(given), before[3] - Decimal::fromInt(1));

  cancel(pedido);
  holds("the cancellation");
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(stock(std::vector{sold, exchanged, returned, given}[i]), before[i]);

  // The recount of each product writes what it already holds.
  for (const char* code : {sold, exchanged, returned, given}) {
    const Decimal held = stock(code);
    shop().session().frmfuncoes->RecalcProductStock(0, 0, std::stoll(code), addDays(today(), 1));
    EXPECT_EQ(stock(code), held) << code;
  }
  holds("the recount");
}

// A return under a condition that moves no stock stays a return: when the
// sale's condition changes to one that moves stock, the returned unit comes
// back into the shop, never off its shelf again.
TEST_F(StockRoads, AReturnUnderAConditionThatMovesNoStockStaysAReturn) {
  const char *sold = "3", *returned = "11";
  const Decimal soldBefore = stock(sold), returnedBefore = stock(returned);
  const std::int64_t pedido = counterSale({{sold, nullptr}, {returned, "Devolução"}}, kKeeps);
  ASSERT_GT(pedido, 0);
  holds("the posting");
  EXPECT_EQ(kinds(pedido), "MN3 DN11");
  EXPECT_EQ(stock(sold), soldBefore);
  EXPECT_EQ(stock(returned), returnedBefore);
  conditionOf(pedido, kMoves);
  holds("the condition that moves stock");
  EXPECT_EQ(kinds(pedido), "VS3 DS11");
  EXPECT_EQ(stock(sold), soldBefore - Decimal::fromInt(1));
  EXPECT_EQ(stock(returned), returnedBefore + Decimal::fromInt(1)) << "the returned unit came back";
  cancel(pedido);
  holds("the cancellation");
  EXPECT_EQ(stock(sold), soldBefore);
  EXPECT_EQ(stock(returned), returnedBefore);
}

}  // namespace
}  // namespace lumenar::app
