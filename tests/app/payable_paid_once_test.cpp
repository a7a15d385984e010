// A payable is paid once, whichever roads the shop takes to it. The demo's
// administrator pays "Energia elétrica" (430,00) on one road and then tries
// another: the cash desk's "A Pagar" with the shop's own portfolio (settled at
// once) or with Banco do Brasil's (the payable waits for the bank), the
// payables window's "Baixar" on the payable or on the marked ones, and a
// cheque issued from the payables window ("Cheques", "Novo", "OK"). Then the
// demo's own cheque 851 of the rent against the cash desk, in both orders,
// and the small faults of the same roads: a mark left on a payable another
// workstation settled, a new bank movement left with Esc, and the bank
// window's payable "Baixa" and "Estorno" on a row another workstation changed.
// The tables are read after each step; the money out for a payable is the
// cash desk's payments of it plus the bank movements that pay it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "finance/banks/formbancario.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/payables/formctapag.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

constexpr const char* kDemoCompany = test_app::kDemoCompany;
constexpr const char* kPrintReceipt = "Baixa efetuada. Deseja imprimir recibo ?";
// The desk's refusal of a payable paid and awaiting its portfolio, naming it.
std::string alreadyPaid(std::int64_t payable) {
  return "A conta a pagar " + std::to_string(payable) +
         " já foi paga (no caixa ou por lançamento bancário) e fica em aberto até a compensação da carteira";
}

enum class Road { DeskOwn, DeskBank, Baixar, Batch, Cheque };

const char* roadName(Road r) {
  switch (r) {
    case Road::DeskOwn: return "DeskOwnPortfolio";
    case Road::DeskBank: return "DeskBankPortfolio";
    case Road::Baixar: return "PayablesBaixar";
    case Road::Batch: return "PayablesBaixarMarked";
    case Road::Cheque: return "Cheque";
  }
  return "";
}

// The roads of a workstation to one payable, as the administrator walks them.
struct Roads {
  Workstation& w;

  // "Caixa" on the menu, "A Pagar", every payable, the payable marked with a
  // double click, "Baixar", and in the classification dialog the bank and
  // portfolio, "Ok". Gives whether the dialog opened.
  bool desk(std::int64_t payable, const char* bank, const char* portfolio) {
    bool classified = false;
    w.whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [&](finance::TFrmRecebeCx& d) {
      classified = true;
      EXPECT_TRUE(d.vbco.userSelectText(bank));
      EXPECT_TRUE(d.vcar.userSelectText(portfolio));
      EXPECT_TRUE(d.BitBtn1.userClick());
    });
    w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
      markOnDesk(c, payable);
      ASSERT_TRUE(c.btnbaixap.userClick());
    });
    return classified;
  }
  static void markOnDesk(finance::TFormcaixa& c, std::int64_t payable) {
    ASSERT_TRUE(c.BitBtn3.userClick());  // "Atualizar": every payable
    ASSERT_TRUE(c.qpagar.locate("CODIGO", db::Value{payable})) << payable;
    ASSERT_TRUE(c.gridpagar.userDblClickRow(c.qpagar.recNo() - 1));
  }

  // "Pagar" on the menu, the payables named so listed whatever their state,
  // the steps on that list.
  void payables(const std::string& name, const std::function<void(finance::TFormctapag&)>& steps) {
    w.onWindow<finance::TFormctapag>(&core::Tmenu1::btp4, "TFormctapag", [&](finance::TFormctapag& p) {
      p.opsit3.setChecked(true);  // "Geral"
      p.dtaper.setChecked(false);
      ASSERT_TRUE(p.editpesquisa.userSetText(name));
      ASSERT_TRUE(p.btnpesq.userClick());
      steps(p);
    });
  }
  static void select(finance::TFormctapag& p, std::int64_t payable) {
    ASSERT_TRUE(p.qpagar.locate("CODIGO", db::Value{payable})) << payable;
    ASSERT_TRUE(p.dbpagar.userSelectRow(p.qpagar.recNo() - 1));
  }
  // "Baixar" on the payable in view: nothing marked, it settles that one.
  void baixar(const std::string& name, std::int64_t payable) {
    payables(name, [&](finance::TFormctapag& p) {
      select(p, payable);
      ASSERT_TRUE(p.btnbaixar.userClick());
    });
  }
  // The payables marked with a double click, then "Baixar".
  void batch(const std::string& name, const std::vector<std::int64_t>& marked) {
    payables(name, [&](finance::TFormctapag& p) {
      for (std::int64_t m : marked) {
        ASSERT_TRUE(p.qpagar.locate("CODIGO", db::Value{m})) << m;
        ASSERT_TRUE(p.dbpagar.userDblClickRow(p.qpagar.recNo() - 1));
      }
      ASSERT_TRUE(p.btnbaixar.userClick());
    });
  }
  // A cheque for the payable in view: "Cheques", "Novo" (the movement takes
  // the payable), the cheque's number, "OK".
  void cheque(const std::string& name, std::int64_t payable, const std::string& number) {
    w.whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& b) {
      ASSERT_TRUE(b.btnovo.userClick());
      if (b.paginas.activePageIndex() != finance::TFormbancario::kEditar) return;  // refused
      forms::Control* box = b.findControl("dbCHEQUE");
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->userType(number));
      ASSERT_TRUE(b.btok.userClick());
    });
    payables(name, [&](finance::TFormctapag& p) {
      select(p, payable);
      ASSERT_TRUE(p.btncheques.userClick());
    });
  }
};

