// The cash desk's "Itens" as the demo's administrator uses it from the menu:
// "Inc.Pedido", "Editar" and "Excluir" on a comanda order and on the lines of
// a confirmed sale the terminal marked. A quantity below zero or with more
// places than the product takes is refused; a line whose order was received
// or settled, has several instalments, or has a live fiscal document (an
// NF-e waiting for the state or authorised, a S@T coupon) is refused naming
// what to undo first. The line, the stock, the order's titles, the cash book
// and the bank book are read after every step.
#include <gtest/gtest.h>

#include <string>

#include "core/data/conexao.h"
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/modulo11.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/cash_desk_steps.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

constexpr const char* kReason = "Desistência do cliente";

// An NF-e key of the paint shop's number n: 43 digits and their check digit.
std::string keyOf(std::int64_t n) {
  std::string number = std::to_string(n);
  const std::string body =
      "3526123157260400013655001" + std::string(9 - number.size(), '0') + number + "100000001";
  return body + std::to_string(modulo11Digit(body, 9));
}

enum class Sale {
  NewComanda,       // "Inc.Pedido" of 2 kg of nails for the client in view
  ReceivedComanda,  // the same, received at the desk ("Baixar") into its own cash
  OneTitleSale,     // a confirmed sale of one title, its lines marked by the terminal
  SeveralTitles,    // a confirmed sale of several titles, its lines marked
};
enum class Document { None, NfeWaiting, NfeAuthorised, Coupon };
enum class Act { Edit, Delete, Include };

