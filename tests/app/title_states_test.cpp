// Each road that settles a title, on each state the title may be in, as the
// demo's administrator walks it from the menu: an open title, one received
// (or paid) at the cash desk by Ana into a portfolio the bank settles later,
// one settled days ago, and on the roads that bring no money an old row
// whose cash entry holds its money though the row names nobody. The roads
// that bring money (the cash desk, "Baixa Geral") refuse a title whose money
// already moved; the roads that bring none ("Baixar" of the receivables and
// payables windows) settle it as its portfolio compensates it and keep who
// took its money named; a settled title keeps its day. The tables are read
// after each walk.
#include <gtest/gtest.h>

#include <string>

#include "core/data/conexao.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/payables/formctapag.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/receivables/formctarec.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

// SetUp turns each state into columns. Open leaves the chosen row as it is; DeskReceived sets
// CODCAIXA to 3 and adds a cash entry; OldRowHoldingCash adds the cash entry alone, so CODCAIXA
// still names nobody; Settled sets CODCAIXA to 3 and a BAIXA five days back, with no cash entry.
enum class State { Open, DeskReceived, OldRowHoldingCash, Settled };
// The two payable roads work on contapag, the other three on contarec. SetUp tests for the payable
// ones by name, so a new payable road has to be added there too.
enum class Road { DeskReceipt, ReceivablesBaixar, BaixaGeral, DeskPayment, PayablesBaixar };

struct Case {
  const char* name;
  Road road;
  State state;
  bool moved;         // the cash book changed
  // Compared whole with what state() gives, so the wording and the single space count. A third
  // word, "antes", stands for a settlement older than yesterday.
  const char* after;  // the title: aberto/baixado and CODCAIXA (3: Ana, 1: the administrator)
  // The test looks at its first character to see whether it is empty, so it must never be null.
  const char* told;   // part of a message shown; empty: not checked
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr const char* kReceived = "já foi recebido no caixa e fica em aberto até a compensação da carteira";
constexpr const char* kPaid = "já foi paga (no caixa ou por lançamento bancário) e fica em aberto";

class TitleStates : public test_app::ShopTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The state is written straight into the tables instead of being reached through the windows, so
  // a road is judged apart from the road that would have led there. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    Workstation& w = shop();
    const bool payable = GetParam().road == Road::DeskPayment || GetParam().road == Road::PayablesBaixar;
    w.logIn("01-Vendas", "1 - Administrador", "admin", payable ? test_app::kDemoCompany : test_app::kPaintShop);
    w.dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
    w.dialogs.answer("Sub-Sistema \"Caixa\" está aberto", DialogResult::Yes);
    // Registered for every case, even those where the dialog must stay closed: the flag it sets is
    // how the test learns that it opened.
    w.whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [this](finance::TFrmRecebeCx& d) {
      classified = true;
      EXPECT_TRUE(d.vbco.userSelectText("Caixa interno"));
      EXPECT_TRUE(d.vcar.userSelectText("Carteira própria"));
      EXPECT_TRUE(d.BitBtn1.userClick());
    });
    // A table name cannot be a bound parameter, so it is joined into the SQL text here and in
    // state(); only the title's number is bound.
    table = payable ? "contapag" : "contarec";
    if (payable) {
      title = w.number(
          "select first 1 codigo from contapag where nome='Energia elétrica' and baixa is null order by "
          "codigo");
    } else {
      // A sale of one title, so the lists on the sale show that one alone.
      title = w.number(
          "select first 1 c.codigo from contarec c where c.baixa is null and c.pedido > 1 and c.valor > 0 and "
          "coalesce(c.codcaixa, 0)=0 and c.empresa=(select codigo from empresa where nome=:e) and (select count(*) "
          "from contarec o where o.pedido=c.pedido)=1 order by c.codigo",
          {{"e", std::string(test_app::kPaintShop)}});
      // Only receivables have a sale to search by; on the payable roads pedido stays 0 and the
      // title is found by its name and code.
      pedido = w.number("select pedido from contarec where codigo=:t", {{"t", title}});
    }
    ASSERT_GT(title, 0);
    const State s = GetParam().state;
    const db::NamedValues t{{"t", title}};
    if (s == State::DeskReceived || s == State::Settled)
      db::execute(w.tr(), "update " + table + " set codcaixa=3 where codigo=:t", t);
    // Five days back is well past the limit state() uses, so a road that stamped the title again
    // today would turn "antes" into "baixado" and fail the case.
    if (s == State::Settled) db::execute(w.tr(), "update " + table + " set baixa=current_date-5 where codigo=:t", t);
    // The entry points to its title through REGISTRO. A receivable of 50 goes in as credito 50,
    // debito 0; a payable of 50 as credito 0, debito 50.
    if (s == State::DeskReceived || s == State::OldRowHoldingCash)
      db::execute(w.tr(),
                  std::string("insert into caixa (descricao, credito, debito, registro, cadastro, vencimento, baixa) "
                              "select 'Recebido por Ana', ") +
                      (payable ? "0, valor" : "valor, 0") +
                      ", codigo, current_date-3, current_date-3, current_date-3 from " + table + " where codigo=:t",
                  t);
    // Until this commit no other transaction could see the prepared rows. The test reads its cash
    // book baseline after SetUp, so the entry inserted above does not count as money moved by the
    // road.
    w.tr().commitRetaining();
  }

  // Gives for instance "aberto 3" or "baixado 0", the 0 standing for a null CODCAIXA as well. The
  // trim is needed because Firebird pads the shorter literals of an iif to the longest.
  // Settlements of yesterday still read "baixado", so a walk that crosses midnight does not fail.
  std::string state() {
    return shop().text(
        "select trim(iif(baixa is null, 'aberto', iif(baixa < current_date-1, 'antes', 'baixado'))) "
        "|| ' ' || coalesce(codcaixa, 0) from " +
            table + " where codigo=:t",
        {{"t", title}});
  }
  void walk(Road road);

  std::string table;
  std::int64_t title = 0, pedido = 0;
  bool classified = false;
};

