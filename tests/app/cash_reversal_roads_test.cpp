// A reversal gives back exactly the money that passed the cash, once, on
// every road that undoes a payment, a receipt or a sale, walked on the demo
// from the menu as a shop does, the cash book read after each step:
//  - a payable (the demo's rent, 2.800,00, with its pending cheque 851) paid
//    at the cash desk, by the payables' "Baixar" (no cash entry), on the bank
//    window's payable tab, by clearing the cheque, then reversed at the cash
//    desk, in the payables window and on the bank window; a receivable
//    received at the cash desk or settled by the receivables' "Baixar", then
//    reversed at the cash desk or in the receivables window;
//  - a counter sale of the paint shop's cashier (a sale, a return, a sale
//    with a return, in a portfolio the bank settles and in the shop's own),
//    then undone by the order's cancellation at the documents desk, by the
//    cash desk's or the receivables' "Estorno", by deleting the sale, by two
//    of these in turn, and by cancelling it and confirming its quote again
//    at the counter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/password_box.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "finance/banks/formbancario.h"
#include "finance/cash/formcaixa.h"
#include "finance/payables/formctapag.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/receivables/formctarec.h"
#include "invoices/formdoc.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "platform/report/preview/preview.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/cash_desk_steps.h"
#include "tests/app/documents_desk_steps.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;

constexpr const char* kHomeStore = "Casa Bela Vista Materiais de Construção Ltda";
constexpr const char* kPaintShop = "Bela Vista Tintas e Ferragens Ltda";
constexpr const char* kReason = "Desistência do cliente";

// One program over a fresh demo database, its cash book read from the
// program's own connection after each step.
class Shop {
 public:
  Shop() {
    p.application.setModalHandler(report::preview::ReportPreview::kFormName, [](forms::Form& f) { f.close(); });
  }

  lumenar::test::TestDatabase file;
  std::string path = sales::test::demoDatabase(file, 20);  // before the program starts on it
  sales::test::DemoProgram p;
  core::Session& s = p.session();
  db::Transaction& tr = s.conexao.IB_TVKTAB;