struct ItemCase {
  const char* name;
  Sale sale;
  Document document;
  Act act;
  const char* typed;  // the quantity typed (Edit, Include)
  const char* told;   // part of the refusal; empty: done
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class ComandaItems : public test_app::ShopTest, public ::testing::WithParamInterface<ItemCase> {
 protected:
  Workstation& w() { return shop(); }

  // What a step may move: the order's line, its product's stock, the
  // order's titles, the cash book and the bank book.
  struct State {
    std::string line, stock, titles, cash, bank;
    bool operator==(const State&) const = default;
  };
  State state() {
    return {w().text("select coalesce(max(qtde || ' ' || total), '-') from itenspedido where codigo=:l", {{"l", line}}),
            w().text("select estoque || '' from produtos where codigo=:p", {{"p", product}}),
            w().text("select count(*) || ' ' || coalesce(sum(valor), 0) from contarec where pedido=:p", {{"p", pedido}}),
            w().cashBook(),
            w().text("select cast(coalesce(sum(coalesce(valorcre, 0) - coalesce(valordeb, 0)), 0) as numeric(18,2)) "
                     "|| '' from bancario")};
  }
  void desk(const std::function<void(finance::TFormcaixa&)>& steps) {
    w().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", steps);
  }
  // The client's open sale listed on "A Receber" (the client in view), then
  // the page "Itens" on the line.
  static void listOrder(finance::TFormcaixa& c, std::int64_t pedido) {
    test_app::listDeskOrder(c, pedido);
    ASSERT_GE(c.qreceber.recordCount(), 1);
  }
  static void onLine(finance::TFormcaixa& c, std::int64_t pedido, std::int64_t line) {
    listOrder(c, pedido);
    ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tsitens));
    ASSERT_TRUE(c.itens.locate("POSITENS", db::Value{line})) << line;
    ASSERT_TRUE(c.griditens.userSelectRow(c.itens.recNo() - 1));
  }
  // "Inc.Pedido", the product, the quantity, "OK-F6".
  void include(std::int64_t client, const char* qtde) {
    desk([&](finance::TFormcaixa& c) {
      listOrder(c, client);
      ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tsitens));
      ASSERT_TRUE(c.BitBtn44.userClick());
      ASSERT_TRUE(c.edcodigo.userType(std::to_string(product)));
      ASSERT_TRUE(c.qtdeprod.setFocus());
      ASSERT_TRUE(c.qtdeprod.userType(qtde));
      ASSERT_TRUE(c.btnokcx.userClick());
    });
  }
  void classifyIntoOwnCash() {
    w().whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [](finance::TFrmRecebeCx& d) {
      EXPECT_TRUE(d.vbco.userSelectText("Caixa interno"));
      EXPECT_TRUE(d.vcar.userSelectText("Carteira própria"));
      for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
        if (box->text().empty()) {
          ASSERT_TRUE(box->userSelect(0));
        }
      EXPECT_TRUE(d.BitBtn1.userClick());
    });
  }
  // A confirmed sale of one open title or of several, its
  // lines marked by this terminal.
  void pickSale(bool several) {
    // Several instalments are refused before anything else is read of them.
    pedido = w().number(
        std::string("select first 1 c.pedido from contarec c where c.pedido > 1 and exists (select 1 from itenspedido "
                    "i where i.pedido=c.pedido) group by c.pedido having count(*) ") +
            (several ? "> 1"
                     : "= 1 and max(c.parcela)='01/01' and max(iif(c.baixa is null and coalesce(c.codcaixa, 0)=0, 0, "
                       "1))=0") +
            " order by c.pedido");
    ASSERT_GT(pedido, 0);
    line = w().number("select min(codigo) from itenspedido where pedido=:p", {{"p", pedido}});
    product = w().number("select produto from itenspedido where codigo=:l", {{"l", line}});
    db::execute(w().tr(), "update itenspedido set selecionai=1 where pedido=:p", {{"p", pedido}});
  }
  void document(Document d) {
    const std::string key = keyOf(901);
    switch (d) {
      case Document::None:
        return;
      case Document::NfeWaiting:
      case Document::NfeAuthorised: {
        const bool waits = d == Document::NfeWaiting;
        db::execute(w().tr(),
                    "insert into notas (empresa, nota, chave, protocolo, seleciona, emissao) select empresa, 901, :k, "
                    ":p, '02-Caixa', current_date from contarec where pedido=:v rows 1",
                    {{"k", key}, {"p", std::string(waits ? "" : "135260000000777")}, {"v", pedido}});
        db::execute(w().tr(), "update contarec set chavenfe=:k, nota=:n where pedido=:v",
                    {{"k", key}, {"n", waits ? db::Value{} : db::Value{std::int64_t{901}}}, {"v", pedido}});
        break;
      }
      case Document::Coupon:
        db::execute(w().tr(), "update contarec set cupom=118848, chavesat=:k where pedido=:v",
                    {{"k", "CFe" + key}, {"v", pedido}});
        db::execute(w().tr(), "update itenspedido set cupom=118848 where pedido=:v", {{"v", pedido}});
        break;
    }
    w().tr().commitRetaining();
  }

  // The administrator at the paint shop, the questions answered as he
  // does; the client in view an open sale of the paint shop; the product
  // the nails sold by the kilo.
  void start() {
    w().logIn("01-Vendas", "1 - Administrador", "admin", test_app::kPaintShop);
    w().dialogs.answer("Realmente deseja excluir o item", DialogResult::Yes);
    w().dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
    w().dialogs.answer("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
    owner = w().number(
        "select first 1 pedido from contarec where baixa is null and pedido > 1 and empresa=(select codigo from "
        "empresa where nome=:e) order by codigo",
        {{"e", std::string(test_app::kPaintShop)}});
    ASSERT_GT(owner, 0);
    product = w().number("select first 1 codigo from produtos where nome starting with 'Prego'");
  }

  std::int64_t owner = 0, pedido = 0, line = 0, product = 0;
};

