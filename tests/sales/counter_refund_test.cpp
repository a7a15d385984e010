// Money handed back at the counter is counted once, as money taken there is:
// the cashier of the paint shop, "3 - Ana Paula Ribeiro", turns a line into a
// return with "Corrigir item" ("Devolução"), finishes with F6 and her own
// password, and the cash desk is then asked for the client's pending titles
// and to receive the sale's title again. A return alone and a sale mixing a
// sale and a return, in the shop's own portfolio (settled at once) and in one
// the bank settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/password_box.h"
#include "core/menu/menu.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/number_format.h"
#include "platform/db/statement.h"
#include "platform/report/preview/preview.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

constexpr const char* kPaintShop = "Bela Vista Tintas e Ferragens Ltda";
constexpr const char* kAlreadySettled = "Conta já baixada ou não foi selecionado pedido";
constexpr const char* kAlreadyReceived =" já foi recebido no caixa e fica em aberto até a compensação da carteira: não é recebido de novo.";
constexpr const char* kReturn = "Devolução";

// The cashier of the paint shop at the counter's terminal, with her password.
void logInAsAna(core::Session& s) {
  s.Formlogin->show();
  ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("02-Caixa"));
  ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("3 - Ana Paula Ribeiro"));
  ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
  ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("caixa"));
  ASSERT_TRUE(s.Formlogin->vempresa.userSelectText(kPaintShop));
  ASSERT_TRUE(s.Formlogin->btnok.userClick());
}

struct Line {
  const char* code;
  const char* tipo;  // "Corrigir item" turns the line into this; nullptr: a sale as scanned
};

struct Case {
  const char* name;
  std::vector<Line> lines;
  bool bankPortfolio;  // "Venda à vista" collected by a portfolio the bank settles
};

class CounterRefund : public ::testing::TestWithParam<Case> {};

std::string text(db::Transaction& tr, const std::string& sql, const db::NamedValues& params = {}) {
  return db::toText(db::selectValue(tr, sql, params));
}

TEST_P(CounterRefund, TheCounterBooksEachInstalmentOnceAndLeavesNothingToReceive) {
  const Case& c = GetParam();
  lumenar::test::TestDatabase file;
  demoDatabase(file, 20, [&](db::Transaction& tr) {
    if (c.bankPortfolio)
      db::execute(tr,
                  "update condpagto set carteira=(select max(codigo) from carteira where baixar='N'), "
                  "banco=(select max(banco) from carteira where baixar='N') where nome='Venda à vista'");
  });
  DemoProgram demo;
  core::Session& s = demo.session();
  demo.dialogs.setAcceptUnscriptedMessages(true);
  logInAsAna(s);
  ASSERT_TRUE(s.menu1->visible());
  db::Transaction& tr = s.conexao.IB_TVKTAB;

  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* balcao = demo.application.findForm<TFormbalcao>("TFormbalcao");
  auto* desk = demo.application.findForm<finance::TFormcaixa>("TFormcaixa");
  demo.application.setModalHandler(report::preview::ReportPreview::kFormName, [](forms::Form& p) { p.close(); });
  std::string asked;
  demo.application.setModalHandler("PasswordInputBox", [&](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    asked = box.caption();
    ASSERT_TRUE(box.entry.userType("caixa"));
    ASSERT_TRUE(box.confirmar.userClick());
  });
  bool receivedAgain = false;
  demo.application.setModalHandler("TFrmRecebeCx", [&](forms::Form& d) {
    receivedAgain = true;
    d.close();
  });

  std::int64_t pedido = 0, client = 0;
  std::vector<std::int64_t> pending;  // the sale's titles the client's pending list shows
  demo.application.setModalHandler("TFormcaixa", [&](forms::Form&) {
    // The client's pending titles, as the cashier lists them.
    desk->pesqcod.setText(std::to_string(client));
    desk->op1.setChecked(true);
    ASSERT_TRUE(desk->btnpesquisar.userClick());
    for (desk->qreceber.first(); !desk->qreceber.eof(); desk->qreceber.next())
      if (desk->qreceber.fieldByName("PEDIDO").asInt64() == pedido)
        pending.push_back(desk->qreceber.fieldByName("CODIGO").asInt64());
    // The sale's title found by its order and received again.
    desk->pesqcod.clear();
    desk->vpedido.setText(std::to_string(pedido));
    ASSERT_TRUE(desk->btnpesquisar.userClick());
    ASSERT_EQ(desk->qreceber.recordCount(), 1);
    ASSERT_TRUE(desk->BitBtn18.userClick());
    ASSERT_TRUE(desk->btnbaixa.userClick());
    desk->close();
  });
  demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    for (const Line& l : c.lines) {
      ASSERT_TRUE(balcao->codbar.setFocus());
      balcao->codbar.setText(l.code);
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
      if (!l.tipo) continue;
      ASSERT_TRUE(balcao->userKeyDown('Q', forms::kCtrl));  // "Corrigir item" on the line just scanned
      ASSERT_TRUE(balcao->tcoritem.visible());
      ASSERT_TRUE(balcao->Tpvda.userSelectText(l.tipo));
      ASSERT_TRUE(balcao->BitBtn10.userClick());  // "SF3-Ok"
    }
    const std::int64_t before = db::toInt64(db::selectValue(tr, "select coalesce(max(pedido), 0) from contarec"));
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
    pedido = db::toInt64(db::selectValue(tr, "select coalesce(max(pedido), 0) from contarec"));
    ASSERT_GT(pedido, before) << "the sale was not confirmed: "
                              << testing::PrintToString(demo.dialogs.texts(forms::DialogKind::Message));
    client = db::toInt64(db::selectValue(tr, "select max(codcli) from contarec where pedido=:p", {{"p", pedido}}));
    ASSERT_TRUE(balcao->btcaixa.userClick());
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt1.userClick());
  ASSERT_GT(pedido, 0);
  const bool returns = std::any_of(c.lines.begin(), c.lines.end(),
                                   [](const Line& l) { return l.tipo == kReturn; });
  EXPECT_EQ(asked, returns ? "Senha do Vendedor Ana Paula Ribeiro" : "") << "a return asks its seller's own password";

  const db::NamedValues sale{{"p", pedido}};
  // What the client pays or is paid: sales less returns; gifts and exchanges count nothing.
  const std::string lines = text(tr,
                                 "select cast(sum(iif(vd='D', -total, iif(vd in ('V', 'O'), total, 0))) as "
                                 "numeric(18,2)) || '' from itenspedido where pedido=:p",
                                 sale);
  EXPECT_EQ(text(tr, "select count(*) from contarec where pedido=:p", sale), "1");
  EXPECT_EQ(text(tr, "select valor || '' from contarec where pedido=:p", sale), lines);
  EXPECT_EQ(text(tr, "select count(*) || ' ' || sum(credito) from caixa where registro in (select codigo from "
                     "contarec where pedido=:p)", sale),
            "1 " + lines)
      << "one cash entry, of the instalment's amount";
  EXPECT_EQ(text(tr, "select count(*) from contarec where pedido=:p and codcaixa > 0", sale), "1")
      << "the title names who received it";
  EXPECT_EQ(text(tr, "select count(*) from contarec where pedido=:p and baixa is null", sale),
            c.bankPortfolio ? "1" : "0");
  EXPECT_EQ(pending.size(), c.bankPortfolio ? 1u : 0u) << "the client's pending titles";
  EXPECT_FALSE(receivedAgain) << "the cash desk does not take or give the money again";
  const std::vector<std::string> messages = demo.dialogs.texts(forms::DialogKind::Message);
  // The refusal names the title it refuses.
  const std::string refused =
      c.bankPortfolio
          ? "O título " + text(tr, "select codigo from contarec where pedido=:p", sale) + kAlreadyReceived
          : std::string(kAlreadySettled);
  EXPECT_NE(std::find(messages.begin(), messages.end(), refused), messages.end())
      << testing::PrintToString(messages);
  EXPECT_EQ(text(tr, "select count(*) from caixa where registro in (select codigo from contarec where pedido=:p)",
                 sale),
            "1")
      << "still one cash entry after \"Baixar\"";
}