  void logIn(const char* user, const char* password, const char* company, const char* terminal) {
    s.Formlogin->show();
    ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText(terminal));
    ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText(user));
    ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
    ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText(password));
    ASSERT_TRUE(s.Formlogin->vempresa.userSelectText(company));
    ASSERT_TRUE(s.Formlogin->btnok.userClick());
    ASSERT_TRUE(s.menu1->visible());
  }

  void logOut() {
    ASSERT_TRUE(s.menu1->btp8.userClick());
    ASSERT_FALSE(s.menu1->visible());
  }

  // The paint shop's administrator does `work` at the cashier's terminal, then she logs in again.
  void asAdministrator(const std::function<void()>& work) {
    logOut();
    logIn("1 - Administrador", "admin", kPaintShop, "02-Caixa");
    work();
    logOut();
    logIn("3 - Ana Paula Ribeiro", "caixa", kPaintShop, "02-Caixa");
  }

  std::string text(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toText(db::selectValue(tr, sql, params));
  }
  std::int64_t number(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toInt64(db::selectValue(tr, sql, params));
  }
  // What the cash book holds: every credit less every debit.
  Decimal cashBook() {
    return db::toDecimal(
        db::selectValue(tr, "select coalesce(sum(coalesce(credito, 0) - coalesce(debito, 0)), 0) from caixa"), 2);
  }
  std::int64_t lastEntry() { return number("select coalesce(max(codigo), 0) from caixa"); }
  // Entries of 0,00 naming a title written after `after` (a deleted sale's
  // log names none).
  std::int64_t emptyEntriesAfter(std::int64_t after) {
    return number("select count(*) from caixa where codigo>:c and coalesce(credito, 0)=0 and coalesce(debito, 0)=0 and "
        "coalesce(registro, 0)>0",
                  {{"c", after}});
  }
  std::string flag(const char* column) { return s.frmfuncoes->UserFlag(column); }

  // A window opened from the menu: `work` runs on it, then it closes.
  template <class W>
  void onWindow(const char* name, forms::BitBtn& menuButton, const std::function<void(W&)>& work) {
    bool shown = false;
    p.application.setModalHandler(name, [&](forms::Form& f) {
      shown = true;
      work(dynamic_cast<W&>(f));
      if (f.visible()) f.close();
    });
    ASSERT_TRUE(menuButton.userClick());
    EXPECT_TRUE(shown) << name;
  }
  void onDesk(const std::function<void(finance::TFormcaixa&)>& work) {
    onWindow<finance::TFormcaixa>("TFormcaixa", s.menu1->bt5, work);
  }
  void onPayables(const std::function<void(finance::TFormctapag&)>& work) {
    onWindow<finance::TFormctapag>("TFormctapag", s.menu1->btp4, work);
  }
  void onReceivables(const std::function<void(finance::TFormctarec&)>& work) {
    onWindow<finance::TFormctarec>("TFormctarec", s.menu1->btp3, work);
  }
  void onDocuments(const std::function<void(invoices::TFormdoc&)>& work) {
    onWindow<invoices::TFormdoc>("TFormdoc", s.menu1->bt9, work);
  }
  // The bank window, opened with the payables' "Cheques" on the payable
  // `payable`; cheque 851 found and `work` run on it.
  void onBankWindow(std::int64_t payable, const std::function<void(finance::TFormbancario&)>& work) {
    onPayables([&](finance::TFormctapag& w) {
      findPayable(w, payable);
      bool shown = false;
      p.application.setModalHandler("TFormbancario", [&](forms::Form& f) {
        shown = true;
        auto& bank = dynamic_cast<finance::TFormbancario&>(f);
        ASSERT_TRUE(bank.edcheque.userSetText("851"));
        ASSERT_TRUE(bank.btconsultar.userClick());
        ASSERT_EQ(s.conexao.bancario.fieldByName("PEDIDO").asInt64(), payable);
        work(bank);
        if (f.visible()) f.close();
      });
      ASSERT_TRUE(w.btncheques.userClick());
      EXPECT_TRUE(shown);
    });
  }
  void findPayable(finance::TFormctapag& w, std::int64_t payable) {
    ASSERT_TRUE(w.opsit3.userClick());
    ASSERT_TRUE(w.pedpesq.userSetText(text("select pedido from contapag where codigo=:c", {{"c", payable}})));
    ASSERT_TRUE(w.btnpesq.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{payable}));
  }
  void findReceivable(finance::TFormctarec& w, std::int64_t title) {
    ASSERT_TRUE(w.opsit3.userClick());
    ASSERT_TRUE(w.edpedido.userSetText(text("select pedido from contarec where codigo=:c", {{"c", title}})));
    ASSERT_TRUE(w.btnpesq.userClick());
    ASSERT_TRUE(w.qrecebe.locate("CODIGO", db::Value{title}));
  }
  // The classification dialog completed on the entry as the desk proposes
  // it, a classification the title lacks taken from the first of each list.
  void classifyAsProposed() {
    p.application.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
      auto& d = dynamic_cast<finance::TFrmRecebeCx&>(f);
      for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
        if (box->text().empty()) {
          ASSERT_GT(box->itemCount(), 0);
          ASSERT_TRUE(box->userSelectText(box->itemText(0)));
        }
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
  }
  // "Estorno" on the desk's page, a reason, "Ok".
  // The desk's payables page, the payable found by its purchase and marked.
  void markPayableOnDesk(finance::TFormcaixa& w, std::int64_t payable) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.op2p.userClick());
    ASSERT_TRUE(w.vpedidop.userSetText(text("select pedido from contapag where codigo=:c", {{"c", payable}})));
    ASSERT_TRUE(w.BitBtn1.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{payable}));
    w.gridpagarDblClick();
  }
};

