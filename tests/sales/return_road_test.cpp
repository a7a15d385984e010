// Orders on the demo, walked as the shop walks them. A clerk's return:
// Carlos takes back one unit of product 3 on a new order ("Devol/Entra",
// "Aplicar ao item", F5, F6), which his rights send to a supervisor; the
// administrator releases it on the hub, opens it (F5, F6) and confirms it with
// Carlos's password. The goods come back into stock and the client is owed
// the money: titles of negative value. And a saved order opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/password_box.h"
#include "core/menu/menu.h"
#include "platform/base/number_format.h"
#include "platform/db/statement.h"
#include "platform/report/preview/preview.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

constexpr const char* kDemoCompany = "Casa Bela Vista Materiais de Construção Ltda";

class ReturnRoad : public ::testing::Test {
 protected:
  lumenar::test::TestDatabase file;
  std::string path = demoDatabase(file, 20);
  DemoProgram p;
  core::Session& s = p.session();
  db::Transaction& tr = s.conexao.IB_TVKTAB;

  void logIn(const std::string& user, const std::string& password) {
    s.Formlogin->show();
    ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
    ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText(user));
    ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
    ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText(password));
    ASSERT_TRUE(s.Formlogin->vempresa.userSelectText(kDemoCompany));
    ASSERT_TRUE(s.Formlogin->btnok.userClick());
    ASSERT_TRUE(s.menu1->visible());
  }
  void logOut() {
    ASSERT_TRUE(s.menu1->btp8.userClick());
    ASSERT_FALSE(s.menu1->visible());
  }
  // The sales hub from the menu; `work` runs on it, then it closes.
  void onHub(const std::function<void(TFrmpendentes&)>& work) {
    p.application.setModalHandler([&](forms::Form& f) {
      if (auto* hub = dynamic_cast<TFrmpendentes*>(&f)) work(*hub);
      if (f.modal() && f.modalResult() == forms::ModalResult::None) f.close();
    });
    ASSERT_TRUE(s.menu1->bt1.userClick());
  }
  // On the hub: the administrator releases `order` ("Liberar/Bl." → "Liberar"), then "F3-Editar" opens it.
  void releaseOnHubAndEdit(std::int64_t order) {
    onHub([&](TFrmpendentes& hub) {
      hub.cpopesos.setText(std::to_string(order));
      ASSERT_TRUE(hub.btnpesquisa.userClick());
      ASSERT_TRUE(hub.qorcamento.locate("CODIGO", db::Value{order}));
      ASSERT_TRUE(hub.btnlibera.userClick());
      if (hub.gsenha.visible()) {
        ASSERT_TRUE(hub.gsenha.userSetText("admin"));
      }
      p.dialogs.expectMessage("Liberação efetuada com sucesso");
      ASSERT_TRUE(hub.btnliberar.userClick());
      ASSERT_TRUE(hub.BitBtn4.userClick());  // "F3-Editar"
    });
  }
  TFormvenda& venda() { return *p.application.findForm<TFormvenda>("TFormvenda"); }
  std::string value(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toText(db::selectValue(tr, sql, params));
  }
};