class PaidOnce : public test_app::ShopTest {
 protected:
  void SetUp() override {
    shop().logIn("01-Vendas", "1 - Administrador", "admin", kDemoCompany);
    shop().dialogs.answer(kPrintReceipt, DialogResult::No);
  }
  std::int64_t payableNamed(const std::string& name) {
    return shop().number("select first 1 codigo from contapag where nome=:n and baixa is null order by codigo",
                         {{"n", name}});
  }
  // The cash desk's payments of the payable and the bank movements that pay it.
  std::string paidOut(std::int64_t payable) {
    return shop().text(
        "select cast(coalesce((select sum(debito) from caixa where registro=:p and debito > 0), 0) + "
        "coalesce((select sum(valordeb) from bancario where pedido=:p), 0) as numeric(18,2)) || '' from "
        "rdb$database",
        {{"p", payable}});
  }
  std::string state(std::int64_t payable) {
    return shop().text("select trim(iif(baixa is null, 'aberta', 'baixada')) from contapag where codigo=:p",
                       {{"p", payable}});
  }
  void walk(Road road, std::int64_t payable, const std::string& name) {
    Roads r{shop()};
    switch (road) {
      case Road::DeskOwn:
        r.desk(payable, "Caixa interno", "Carteira própria");
        return;
      case Road::DeskBank:
        r.desk(payable, "Banco do Brasil", "Cobrança simples BB");
        return;
      case Road::Baixar:
        r.baixar(name, payable);
        return;
      case Road::Batch:
        r.batch("", {payable, payableNamed("Compra de cimento")});
        return;
      case Road::Cheque:
        r.cheque(name, payable, std::to_string(900 + payable));
        return;
    }
  }
};

struct Pair {
  Road first, second;
};

void PrintTo(const Pair& p, std::ostream* os) { *os << roadName(p.first) << "Then" << roadName(p.second); }

class PaidOnceOnEveryRoad : public PaidOnce, public ::testing::WithParamInterface<Pair> {};

// Whatever paid it first, no second road pays it again; the settling roads
// that move no money ("Baixar") may still settle a payable whose money left
// through a portfolio that settles later.
TEST_P(PaidOnceOnEveryRoad, ASecondRoadNeverPaysAgain) {
  const Pair pair = GetParam();
  const std::string name = "Energia elétrica";
  const std::int64_t payable = payableNamed(name);
  ASSERT_GT(payable, 0);
  const std::string valor = shop().text("select valor || '' from contapag where codigo=:p", {{"p", payable}});
  ASSERT_EQ(valor, "430.00");

  walk(pair.first, payable, name);
  const bool movesMoney = pair.first != Road::Baixar;
  const std::string afterFirst = paidOut(payable);
  ASSERT_EQ(afterFirst, movesMoney ? valor : "0.00") << "the first road pays it once";
  const bool settledFirst = pair.first == Road::DeskOwn || pair.first == Road::Baixar;
  ASSERT_EQ(state(payable), settledFirst ? "baixada" : "aberta");

  const std::size_t told = shop().dialogs.shown.size();
  walk(pair.second, payable, name);
  EXPECT_EQ(paidOut(payable), afterFirst) << "no money leaves again for it";
  EXPECT_EQ(shop().number("select count(*) from bancario where pedido=:p", {{"p", payable}}),
            pair.first == Road::Cheque ? 1 : 0)
      << "no second cheque";
  const bool settles = pair.second == Road::Baixar || pair.second == Road::Batch;
  if (pair.second == Road::DeskOwn || pair.second == Road::DeskBank) {
    EXPECT_TRUE(shop().dialogs.toldSince(told, settledFirst ? finance::settle::kAlreadySettled
                                                            : alreadyPaid(payable)))
        << testing::PrintToString(shop().dialogs.messagesSince(told));
  }
  if (pair.second == Road::Cheque) {
    EXPECT_TRUE(shop().dialogs.toldSince(told, "A conta a pagar " + std::to_string(payable)))
        << testing::PrintToString(shop().dialogs.messagesSince(told));
  }
  EXPECT_EQ(state(payable), settledFirst || settles ? "baixada" : "aberta")
      << "a settlement that moves no money may still settle a payable waiting for its portfolio";
}