TEST_P(ComandaItems, ChangeOnlyAnOpenTabWithAQuantityTheLineStores) {
  const ItemCase& c = GetParam();
  start();
  // A product sold by the hundredth of a kilo.
  if (std::string(c.name).find("Hundredths") != std::string::npos)
    db::execute(w().tr(), "update produtos set decimais=2 where codigo=:p", {{"p", product}});
  w().tr().commitRetaining();
  switch (c.sale) {
    case Sale::NewComanda:
    case Sale::ReceivedComanda:
      if (c.act == Act::Include) {
        pedido = w().number("select gen_id(seqvenda, 0) + 1 from rdb$database");
        break;
      }
      include(owner, "2");
      pedido = w().number("select max(pedido) from contarec where obsimp='Incluído no caixa'");
      line = w().number("select codigo from itenspedido where pedido=:p", {{"p", pedido}});
      ASSERT_GT(line, 0);
      if (c.sale == Sale::ReceivedComanda) {
        classifyIntoOwnCash();
        desk([&](finance::TFormcaixa& d) {
          onLine(d, owner, line);
          ASSERT_TRUE(d.btnbxitens.userClick());  // "Baixar"
        });
        ASSERT_EQ(w().number("select count(*) from contarec where pedido=:p and baixa is not null", {{"p", pedido}}), 1);
        // Received: the line is marked again to be seen on "Itens".
        db::execute(w().tr(), "update itenspedido set selecionai=1 where pedido=:p", {{"p", pedido}});
        w().tr().commitRetaining();
      }
      break;
    case Sale::OneTitleSale:
    case Sale::SeveralTitles:
      pickSale(c.sale == Sale::SeveralTitles);
      w().tr().commitRetaining();
      break;
  }
  document(c.document);
  const State before = state();
  const std::int64_t orders = w().number("select count(*) from contarec");

  const std::size_t from = w().dialogs.shown.size();
  switch (c.act) {
    case Act::Include:
      include(owner, c.typed);
      break;
    case Act::Edit:
      desk([&](finance::TFormcaixa& d) {
        onLine(d, owner, line);
        ASSERT_TRUE(d.BitBtn48.userClick());  // "Editar"
        ASSERT_TRUE(d.qtdeprod.userType(c.typed));
        ASSERT_TRUE(d.btnokcx.userClick());
      });
      break;
    case Act::Delete:
      desk([&](finance::TFormcaixa& d) {
        onLine(d, owner, line);
        ASSERT_TRUE(d.BitBtn31.userClick());  // "Excluir"
      });
      break;
  }
  const std::vector<std::string> told = w().dialogs.messagesSince(from);
  const State after = state();
  EXPECT_EQ(after.cash, before.cash) << "the items move no money";
  EXPECT_EQ(after.bank, before.bank);
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << testing::PrintToString(told);
    EXPECT_EQ(after, before) << "a refusal changes nothing";
    EXPECT_EQ(w().number("select count(*) from contarec"), orders) << "no order is made";
    return;
  }
  EXPECT_EQ(told, std::vector<std::string>{});
  // Done: the stock moved by exactly what the line stores.
  const Decimal stockMoved = db::toDecimal(db::Value{after.stock}, 3) - db::toDecimal(db::Value{before.stock}, 3);
  switch (c.act) {
    case Act::Include:
      EXPECT_EQ(w().number("select count(*) from contarec"), orders + 1);
      EXPECT_EQ(stockMoved, -db::toDecimal(db::selectValue(w().tr(), "select qtde from itenspedido where pedido=(select "
                                                                      "max(pedido) from contarec where obsimp='Incluído "
                                                                      "no caixa')"),
                                           3));
      break;
    case Act::Edit: {
      const Decimal typed = *Decimal::parse(c.typed);
      EXPECT_EQ(after.line.substr(0, after.line.find(' ')), typed.rescaled(3).toString());
      EXPECT_EQ(stockMoved, Decimal::parse("2").value() - typed);
      break;
    }
    case Act::Delete:
      EXPECT_EQ(after.line, "-");
      EXPECT_EQ(stockMoved, Decimal::parse("2.000").value());
      EXPECT_EQ(after.titles, "0 0.00") << "the line was all its title held";
      break;
  }
}

constexpr const char* kReceived = "já foi recebido (lançamento de caixa";

