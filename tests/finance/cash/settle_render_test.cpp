// The classification dialog as the running program shows it: the demo
// administrator marks a title at the cash desk, presses "Baixar", and the
// dialog renders offscreen before he gives the receipt up.
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "tests/sales/demo_program.h"

namespace lumenar::finance::test {
namespace {

using sales::test::DemoProgram;
using sales::test::inkPixels;

TEST(SettleRender, TheDialogOpenedByBaixar) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 1000);
  DemoProgram demo;
  demo.logIn();
  auto* desk = demo.application.findForm<TFormcaixa>("TFormcaixa");
  auto* dialog = demo.application.findForm<TFrmRecebeCx>("TFrmRecebeCx");
  ASSERT_NE(dialog, nullptr) << "built at the menu's first opening";
  bool shown = false;
  demo.application.setModalHandler("TFrmRecebeCx", [&](forms::Form&) {
    shown = true;
    EXPECT_EQ(dialog->caption(), "Classificação do caixa");
    const std::filesystem::path png = lumenar::test::scratchDir() / "recebecx.png";
    demo.windows.savePng(*dialog, png.string());
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 700);
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
    demo.dialogs.expectMessage("Verifique os lançamentos já efetuados !");
    ASSERT_TRUE(dialog->BitBtn2.userClick());
  });
  demo.application.setModalHandler("TFormcaixa", [&](forms::Form&) {
    ASSERT_TRUE(desk->BitBtn8.userClick());
    ASSERT_TRUE(desk->BitBtn18.userClick());
    ASSERT_TRUE(desk->btnbaixa.userClick());
    desk->close();
  });
  ASSERT_TRUE(demo.session().menu1->bt5.userClick());
  EXPECT_TRUE(shown);
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());
}

}  // namespace
}  // namespace lumenar::finance::test