std::vector<Pair> pairs() {
  std::vector<Pair> out;
  for (Road first : {Road::DeskOwn, Road::DeskBank, Road::Baixar, Road::Cheque})
    for (Road second : {Road::DeskOwn, Road::DeskBank, Road::Baixar, Road::Batch, Road::Cheque})
      out.push_back({first, second});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Payables, PaidOnceOnEveryRoad, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           return std::string(roadName(info.param.first)) + "Then" + roadName(info.param.second);
                         });

// The demo's cheque 851 pays the rent (2.800,00): the cash desk refuses the
// payable while the cheque stands, and so does a second cheque; a payable the
// cash desk paid gets no cheque; a payable with a cheque is not paid at the
// cash desk. Then the bank clears what it holds ("Baixa" on each movement and
// on its payable, or the payables' "Baixar" for a payable paid through Banco
// do Brasil's portfolio) and the payable has been paid once.
struct ChequeCase {
  const char* name;
  bool rent;                // the rent with its cheque 851, else "Energia elétrica"
  std::vector<Road> roads;  // walked on the payable, in order
};

void PrintTo(const ChequeCase& c, std::ostream* os) { *os << c.name; }

class ChequeAndCashDesk : public PaidOnce, public ::testing::WithParamInterface<ChequeCase> {
 protected:
  // The bank window from the payables window ("Cheques"): every movement of
  // the payable still pending is settled ("Baixa"), then its payable on the
  // "Registro Cta pagar" page ("Baixa"). A payable still open then waits only
  // for its portfolio: the payables' "Baixar".
  void bankClears(const std::string& name, std::int64_t payable) {
    Roads r{shop()};
    const std::vector<std::int64_t> pending = [&] {
      std::vector<std::int64_t> codes;
      db::Query q(shop().tr(), "pendentes");
      q.setSql("select codigo from bancario where pedido=:p and baixa is null order by codigo");
      q.setParam("p", payable);
      for (q.open(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
      return codes;
    }();
    shop().whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& b) {
      for (std::int64_t m : pending) {
        ASSERT_TRUE(shop().session().conexao.bancario.locate("CODIGO", db::Value{m})) << m;
        ASSERT_TRUE(b.btbaixa.userClick());
        ASSERT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kContaPagar);
        ASSERT_TRUE(b.btbaixapag.userClick());
      }
    });
    r.payables(name, [&](finance::TFormctapag& p) {
      Roads::select(p, payable);
      ASSERT_TRUE(p.btncheques.userClick());
    });
    if (state(payable) == "aberta") r.baixar(name, payable);
  }
};