// A sale left at the counter with F9 and opened again from the hub
// ("F3-Editar") shows its net value, and the change is worked out on it.
TEST(CounterReopened, ASaleOpenedAgainFromTheHubShowsItsNetValue) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 20);
  DemoProgram demo;
  core::Session& s = demo.session();
  demo.dialogs.setAcceptUnscriptedMessages(true);
  logInAsAna(s);
  ASSERT_TRUE(s.menu1->visible());
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* balcao = demo.application.findForm<TFormbalcao>("TFormbalcao");

  std::int64_t sale = 0;
  std::string net;  // as the box showed it before F9
  demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    sale = s.conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(balcao->codbar.setFocus());
    balcao->codbar.setText("2*2001420000098");
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
    net = balcao->DBEdit4.text();
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt1.userClick());
  ASSERT_GT(sale, 0);
  ASSERT_NE(net, "0,00");
  const Decimal stored = db::toDecimal(
      db::selectValue(tr, "select totalliq from orcamento where codigo=:o", {{"o", sale}}), 2);

  bool shown = false;
  demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    shown = true;
    EXPECT_EQ(balcao->DBEdit4.text(), net);
    ASSERT_TRUE(balcao->Edit2.setFocus());
    ASSERT_TRUE(balcao->Edit2.userType(formatMoney(stored + Decimal::fromInt(10))));
    ASSERT_TRUE(balcao->codbar.setFocus());
    EXPECT_EQ(balcao->Edit6.text(), "-10,00") << "the change on the sale's net value";
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    hub->cpopesos.setText(std::to_string(sale));
    ASSERT_TRUE(hub->btnpesquisa.userClick());
    ASSERT_TRUE(hub->qorcamento.locate("CODIGO", db::Value{sale}));
    ASSERT_TRUE(hub->BitBtn4.userClick());  // "F3-Editar"
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt1.userClick());
  EXPECT_TRUE(shown);
  EXPECT_EQ(db::toDecimal(db::selectValue(tr, "select totalliq from orcamento where codigo=:o", {{"o", sale}}), 2),
            stored)
      << "closed again, it keeps it";
}

INSTANTIATE_TEST_SUITE_P(
    Sales, CounterRefund,
    ::testing::Values(Case{"ReturnOnly", {{"11", kReturn}}, false},
                      Case{"SaleThenReturn", {{"2001420000098", nullptr}, {"11", kReturn}}, false},
                      Case{"ReturnThenSale", {{"11", kReturn}, {"2001420000098", nullptr}}, false},
                      Case{"GiftThenSale", {{"11", "Brinde"}, {"2001420000098", nullptr}}, false},
                      Case{"ReturnOnlyBankPortfolio", {{"11", kReturn}}, true},
                      Case{"SaleThenReturnBankPortfolio", {{"2001420000098", nullptr}, {"11", kReturn}}, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::sales::test
