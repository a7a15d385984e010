// The item dialog and the "Reg." tab as the running program shows them: a
// new order from the hub, F4, a product picked in the products window, the
// dialog drawn and confirmed, then the line opened on "Reg." and drawn.
#include "registrations/products/formproduto.h"
#include "sales/itemvda/frmitemvda.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

QImage saved(DemoProgram& demo, forms::Form& form, const char* file) {
  const std::filesystem::path png = lumenar::test::scratchDir() / file;
  demo.windows.savePng(form, png.string());
  return QImage(QString::fromStdString(png.string()));
}

TEST(ItemDialogRender, TheDialogOfAPickAndTheLineOnReg) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 200);
  DemoProgram demo;
  demo.dialogs.setAcceptUnscriptedMessages(true);
  demo.logIn();
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* venda = demo.application.findForm<TFormvenda>("TFormvenda");

  QImage dialog, reg;
  std::string product;
  demo.application.setModalHandler("TFrmitemvda", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmitemvda&>(f);
    product = d.lnprod.caption();
    dialog = saved(demo, d, "itemvda.png");
    ASSERT_TRUE(d.Edit2.userType("2"));
    ASSERT_TRUE(d.BitBtn7.userClick());
  });
  demo.application.setModalHandler("TFormproduto", [&](forms::Form& f) {
    auto& products = dynamic_cast<registrations::TFormproduto&>(f);
    products.editpesquisa.setText("Cimento");
    ASSERT_TRUE(products.pesqpro());
    ASSERT_TRUE(products.dbgrid1.userDblClickRow(0));
    products.close();
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    ASSERT_TRUE(venda->userKeyDown(forms::VK_F4));
    ASSERT_TRUE(venda->dbitensorca.userDblClickRow(0));
    EXPECT_EQ(venda->pgitens.activePage(), &venda->tsreg);
    EXPECT_EQ(venda->dbqtde.text(), "2");
    reg = saved(demo, *venda, "venda-reg.png");
    venda->close();
    hub->close();
  });
  ASSERT_TRUE(demo.session().menu1->bt1.userClick());

  EXPECT_EQ(product.substr(0, 7), "Cimento");
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog.width(), 633);
  EXPECT_GT(inkPixels(dialog), 1500) << "itemvda.png looks blank";
  ASSERT_FALSE(reg.isNull());
  EXPECT_GT(inkPixels(reg), 4000) << "venda-reg.png looks blank";
}

}  // namespace
}  // namespace lumenar::sales::test