// ---------------------------------------------------------------------------
// Issue 153, item 3: every reversing road after each paying road.

enum class Pay { CashDesk, PayablesBaixar, BankTab, Cheque, DeskReceipt, ReceivablesBaixar };
enum class Undo { CashDesk, PayablesEstorno, BankTab, DeskReceivable, ReceivablesEstorno };

struct PaymentCase {
  const char* name;
  Pay pay;
  Undo undo;
};

class PaymentReversal : public ::testing::TestWithParam<PaymentCase> {};

bool payable(Pay p) { return p != Pay::DeskReceipt && p != Pay::ReceivablesBaixar; }

TEST_P(PaymentReversal, TheCashGetsBackOnlyWhatLeftIt) {
  const PaymentCase& c = GetParam();
  Shop shop;
  shop.p.dialogs.setAcceptUnscriptedMessages(true);
  shop.logIn("1 - Administrador", "admin", kHomeStore, "02-Caixa");
  forms::ScriptedDialogs& dialogs = shop.p.dialogs;
  const std::int64_t rent = shop.number("select codigo from contapag where nome='Aluguel da loja'");
  // A receivable of the home store still open, of an order of one title.
  const std::int64_t title = shop.number(
      "select first 1 r.codigo from contarec r join clientes c on c.codigo=r.codcli join vendedor v on "
      "v.cod=r.vendedor join carteira k on k.codigo=r.cartbanco join condpagto g on g.codigo=r.condpagto where "
      "r.baixa is null and coalesce(r.codcaixa, 0)=0 and r.empresa=1 "
      "and r.valor>0 and "
      "(select count(*) from contarec o where o.pedido=r.pedido)=1 order by r.codigo");
  const std::int64_t code = payable(c.pay) ? rent : title;
  const Decimal before = shop.cashBook();

  // Paying.
  Decimal left;  // the money that left (or came into) the cash by the payment
  switch (c.pay) {
    case Pay::CashDesk: {
      // The cash desk refuses a payable a pending cheque pays. An older
      // database may still hold both (the desk paid the rent before it looked
      // for cheques), and the bank window still reaches the rent through
      // cheque 851: the cheque is set aside while the desk pays, then named again.
      const db::NamedValues cheque{{"p", rent}};
      db::execute(shop.tr, "update bancario set pedido=null where cheque=851 and pedido=:p", cheque);
      shop.classifyAsProposed();
      shop.onDesk([&](finance::TFormcaixa& w) {
        shop.markPayableOnDesk(w, rent);
        ASSERT_TRUE(w.btnbaixap.userClick());
      });
      db::execute(shop.tr, "update bancario set pedido=:p where cheque=851", cheque);
      shop.tr.commitRetaining();
      left = Decimal::fromInt(-2800);
      break;
    }
    case Pay::PayablesBaixar:
      shop.onPayables([&](finance::TFormctapag& w) {
        shop.findPayable(w, rent);
        dialogs.expectInput(toBr(today()), "Baixa")
            .expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
        ASSERT_TRUE(w.btnbaixar.userClick());
      });
      break;
    case Pay::BankTab:
      shop.onBankWindow(rent, [&](finance::TFormbancario& w) {
        ASSERT_TRUE(w.paginas.userSelectPage(2));
        ASSERT_TRUE(w.btbaixapag.userClick());
      });
      break;
    case Pay::Cheque:
      shop.onBankWindow(rent, [&](finance::TFormbancario& w) {
        ASSERT_TRUE(w.btbaixa.userClick());  // the cheque cleared, then its payable
        ASSERT_TRUE(w.btbaixapag.userClick());
      });
      break;
    case Pay::DeskReceipt: {
      shop.classifyAsProposed();
      const std::int64_t pedido = shop.number("select pedido from contarec where codigo=:c", {{"c", title}});
      dialogs.expectQuestion(std::nullopt, DialogResult::No);  // the receipt's print
      if (db::toText(db::selectValue(shop.tr, "select first 1 trim(o056) from configura")) == "S")
        dialogs.expectQuestion("Imprimir Cupom/SAT ?", DialogResult::No);
      shop.onDesk([&](finance::TFormcaixa& w) {
        test_app::listDeskOrder(w, pedido);
        ASSERT_TRUE(w.qreceber.locate("CODIGO", db::Value{title}));
        ASSERT_TRUE(w.BitBtn18.userClick());  // "F2-Selec."
        ASSERT_TRUE(w.btnbaixa.userClick());
      });
      // The title's value and the interest of its days overdue.
      left = db::toDecimal(db::selectValue(shop.tr, "select sum(credito) from caixa where registro=:c", {{"c", title}}),
                           2);
      EXPECT_GE(left, db::toDecimal(
                          db::selectValue(shop.tr, "select valor from contarec where codigo=:c", {{"c", title}}), 2));
      break;
    }
    case Pay::ReceivablesBaixar:
      shop.onReceivables([&](finance::TFormctarec& w) {
        shop.findReceivable(w, title);
        w.dbreceberDblClick();
        dialogs.expectInput(toBr(today()), "Baixa");
        if (shop.flag("O058") == "S")
          dialogs.expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
        ASSERT_TRUE(w.bxind.userClick());
      });
      break;
  }
  ASSERT_EQ(shop.cashBook(), before + left) << "the payment moved what it says";
  const std::string table = payable(c.pay) ? "contapag" : "contarec";
  const db::NamedValues key{{"c", code}};
  ASSERT_TRUE(!shop.text("select baixa from " + table + " where codigo=:c", key).empty() ||
              !shop.text("select codcaixa from " + table + " where codigo=:c", key).empty())
      << "paid";
  const std::int64_t last = shop.lastEntry();

  // Reversing, twice: the second finds nothing more to give back.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    switch (c.undo) {
      case Undo::CashDesk:
        shop.onDesk([&](finance::TFormcaixa& w) {
          shop.markPayableOnDesk(w, code);
          test_app::deskReversal(w, false, kReason);
        });
        break;
      case Undo::PayablesEstorno:
        shop.onPayables([&](finance::TFormctapag& w) {
          shop.findPayable(w, code);
          ASSERT_TRUE(w.btnestorno.userClick());
        });
        break;
      case Undo::BankTab:
        shop.onBankWindow(code, [&](finance::TFormbancario& w) {
          ASSERT_TRUE(w.paginas.userSelectPage(2));
          ASSERT_TRUE(w.btestornopag.userClick());
        });
        break;
      case Undo::DeskReceivable:
        shop.onDesk([&](finance::TFormcaixa& w) {
          test_app::listDeskOrder(w, shop.number("select pedido from contarec where codigo=:c", key));
          ASSERT_TRUE(w.qreceber.locate("CODIGO", db::Value{code}));
          ASSERT_TRUE(w.BitBtn18.userClick());
          test_app::deskReversal(w, true, kReason);
        });
        break;
      case Undo::ReceivablesEstorno:
        shop.onReceivables([&](finance::TFormctarec& w) {
          shop.findReceivable(w, code);
          ASSERT_TRUE(w.btnestrec.userClick());
        });
        break;
    }
    EXPECT_EQ(shop.cashBook(), before) << "the cash holds what it held before the payment";
    EXPECT_EQ(shop.emptyEntriesAfter(last), 0) << "no entry of 0,00";
    EXPECT_EQ(shop.text("select coalesce(baixa, '') || coalesce(codcaixa, 0) from " + table + " where codigo=:c", key),
              "0")
        << "reopened, naming nobody who settled it";
  }
  EXPECT_EQ(shop.number("select count(*) from caixa where codigo>:c", {{"c", last}}), left.isZero() ? 0 : 1)
      << "one entry given back for the one the payment wrote, none when it wrote none";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PaymentReversal,
    ::testing::Values(PaymentCase{"CashDeskThenCashDesk", Pay::CashDesk, Undo::CashDesk},
                      PaymentCase{"CashDeskThenPayables", Pay::CashDesk, Undo::PayablesEstorno},
                      PaymentCase{"CashDeskThenBankWindow", Pay::CashDesk, Undo::BankTab},
                      PaymentCase{"PayablesThenCashDesk", Pay::PayablesBaixar, Undo::CashDesk},
                      PaymentCase{"PayablesThenPayables", Pay::PayablesBaixar, Undo::PayablesEstorno},
                      PaymentCase{"PayablesThenBankWindow", Pay::PayablesBaixar, Undo::BankTab},
                      PaymentCase{"BankWindowThenCashDesk", Pay::BankTab, Undo::CashDesk},
                      PaymentCase{"BankWindowThenPayables", Pay::BankTab, Undo::PayablesEstorno},
                      PaymentCase{"BankWindowThenBankWindow", Pay::BankTab, Undo::BankTab},
                      PaymentCase{"ChequeThenCashDesk", Pay::Cheque, Undo::CashDesk},
                      PaymentCase{"ChequeThenPayables", Pay::Cheque, Undo::PayablesEstorno},
                      PaymentCase{"ChequeThenBankWindow", Pay::Cheque, Undo::BankTab},
                      PaymentCase{"DeskReceiptThenCashDesk", Pay::DeskReceipt, Undo::DeskReceivable},
                      PaymentCase{"DeskReceiptThenReceivables", Pay::DeskReceipt, Undo::ReceivablesEstorno},
                      PaymentCase{"ReceivablesThenCashDesk", Pay::ReceivablesBaixar, Undo::DeskReceivable},
                      PaymentCase{"ReceivablesThenReceivables", Pay::ReceivablesBaixar, Undo::ReceivablesEstorno}),
    [](const ::testing::TestParamInfo<PaymentCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Issue 152, item 3: every road that undoes a counter sale.

constexpr const char* kReturn = "Devolução";
constexpr const char* kBankPortfolio = "Venda 30 dias";   // the bank settles it: the title stays open
constexpr const char* kStorePortfolio = "Venda à vista";  // settled at once

struct Line {
  const char* code;
  const char* tipo;  // "Corrigir item" makes it this; nullptr: a sale as scanned
};
const std::vector<Line> kSale = {{"2001420000098", nullptr}};
const std::vector<Line> kReturnOnly = {{"11", kReturn}};
const std::vector<Line> kSaleAndReturn = {{"2001420000098", nullptr}, {"11", kReturn}};

enum class Undoing { Cancel, DeskEstorno, ReceivablesEstorno, Delete, ConfirmAgain };

struct SaleCase {
  const char* name;
  std::vector<Line> lines;
  const char* condition;
  std::vector<Undoing> roads;  // taken in turn; ConfirmAgain follows a Cancel
};

class SaleUndone : public ::testing::TestWithParam<SaleCase> {};

// As the paint shop's cashier at the counter: the lines, the condition, F6
// with her password, F9. Gives the order number.
std::int64_t sellAtTheCounter(Shop& shop, const SaleCase& c, std::int64_t quote = 0) {
  auto* hub = shop.p.application.findForm<sales::TFrmpendentes>("TFrmpendentes");
  auto* balcao = shop.p.application.findForm<sales::TFormbalcao>("TFormbalcao");
  shop.p.application.setModalHandler("PasswordInputBox", [&](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    EXPECT_TRUE(box.entry.userType("caixa"));
    EXPECT_TRUE(box.confirmar.userClick());
  });
  const std::int64_t before = shop.number("select coalesce(max(pedido), 0) from contarec");
  std::int64_t pedido = 0;
  shop.p.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    if (quote == 0) {
      for (const Line& l : c.lines) {
        ASSERT_TRUE(balcao->codbar.setFocus());
        balcao->codbar.setText(l.code);
        ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
        if (!l.tipo) continue;
        ASSERT_TRUE(balcao->userKeyDown('Q', forms::kCtrl));  // "Corrigir item"
        ASSERT_TRUE(balcao->Tpvda.userSelectText(l.tipo));
        ASSERT_TRUE(balcao->BitBtn10.userClick());  // "SF3-Ok"
      }
      ASSERT_TRUE(balcao->dbcondpagto.userSelectText(c.condition));
    }
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
    pedido = shop.number("select coalesce(max(pedido), 0) from contarec");
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  shop.p.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    if (quote == 0) {
      ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    } else {
      hub->cpopesos.setText(std::to_string(quote));
      ASSERT_TRUE(hub->btnpesquisa.userClick());
      EXPECT_TRUE(hub->qorcamento.locate("CODIGO", db::Value{quote}));
      EXPECT_TRUE(hub->BitBtn4.userClick());  // "F3-Editar"
    }
    hub->close();
  });
  EXPECT_TRUE(shop.s.menu1->bt1.userClick());
  EXPECT_GT(pedido, before) << "not confirmed: "
                            << testing::PrintToString(shop.p.dialogs.texts(forms::DialogKind::Message));
  return pedido;
}