TEST_P(ChequeAndCashDesk, PaidOnceWhenTheBankClearsIt) {
  const ChequeCase& c = GetParam();
  const std::string name = c.rent ? "Aluguel da loja" : "Energia elétrica";
  const std::int64_t payable =
      c.rent ? shop().number("select pedido from bancario where cheque=851") : payableNamed(name);
  ASSERT_GT(payable, 0);
  ASSERT_EQ(state(payable), "aberta");
  const std::string valor = shop().text("select valor || '' from contapag where codigo=:p", {{"p", payable}});
  for (Road road : c.roads) walk(road, payable, name);
  EXPECT_EQ(paidOut(payable), valor) << "paid once";
  bankClears(name, payable);
  EXPECT_EQ(paidOut(payable), valor) << "still once after the bank cleared it";
  EXPECT_EQ(state(payable), "baixada");
  EXPECT_EQ(shop().number("select count(*) from bancario where pedido=:p and baixa is null", {{"p", payable}}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Payables, ChequeAndCashDesk,
    ::testing::Values(ChequeCase{"Cheque851ThenCashDeskOwnPortfolio", true, {Road::DeskOwn}},
                      ChequeCase{"Cheque851ThenCashDeskBankPortfolio", true, {Road::DeskBank}},
                      ChequeCase{"Cheque851ThenASecondCheque", true, {Road::Cheque}},
                      ChequeCase{"CashDeskThenCheque", false, {Road::DeskOwn, Road::Cheque}},
                      ChequeCase{"CashDeskThroughTheBankThenCheque", false, {Road::DeskBank, Road::Cheque}},
                      ChequeCase{"ChequeThenCashDesk", false, {Road::Cheque, Road::DeskOwn}},
                      ChequeCase{"ChequeThenCashDeskThroughTheBank", false, {Road::Cheque, Road::DeskBank}}),
    [](const ::testing::TestParamInfo<ChequeCase>& info) { return std::string(info.param.name); });

// Another workstation settles a payable this cash desk marked and is paying:
// "A seleção mudou durante a baixa", and the desk's mark on it goes, so its
// next payment of another payable is not refused for a payable "Pendentes" no
// longer lists.
TEST_F(PaidOnce, AMarkOnAPayableAnotherWorkstationSettledDoesNotBlockTheNextPayment) {
  const std::string name = "Energia elétrica";
  const std::int64_t settledElsewhere = payableNamed(name), next = payableNamed("Compra de cimento");
  Workstation& o = other();
  o.logIn("02-Caixa", "1 - Administrador", "admin", kDemoCompany);
  o.dialogs.answer(kPrintReceipt, DialogResult::No);
  shop().whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [&](finance::TFrmRecebeCx& d) {
    Roads{o}.baixar(name, settledElsewhere);
    ASSERT_TRUE(d.vbco.userSelectText("Caixa interno"));
    ASSERT_TRUE(d.vcar.userSelectText("Carteira própria"));
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  std::size_t told = shop().dialogs.shown.size();
  shop().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
    ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
    Roads::markOnDesk(c, settledElsewhere);
    ASSERT_TRUE(c.btnbaixap.userClick());
  });
  EXPECT_TRUE(shop().dialogs.toldSince(told, finance::settle::kSelectionChanged));
  EXPECT_EQ(state(settledElsewhere), "baixada");
  EXPECT_EQ(paidOut(settledElsewhere), "0.00") << "the other workstation settled it without money";
  EXPECT_EQ(shop().text("select coalesce(seleciona, '-') from contapag where codigo=:p", {{"p", settledElsewhere}}),
            "-")
      << "no mark stays on a payable another road settled";

  told = shop().dialogs.shown.size();
  Roads{shop()}.desk(next, "Caixa interno", "Carteira própria");
  EXPECT_TRUE(shop().dialogs.toldSince(told, "Baixa efetuada !!"))
      << testing::PrintToString(shop().dialogs.messagesSince(told));
  EXPECT_EQ(state(next), "baixada");
  EXPECT_EQ(paidOut(next), shop().text("select valor || '' from contapag where codigo=:p", {{"p", next}}));
}

// "Novo" in the bank window, then Esc: nothing was typed, nothing is saved.
// "OK" on such a movement asks for its value.
TEST_F(PaidOnce, ANewBankMovementLeftEmptyIsNotSaved) {
  const std::int64_t before = shop().number("select count(*) from bancario");
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Esc");
    const std::size_t told = shop().dialogs.shown.size();
    shop().whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& b) {
      ASSERT_TRUE(b.btnovo.userClick());
      ASSERT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kEditar);
      if (ok) {
        ASSERT_TRUE(b.btok.userClick());
        EXPECT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kEditar) << "kept for its value";
      }
      ASSERT_TRUE(b.userKeyDown(forms::VK_ESCAPE));
    });
    shop().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(c.BitBtn7.userClick());  // "Bancário"
    });
    EXPECT_EQ(shop().number("select count(*) from bancario"), before);
    EXPECT_EQ(shop().dialogs.toldSince(told, "Lançamento não salvo: informe o valor"), ok);
  }
}

