// The demo cashier's cheques, from the screen and without SQL: she logs into
// her own company, opens the cash desk from the menu and its "Cheques", marks
// and deposits one cheque ("F5-Baixar") and records another one's bounce
// ("Devolução"). No right of operation control is needed for either.
#include <gtest/gtest.h>

#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "finance/cash/formcaixa.h"
#include "finance/cheques/formcherec.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app {
namespace {

TEST(CashierCheques, TheDemoCashierDepositsACheckAndRecordsABounce) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 20);
  sales::test::DemoProgram p;
  core::Session& s = p.session();
  s.Formlogin->show();
  ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
  ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("3 - Ana Paula Ribeiro"));
  ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
  ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("caixa"));
  ASSERT_TRUE(s.Formlogin->vempresa.userSelectText("Bela Vista Tintas e Ferragens Ltda"));
  ASSERT_TRUE(s.Formlogin->btnok.userClick());
  ASSERT_TRUE(s.menu1->visible());
  EXPECT_NE(s.frmfuncoes->UserFlag("O036"), "S") << "the demo cashier has no right of operation control";

  db::DataSet& cheques = s.conexao.chequerec;
  bool shown = false;
  p.application.setModalHandler("TFormcherec", [&](forms::Form& f) {
    auto& w = dynamic_cast<finance::TFormcherec&>(f);
    shown = true;
    ASSERT_TRUE(cheques.locate("CHEQUE", db::Value{std::string("000101")}));
    ASSERT_TRUE(w.BitBtn15.userClick());  // "F7-Selec."
    p.dialogs.expectInput("Depósito Bradesco", "Destino");
    ASSERT_TRUE(w.BitBtn5.userClick());  // "F5-Baixar"
    ASSERT_TRUE(cheques.locate("CHEQUE", db::Value{std::string("000102")}));
    p.dialogs.expectInput(toBr(today()), "Data")
        .expectMessage("Não encontrado o pedido deste cheque, não será feito o lançamento em ocorrências");
    ASSERT_TRUE(w.BitBtn8.userClick());  // "Devolução"
    w.close();
  });
  p.application.setModalHandler("TFormcaixa", [&](forms::Form& f) {
    auto& desk = dynamic_cast<finance::TFormcaixa&>(f);
    ASSERT_TRUE(desk.BitBtn23.userClick());  // "Cheques"
    desk.close();
  });
  ASSERT_TRUE(s.menu1->bt5.userClick());  // "Caixa"
  EXPECT_TRUE(shown);
  p.dialogs.verifyAllConsumed();

  db::Transaction& tr = s.conexao.IB_TVKTAB;
  const auto text = [&](const char* sql) { return db::toText(db::selectValue(tr, sql)); };
  EXPECT_EQ(text("select destino || '/' || baixa || '/' || coalesce(seleciona, '') from chequerec where "
                 "cheque='000101'"),
            "Depósito Bradesco/" + toIso(today()) + "/");
  EXPECT_EQ(text("select devolucao from chequerec where cheque='000102'"), toBr(today()));
}

}  // namespace
}  // namespace lumenar::app