TEST_F(ReturnRoad, AClerksReturnIsReleasedOnTheHubAndConfirmedByTheAdministrator) {
  p.dialogs.setAcceptUnscriptedMessages(true);
  const std::string stockBefore = value("select estoque || '' from produtos where codigo=3");
  std::int64_t order = 0;

  logIn("2 - Carlos Eduardo Souza", "venda");
  onHub([&](TFrmpendentes& hub) {
    ASSERT_TRUE(hub.vpedido.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
    TFormvenda& w = venda();
    ASSERT_TRUE(w.visible());
    order = s.conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(w.pesqpro.setFocus());
    ASSERT_TRUE(w.pesqpro.userType("3"));
    ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
    ASSERT_TRUE(w.tpoper.userSelect(2));  // "Devol/Entra"
    p.dialogs.expectMessage("Definido como Devolução");
    ASSERT_TRUE(w.btdefineitem.userClick());
    ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
    // Carlos may not take goods back on his own: the order waits for a release.
    p.dialogs.expectMessage("Vendedor não tem permissão pra fazer devolução");
    ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
    ASSERT_TRUE(w.userKeyDown(forms::VK_ESCAPE));
  });
  p.dialogs.verifyAllConsumed();
  ASSERT_GT(order, 0);
  const db::NamedValues key{{"o", order}};
  // What the client is owed: the line's value, below zero.
  const std::string owed = value("select cast(-sum(qtde*unitario) as numeric(18,2)) || '' from itensorca where orcamento=:o", key);
  ASSERT_EQ(owed.front(), '-');
  EXPECT_EQ(value("select vo || ' ' || total || ' ' || totalliq || ' ' || liberado from orcamento where codigo=:o", key),
            "D " + owed + " " + owed + " Bloqueado");
  logOut();

  logIn("1 - Administrador", "admin");
  // What the confirmation prints, by element: the return's own caption and
  // its totals at the foot.
  std::map<std::string, std::string> printed;
  p.application.setModalHandler("ReportPreview", [&](forms::Form& f) {
    auto& pv = dynamic_cast<report::preview::ReportPreview&>(f);
    for (int i = 0; i < pv.model().pageCount(); ++i)
      for (const report::PageItem& item : pv.model().itemsOf(i))
        if (const auto* t = std::get_if<report::TextItem>(&item.shape)) printed[std::string(item.element)] = t->text;
    f.close();
  });
  std::string asked;
  bool opened = false;
  // The return's seller types his password (his O038), then the order posts.
  p.application.setModalHandler("PasswordInputBox", [&](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    asked = box.caption();
    ASSERT_TRUE(box.entry.userType("venda"));
    ASSERT_TRUE(box.confirmar.userClick());
  });
  p.application.setModalHandler("TFormvenda", [&](forms::Form& f) {
    auto& w = dynamic_cast<TFormvenda&>(f);
    opened = true;
    ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
    if (w.visible()) w.close();
  });
  releaseOnHubAndEdit(order);
  EXPECT_TRUE(opened);
  EXPECT_EQ(asked, "Senha do Vendedor Carlos Eduardo Souza");
  const std::vector<std::string> refusals = p.dialogs.texts(forms::DialogKind::Message);
  EXPECT_EQ(std::count(refusals.begin(), refusals.end(), "O total do pedido não pode ser negativo. Corrija os itens e tecle F5"), 0);

  const std::int64_t pedido =
      db::toInt64(db::selectValue(tr, "select coalesce(max(pedido), 0) from itenspedido where orcamento=:o", key));
  ASSERT_GT(pedido, 0) << "the return was not confirmed; the messages: "
                       << testing::PrintToString(p.dialogs.texts(forms::DialogKind::Message));
  const db::NamedValues sale{{"p", pedido}};
  EXPECT_EQ(value("select vd || ' ' || qtde || ' ' || produto from itenspedido where pedido=:p", sale), "D 1.000 3");
  EXPECT_EQ(value("select (estoque - cast(:b as numeric(18,3))) || '' from produtos where codigo=3",
                  {{"b", stockBefore}}),
            "1.000")
      << "the goods came back";
  EXPECT_EQ(value("select sum(valor) || '' from contarec where pedido=:p", sale), owed)
      << "the client is owed the return's value";
  EXPECT_EQ(value("select count(*) from contarec where pedido=:p and obsimp not starting with 'Lib.: '", sale), "0");
  EXPECT_EQ(value("select count(*) from caixa where registro in (select codigo from contarec where pedido=:p)", sale),
            "0")
      << "an order's titles wait for the cash desk";
  EXPECT_EQ(value("select count(*) from orcamento where codigo=:o", key), "0") << "the quote was consumed";
  // The printed return: its caption with the sale's number, and at the foot
  // the total and the net value the client is owed.
  const std::string shownOwed = formatMoney(*Decimal::parse(owed));
  EXPECT_EQ(printed["rlpedido3"], "Devolução n." + std::to_string(pedido));
  for (const auto& [element, text] : std::vector<std::pair<std::string, std::string>>{
           {"ltot33", "Total R$"}, {"tot3", shownOwed}, {"ltotl33", "Total Líquido R$"}, {"totl3", shownOwed}}) {
    SCOPED_TRACE(element);
    EXPECT_EQ(printed[element], text);
  }
}

// An approver's release outlives the program's own advice: a quote of a
// client in arrears is refused ("Cliente inadimplente"), released on the hub,
// opened with "F3-Editar", confirmed with F6 at once (the totals are stale
// since it was opened: "Tecle F5 e confirme novamente"), then F5 and F6 as
// told: the release stands and the sale posts. (The random walk met the
// release gone, LIBERADO "Bloqueado", with seeds 1, 15, 23 and 7.)
TEST_F(ReturnRoad, AnApproversReleaseOutlivesTheStaleTotalsNotice) {
  p.dialogs.setAcceptUnscriptedMessages(true);
  std::int64_t order = 0;
  logIn("1 - Administrador", "admin");
  onHub([&](TFrmpendentes& hub) {
    ASSERT_TRUE(hub.vpedido.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
    TFormvenda& w = venda();
    order = s.conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(w.pesqpro.setFocus());
    ASSERT_TRUE(w.pesqpro.userType("3"));
    ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
    db::DataSet& header = s.conexao.orcamento;
    if (header.state() == db::DataSetState::Browse) header.edit();
    header.fieldByName("CODCLI").setAsInteger(2);  // the client with overdue titles
    ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
    ASSERT_TRUE(w.userKeyDown(forms::VK_ESCAPE));
  });
  const db::NamedValues key{{"o", order}};
  ASSERT_EQ(value("select coalesce(liberado, '') from orcamento where codigo=:o", key), "Bloqueado")
      << testing::PrintToString(p.dialogs.texts(forms::DialogKind::Message));
  const std::string arrears = "Cliente inadimplente. Venda exige autorização ! Orçamento " + std::to_string(order);
  const auto told = [&](const std::string& text) {
    const std::vector<std::string> all = p.dialogs.texts(forms::DialogKind::Message);
    return std::count(all.begin(), all.end(), text);
  };
  const auto refusedBefore = told(arrears);
  EXPECT_GE(refusedBefore, 1);
  p.application.setModalHandler("TFormvenda", [&](forms::Form& f) {
    auto& w = dynamic_cast<TFormvenda&>(f);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
    EXPECT_TRUE(value("select coalesce(liberado, '') from orcamento where codigo=:o", key).starts_with("Lib.: "))
        << "the stale-totals notice changes no release";
    ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
    if (w.visible()) w.close();
  });
  releaseOnHubAndEdit(order);
  EXPECT_EQ(told("Os itens ou o total do pedido mudaram depois do último total. Tecle F5 e confirme novamente."), 1);
  EXPECT_EQ(told(arrears), refusedBefore) << "released, the client's arrears are not told again";
  EXPECT_GT(db::toInt64(db::selectValue(tr, "select count(*) from itenspedido where orcamento=:o", key)), 0)
      << "the released order was confirmed";
}

// A saved order opened again with "F3-Editar" shows the total and net value
// it was saved with, and closed again without F5 it keeps them: F5 works them
// out again, to the same values.
TEST_F(ReturnRoad, ASavedOrderOpensWithTheTotalsItWasSavedWith) {
  // The discount typed is a percentage, kept on the order.
  constexpr const char* kOnTheUnitPrice = "Calcular o Desconto no valor unitário do item ?";
  p.dialogs.setAcceptUnscriptedMessages(true);
  std::int64_t order = 0;
  logIn("1 - Administrador", "admin");
  onHub([&](TFrmpendentes& hub) {
    ASSERT_TRUE(hub.vpedido.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
    TFormvenda& w = venda();
    order = s.conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(w.pesqpro.setFocus());
    ASSERT_TRUE(w.pesqpro.userType("3"));
    ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
    ASSERT_TRUE(w.dbdesconto.setFocus());
    ASSERT_TRUE(w.dbdesconto.userType("-1"));
    ASSERT_TRUE(w.pesqpro.setFocus());
    p.dialogs.expectQuestion(kOnTheUnitPrice, forms::DialogResult::No);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
    ASSERT_TRUE(w.userKeyDown(forms::VK_ESCAPE));
  });
  const db::NamedValues key{{"o", order}};
  const std::string total = value("select total from orcamento where codigo=:o", key);
  const std::string net = value("select totalliq from orcamento where codigo=:o", key);
  ASSERT_NE(total, "0");
  ASSERT_NE(total, net) << "a discount sets them apart";
  const auto shown = [](const std::string& stored) {
    return formatMoney(*Decimal::parse(stored));
  };
  for (const bool f5 : {false, false, true}) {
    SCOPED_TRACE(f5 ? "F5" : "opened");
    p.application.setModalHandler("TFormvenda", [&](forms::Form& f) {
      auto& w = dynamic_cast<TFormvenda&>(f);
      if (f5) {
        p.dialogs.expectQuestion(kOnTheUnitPrice, forms::DialogResult::No);
        ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
      }
      EXPECT_EQ(w.labeltotal.text(), shown(total));
      EXPECT_EQ(w.dbtotalliq.text(), shown(net));
      w.close();
    });
    onHub([&](TFrmpendentes& hub) {
      hub.cpopesos.setText(std::to_string(order));
      ASSERT_TRUE(hub.btnpesquisa.userClick());
      ASSERT_TRUE(hub.qorcamento.locate("CODIGO", db::Value{order}));
      ASSERT_TRUE(hub.BitBtn4.userClick());  // "F3-Editar"
    });
    EXPECT_EQ(value("select total from orcamento where codigo=:o", key), total) << "closed, it keeps them";
    EXPECT_EQ(value("select totalliq from orcamento where codigo=:o", key), net);
  }
}

}  // namespace
}  // namespace lumenar::sales::test