// The steps run inside window callbacks. A failed ASSERT leaves only the lambda it stands in, so
// the test's checks after the walk still run and may report further failures that follow from the
// first.
void TitleStates::walk(Road road) {
  Workstation& w = shop();
  // The handler for the receivables window is registered before the cash desk opens, because the
  // click on "Cta Receb" is what brings that window up. It holds steps by reference, so the window
  // has to open during this call.
  const auto receivables = [&](const std::function<void(finance::TFormctarec&)>& steps) {
    w.whenOpened<finance::TFormctarec>("TFormctarec", [&](finance::TFormctarec& r) {
      r.edcodcli.clear();
      r.edregistro.clear();
      ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
      ASSERT_TRUE(r.btnpesq.userClick());
      // One row in every state, a settled title included; SetUp chose a sale with a single title
      // for this.
      ASSERT_EQ(r.qrecebe.recordCount(), 1);
      steps(r);
    });
    w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.BitBtn17.userClick());  // "Cta Receb"
    });
  };
  const auto payables = [&](const std::function<void(finance::TFormctapag&)>& steps) {
    w.onWindow<finance::TFormctapag>(&core::Tmenu1::btp4, "TFormctapag", [&](finance::TFormctapag& p) {
      // The list has to hold settled titles too, or the locate below would fail for the Settled
      // case.
      p.opsit3.setChecked(true);  // "Geral"
      p.dtaper.setChecked(false);
      ASSERT_TRUE(p.editpesquisa.userSetText("Energia elétrica"));
      ASSERT_TRUE(p.btnpesq.userClick());
      // Several payables may share the name searched for, so the row is found by code. recNo
      // counts from 1 and grid rows from 0: record 3 is row 2.
      ASSERT_TRUE(p.qpagar.locate("CODIGO", db::Value{title}));
      ASSERT_TRUE(p.dbpagar.userSelectRow(p.qpagar.recNo() - 1));
      steps(p);
    });
  };
  switch (road) {
    case Road::DeskReceipt:
      w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
        ASSERT_TRUE(c.PageCaixa.userSelectPage(0));
        c.pesqcod.clear();
        c.vpedido.setText(std::to_string(pedido));
        ASSERT_TRUE(c.btnpesquisar.userClick());
        ASSERT_EQ(c.qreceber.recordCount(), 1);
        ASSERT_TRUE(c.BitBtn18.userClick());  // "F2-Selec."
        ASSERT_TRUE(c.btnbaixa.userClick());
      });
      return;
    case Road::ReceivablesBaixar:
      receivables([](finance::TFormctarec& r) {
        ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
        ASSERT_TRUE(r.bxind.userClick());
      });
      return;
    case Road::BaixaGeral:
      // No row is marked here: this road takes the whole list, which is why the list must hold the
      // one title alone.
      receivables([](finance::TFormctarec& r) { ASSERT_TRUE(r.bxgeral.userClick()); });
      return;
    case Road::DeskPayment:
      w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
        ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
        ASSERT_TRUE(c.BitBtn3.userClick());  // "Atualizar": every payable
        ASSERT_TRUE(c.qpagar.locate("CODIGO", db::Value{title}));
        ASSERT_TRUE(c.gridpagar.userDblClickRow(c.qpagar.recNo() - 1));
        ASSERT_TRUE(c.btnbaixap.userClick());
      });
      return;
    case Road::PayablesBaixar:
      payables([](finance::TFormctapag& p) { ASSERT_TRUE(p.btnbaixar.userClick()); });
      return;
  }
}