// The bank window shows the rent's cheque and, on "Registro Cta pagar", the
// rent; meanwhile another workstation settles the cheque, settles the rent on
// another date, reopens it, and holds it in an unfinished edit. Each button
// acts on the rows as they now are and says so.
TEST_F(PaidOnce, TheBankWindowActsOnItsRowsAsTheyAreNow) {
  const std::int64_t rent = shop().number("select pedido from bancario where cheque=851");
  const std::int64_t movement = shop().number("select codigo from bancario where cheque=851");
  const Date earlier = addDays(today(), -2);
  Workstation& o = other();
  o.logIn("02-Caixa", "1 - Administrador", "admin", kDemoCompany);
  o.dialogs.answer(kPrintReceipt, DialogResult::No);
  const auto payableOf = [&](const char* column) {
    return shop().text(std::string("select coalesce(") + column + ", '-') || '' from contapag where codigo=:p",
                       {{"p", rent}});
  };
  struct Step {
    const char* name;
    std::function<void()> elsewhere;  // what the other workstation does meanwhile
    forms::Button finance::TFormbancario::*button;
    const char* told;
    std::function<void()> check;
  };
  bool shown = false;
  shop().whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& b) {
    shown = true;
    ASSERT_TRUE(shop().session().conexao.bancario.locate("CODIGO", db::Value{movement}));
    ASSERT_TRUE(b.paginas.userSelectPage(b.tscontapag));
    ASSERT_TRUE(b.paginas.userSelectPage(b.tscontroles));
    const Step steps[] = {
        {"the cheque settled elsewhere",
         [&] {
           o.whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& ob) {
             ASSERT_TRUE(o.session().conexao.bancario.locate("CODIGO", db::Value{movement}));
             ASSERT_TRUE(ob.btbaixa.userClick());
           });
           Roads{o}.payables("Aluguel da loja", [&](finance::TFormctapag& p) {
             Roads::select(p, rent);
             ASSERT_TRUE(p.btncheques.userClick());
           });
         },
         &finance::TFormbancario::btbaixa, "Lançamento já baixado",
         [&] { EXPECT_EQ(payableOf("baixa"), "-") << "the rent is still open"; }},
        {"the rent settled elsewhere on another date",
         [&] {
           ASSERT_TRUE(b.paginas.userSelectPage(b.tscontapag));
           o.dialogs.type("Baixa", toBr(earlier));
           Roads{o}.baixar("Aluguel da loja", rent);
         },
         &finance::TFormbancario::btbaixapag, "Esta conta já está baixada",
         [&] { EXPECT_EQ(payableOf("baixa"), toIso(earlier)) << "its own date kept"; }},
        {"the rent reopened elsewhere",
         [&] {
           Roads{o}.payables("Aluguel da loja", [&](finance::TFormctapag& p) {
             Roads::select(p, rent);
             ASSERT_TRUE(p.btnestorno.userClick());
           });
         },
         &finance::TFormbancario::btestornopag, "Esta conta não está baixada",
         [&] { EXPECT_EQ(payableOf("baixa"), "-"); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.elsewhere();
      const std::size_t told = shop().dialogs.shown.size();
      ASSERT_TRUE((b.*step.button).userClick());
      EXPECT_TRUE(shop().dialogs.toldSince(told, step.told))
          << testing::PrintToString(shop().dialogs.messagesSince(told));
      step.check();
    }

    // The rent held by another workstation's change not yet committed (the
    // payables window commits its edits as they are made): the payable's
    // "Baixa" changes nothing and says why.
    db::Transaction& held = o.session().conexao.IB_TVKTAB;
    db::execute(held, "update contapag set valor=2900 where codigo=:p", {{"p", rent}});
    const std::size_t told = shop().dialogs.shown.size();
    ASSERT_TRUE(b.paginas.userSelectPage(b.tscontapag));
    ASSERT_TRUE(b.btbaixapag.userClick());
    EXPECT_TRUE(shop().dialogs.toldSince(told, "Registro em uso por outro usuário"))
        << testing::PrintToString(shop().dialogs.messagesSince(told));
    held.rollbackRetaining();
    EXPECT_EQ(payableOf("baixa"), "-");
  });
  Roads{shop()}.payables("Aluguel da loja", [&](finance::TFormctapag& p) {
    Roads::select(p, rent);
    ASSERT_TRUE(p.btncheques.userClick());
  });
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace lumenar::app
