// The sales window as the running program shows it: the demo user logs in,
// opens "Vendas", presses F2 on the hub, and the new order renders.
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(VendaRender, ANewOrderFromTheHubsF2) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 200);
  DemoProgram demo;
  demo.dialogs.setAcceptUnscriptedMessages(true);
  demo.logIn();
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* venda = demo.application.findForm<TFormvenda>("TFormvenda");
  ASSERT_NE(venda, nullptr) << "built at the menu's first opening";

  const std::filesystem::path png = lumenar::test::scratchDir() / "venda.png";
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    ASSERT_TRUE(venda->visible());
    EXPECT_FALSE(venda->modal());
    EXPECT_TRUE(venda->nvendedor.enabled());
    EXPECT_EQ(venda->caption(), "Pedido de Venda/Devolução");
    demo.windows.savePng(*venda, png.string());
    venda->close();
    hub->close();
  });
  ASSERT_TRUE(demo.session().menu1->bt1.userClick());
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), 780);
  EXPECT_GT(inkPixels(img), 4000) << png << " looks blank";
}

}  // namespace
}  // namespace lumenar::sales::test