INSTANTIATE_TEST_SUITE_P(
    Itens, ComandaItems,
    ::testing::Values(
        // Quantities on an open comanda order.
        ItemCase{"EditBelowZero", Sale::NewComanda, Document::None, Act::Edit, "-2", "não pode ser negativa"},
        ItemCase{"EditBeyondTheLinesPlaces", Sale::NewComanda, Document::None, Act::Edit, "1,2555",
                 "no máximo 3 casas decimais"},
        ItemCase{"EditHundredthsBeyondTheProductsPlaces", Sale::NewComanda, Document::None, Act::Edit, "1,255",
                 "no máximo 2 casas decimais"},
        ItemCase{"EditToTheLinesPlaces", Sale::NewComanda, Document::None, Act::Edit, "1,255", ""},
        ItemCase{"IncludeBelowZero", Sale::NewComanda, Document::None, Act::Include, "-1", "não pode ser negativa"},
        ItemCase{"IncludeBeyondTheLinesPlaces", Sale::NewComanda, Document::None, Act::Include, "0,0005",
                 "no máximo 3 casas decimais"},
        ItemCase{"IncludeToTheLinesPlaces", Sale::NewComanda, Document::None, Act::Include, "0,125", ""},
        ItemCase{"DeleteFromAnOpenTab", Sale::NewComanda, Document::None, Act::Delete, "", ""},
        // A received tab: its receipt's "Estorno" first.
        ItemCase{"EditAReceivedTab", Sale::ReceivedComanda, Document::None, Act::Edit, "1", kReceived},
        ItemCase{"DeleteFromAReceivedTab", Sale::ReceivedComanda, Document::None, Act::Delete, "", kReceived},
        // A confirmed sale's lines.
        ItemCase{"EditASaleOfSeveralInstalments", Sale::SeveralTitles, Document::None, Act::Edit, "1",
                 "várias parcelas"},
        ItemCase{"DeleteWhileItsNfeWaits", Sale::OneTitleSale, Document::NfeWaiting, Act::Delete, "",
                 "aguarda a resposta da SEFAZ"},
        ItemCase{"EditWhileItsNfeWaits", Sale::OneTitleSale, Document::NfeWaiting, Act::Edit, "1",
                 "aguarda a resposta da SEFAZ"},
        ItemCase{"DeleteFromAnAuthorisedNfesSale", Sale::OneTitleSale, Document::NfeAuthorised, Act::Delete, "",
                 "tem a NF-e da nota 901 (chave"},
        ItemCase{"EditACouponedSaleOfSeveralInstalments", Sale::SeveralTitles, Document::Coupon, Act::Edit, "1",
                 "tem o cupom S@T 118848: o item não é alterado no caixa"},
        ItemCase{"DeleteFromACouponedSale", Sale::OneTitleSale, Document::Coupon, Act::Delete, "",
                 "tem o cupom S@T 118848: o item não é excluído no caixa"}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// A received tab's item, after the receipt's "Estorno" on the cash desk gave
// the client's money back: the tab is open again, and its item is changed,
// then deleted, the books moving only with the receipt and its reversal.
TEST_F(ComandaItems, AReceivedTabChangesAfterItsReceiptIsGivenBack) {
  start();
  const std::string cashBefore = w().cashBook();
  include(owner, "2");
  pedido = w().number("select max(pedido) from contarec where obsimp='Incluído no caixa'");
  line = w().number("select codigo from itenspedido where pedido=:p", {{"p", pedido}});
  classifyIntoOwnCash();
  desk([&](finance::TFormcaixa& d) {
    onLine(d, owner, line);
    ASSERT_TRUE(d.btnbxitens.userClick());
  });
  const std::string received = w().cashBook();
  ASSERT_NE(received, cashBefore);
  // The receipt given back: "A Receber", the order marked, "Estorno", a reason.
  desk([&](finance::TFormcaixa& d) {
    listOrder(d, pedido);
    ASSERT_TRUE(d.BitBtn18.userClick());  // "F2-Selec.": the order's lines marked with it
    test_app::deskReversal(d, true, kReason);
  });
  EXPECT_EQ(w().cashBook(), cashBefore) << "the client has his money back";
  db::execute(w().tr(), "update itenspedido set selecionai=1 where pedido=:p", {{"p", pedido}});
  w().tr().commitRetaining();
  const State open = state();
  const std::size_t from = w().dialogs.shown.size();
  desk([&](finance::TFormcaixa& d) {
    onLine(d, owner, line);
    ASSERT_TRUE(d.BitBtn48.userClick());
    ASSERT_TRUE(d.qtdeprod.userType("1"));
    ASSERT_TRUE(d.btnokcx.userClick());
    onLine(d, owner, line);
    ASSERT_TRUE(d.BitBtn31.userClick());
  });
  EXPECT_EQ(w().dialogs.messagesSince(from), std::vector<std::string>{});
  const State gone = state();
  EXPECT_EQ(gone.line, "-");
  EXPECT_EQ(gone.titles, "0 0.00");
  EXPECT_EQ(db::toDecimal(db::Value{gone.stock}, 3) - db::toDecimal(db::Value{open.stock}, 3),
            Decimal::parse("2").value());
  EXPECT_EQ(gone.cash, open.cash);
  EXPECT_EQ(gone.bank, open.bank);
}

}  // namespace
}  // namespace lumenar::app