TEST_P(TitleStates, EachRoadSettlesATitleAsItsMoneyStands) {
  const Case& c = GetParam();
  Workstation& w = shop();
  const std::string cash = w.cashBook();
  // Messages are searched from this position on, so nothing shown during login or SetUp can
  // satisfy the case.
  const std::size_t told = w.dialogs.shown.size();
  walk(c.road);
  EXPECT_EQ(w.cashBook() != cash, c.moved) << w.cashBook() << " after " << cash;
  const bool desk = c.road == Road::DeskReceipt || c.road == Road::DeskPayment;
  // Checked both ways: the dialog must open when a desk road moves money and stay closed
  // otherwise. BaixaGeralOpen moves money but is no desk road, so there it must not open.
  EXPECT_EQ(classified, desk && c.moved) << "the desk's classification opens only for money that moves";
  EXPECT_EQ(state(), c.after);
  if (*c.told) {
    EXPECT_TRUE(w.dialogs.toldSince(told, c.told)) << testing::PrintToString(w.dialogs.messagesSince(told));
  }
}

// OldRowHoldingCash is paired only with the two roads that bring no money. The last digit tells
// whose number stays: "baixado 3" keeps Ana's, "baixado 1" puts the administrator's on a row that
// had none, and "baixado 0" leaves it unset. The names become test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, TitleStates,
    ::testing::Values(
        Case{"DeskReceiptOpen", Road::DeskReceipt, State::Open, true, "baixado 1", ""},
        Case{"DeskReceiptReceived", Road::DeskReceipt, State::DeskReceived, false, "aberto 3", kReceived},
        Case{"DeskReceiptSettled", Road::DeskReceipt, State::Settled, false, "antes 3",
             finance::settle::kAlreadySettled},
        Case{"ReceivablesBaixarOpen", Road::ReceivablesBaixar, State::Open, false, "baixado 1", ""},
        Case{"ReceivablesBaixarReceived", Road::ReceivablesBaixar, State::DeskReceived, false, "baixado 3", ""},
        Case{"ReceivablesBaixarOldRow", Road::ReceivablesBaixar, State::OldRowHoldingCash, false, "baixado 1", ""},
        Case{"ReceivablesBaixarSettled", Road::ReceivablesBaixar, State::Settled, false, "antes 3", ""},
        Case{"BaixaGeralOpen", Road::BaixaGeral, State::Open, true, "baixado 0", ""},
        Case{"BaixaGeralReceived", Road::BaixaGeral, State::DeskReceived, false, "aberto 3",
             "já foi recebido no caixa"},
        Case{"BaixaGeralSettled", Road::BaixaGeral, State::Settled, false, "antes 3",
             "Não há títulos em aberto na lista"},
        Case{"DeskPaymentOpen", Road::DeskPayment, State::Open, true, "baixado 0", "Baixa efetuada !!"},
        Case{"DeskPaymentPaid", Road::DeskPayment, State::DeskReceived, false, "aberto 3", kPaid},
        Case{"DeskPaymentSettled", Road::DeskPayment, State::Settled, false, "antes 3",
             finance::settle::kAlreadySettled},
        Case{"PayablesBaixarOpen", Road::PayablesBaixar, State::Open, false, "baixado 1", ""},
        Case{"PayablesBaixarPaid", Road::PayablesBaixar, State::DeskReceived, false, "baixado 3", ""},
        Case{"PayablesBaixarOldRow", Road::PayablesBaixar, State::OldRowHoldingCash, false, "baixado 1", ""},
        Case{"PayablesBaixarSettled", Road::PayablesBaixar, State::Settled, false, "antes 3", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::app