TEST_P(SaleUndone, TheCashBookHoldsTheMoneyThatReallyChangedHands) {
  const SaleCase& c = GetParam();
  Shop shop;
  forms::ScriptedDialogs& dialogs = shop.p.dialogs;
  dialogs.setAcceptUnscriptedMessages(true);
  shop.logIn("3 - Ana Paula Ribeiro", "caixa", kPaintShop, "02-Caixa");
  const Decimal before = shop.cashBook();
  const std::int64_t pedido = sellAtTheCounter(shop, c);
  ASSERT_GT(pedido, 0);
  const db::NamedValues sale{{"p", pedido}};
  const Decimal net =
      db::toDecimal(db::selectValue(shop.tr, "select sum(valor) from contarec where pedido=:p", sale), 2);
  ASSERT_EQ(shop.cashBook(), before + net) << "the counter booked the sale";
  std::vector<std::int64_t> titles;
  {
    db::Query q(shop.tr, "titulos");
    q.setSql("select codigo from contarec where pedido=:p order by codigo");
    q.setParam("p", pedido);
    for (q.open(); !q.eof(); q.next()) titles.push_back(q.fieldByName("CODIGO").asInt64());
  }
  const std::int64_t last = shop.lastEntry();

  std::int64_t quote = 0;
  Decimal kept;  // the money of a sale confirmed again
  for (Undoing road : c.roads) {
    switch (road) {
      case Undoing::Cancel:
        // Cancelling an order takes a right the cashier lacks (O008): the administrator does it.
        shop.asAdministrator([&] {
          shop.onDocuments([&](invoices::TFormdoc& w) { test_app::cancelWholeOrder(w, pedido, kReason); });
        });
        quote = shop.number("select coalesce(max(codigo), 0) from orcamento");
        ASSERT_EQ(shop.number("select count(*) from contarec where pedido=:p", sale), 0) << "cancelled";
        break;
      case Undoing::DeskEstorno:
        shop.onDesk([&](finance::TFormcaixa& w) {
          test_app::listDeskOrder(w, pedido);
          for (std::int64_t t : titles) {
            ASSERT_TRUE(w.qreceber.locate("CODIGO", db::Value{t}));
            ASSERT_TRUE(w.BitBtn18.userClick());  // "F2-Selec."
          }
          test_app::deskReversal(w, true, kReason);
        });
        break;
      case Undoing::ReceivablesEstorno:
        shop.onReceivables([&](finance::TFormctarec& w) {
          for (std::int64_t t : titles) {
            shop.findReceivable(w, t);
            ASSERT_TRUE(w.btnestrec.userClick());
          }
        });
        break;
      case Undoing::Delete:
        // Deleting a sale takes a right the cashier lacks (O002 or O036).
        shop.asAdministrator([&] {
          shop.onReceivables([&](finance::TFormctarec& w) {
            shop.findReceivable(w, titles.front());
            dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes)
                .expectMessage("Atenção este lançamento faz parte de um pedido de venda !")
                .expectQuestion(
                    "Este lançamento faz parte de um pedido de Venda. Será excluído todo o lançamento do pedido ?",
                    DialogResult::Yes);
            ASSERT_TRUE(w.btnexcrec.userClick());
            ASSERT_TRUE(w.tmotivo.visible());
            ASSERT_TRUE(w.dbmotivocancela.userSelectText(kReason));
            ASSERT_TRUE(w.btnconf.userClick());
          });
        });
        ASSERT_EQ(shop.number("select count(*) from contarec where pedido=:p", sale), 0) << "deleted";
        break;
      case Undoing::ConfirmAgain: {
        ASSERT_GT(quote, 0);
        const std::int64_t again = sellAtTheCounter(shop, c, quote);
        kept = db::toDecimal(
            db::selectValue(shop.tr, "select sum(valor) from contarec where pedido=:p", {{"p", again}}), 2);
        EXPECT_EQ(kept, net) << "the same sale";
        break;
      }
    }
    EXPECT_EQ(shop.cashBook(), before + kept) << "after each road, only money that changed hands";
    EXPECT_EQ(shop.emptyEntriesAfter(last), 0) << "no entry of 0,00";
  }
  dialogs.verifyAllConsumed();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SaleUndone,
    ::testing::Values(
        SaleCase{"ReturnCancelled", kReturnOnly, kBankPortfolio, {Undoing::Cancel}},
        SaleCase{"SaleCancelled", kSale, kBankPortfolio, {Undoing::Cancel}},
        SaleCase{"SaleAndReturnCancelled", kSaleAndReturn, kBankPortfolio, {Undoing::Cancel}},
        SaleCase{"SettledSaleCancelled", kSale, kStorePortfolio, {Undoing::Cancel}},
        SaleCase{"SettledReturnCancelled", kReturnOnly, kStorePortfolio, {Undoing::Cancel}},
        SaleCase{
            "ReturnCancelledAndConfirmedAgain", kReturnOnly, kBankPortfolio, {Undoing::Cancel, Undoing::ConfirmAgain}},
        SaleCase{"SaleCancelledAndConfirmedAgain", kSale, kStorePortfolio, {Undoing::Cancel, Undoing::ConfirmAgain}},
        SaleCase{"ReturnAtTheDesk", kReturnOnly, kBankPortfolio, {Undoing::DeskEstorno}},
        SaleCase{"SaleAtTheDesk", kSale, kBankPortfolio, {Undoing::DeskEstorno}},
        SaleCase{"SettledSaleAndReturnAtTheDesk", kSaleAndReturn, kStorePortfolio, {Undoing::DeskEstorno}},
        SaleCase{"ReturnInReceivables", kReturnOnly, kBankPortfolio, {Undoing::ReceivablesEstorno}},
        SaleCase{"SettledSaleInReceivables", kSale, kStorePortfolio, {Undoing::ReceivablesEstorno}},
        SaleCase{"DeskThenCancelled", kSaleAndReturn, kBankPortfolio, {Undoing::DeskEstorno, Undoing::Cancel}},
        SaleCase{
            "ReceivablesThenDesk", kReturnOnly, kStorePortfolio, {Undoing::ReceivablesEstorno, Undoing::DeskEstorno}},
        SaleCase{"DeskThenReceivables", kSale, kBankPortfolio, {Undoing::DeskEstorno, Undoing::ReceivablesEstorno}},
        SaleCase{"SaleDeleted", kSaleAndReturn, kBankPortfolio, {Undoing::Delete}},
        SaleCase{"ReversedThenDeleted", kReturnOnly, kStorePortfolio, {Undoing::DeskEstorno, Undoing::Delete}}),
    [](const ::testing::TestParamInfo<SaleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::app
