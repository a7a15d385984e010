// The counter sale as the running program shows it: the demo user opens
// "Vendas", chooses "F5-Venda balcão", presses F2, scans three products and
// finishes the sale with F6.
#include "core/data/conexao.h"
#include "platform/db/dataset.h"
#include "platform/report/preview/preview.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(BalcaoRender, ThreeScannedLinesFromTheHubsCounterRadio) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 200);
  DemoProgram demo;
  demo.dialogs.setAcceptUnscriptedMessages(true);
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* balcao = demo.application.findForm<TFormbalcao>("TFormbalcao");
  ASSERT_NE(balcao, nullptr) << "created at start-up";
  demo.logIn();

  const std::filesystem::path png = lumenar::test::scratchDir() / "balcao.png";
  // The finish prints the sale: its preview is closed as the user would.
  int previews = 0;
  demo.application.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    ++previews;
    p.close();
  });
  demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    EXPECT_EQ(balcao->caption(), "Venda direta");
    EXPECT_TRUE(balcao->saleOpen());
    for (const char* code : {"2001420000012", "2001420000029", "3*2001420000036"}) {
      ASSERT_TRUE(balcao->codbar.setFocus());
      balcao->codbar.setText(code);
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
    }
    EXPECT_EQ(balcao->venda.qitensorca.recordCount(), 3);
    demo.windows.savePng(*balcao, png.string());
    // The README's road runs to a confirmed sale and the next one.
    const std::int64_t sale = demo.session().conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
    EXPECT_GT(balcao->sales.vultimavenda, 0);
    EXPECT_EQ(previews, 1) << "the confirmed sale's print";
    EXPECT_TRUE(balcao->saleOpen());
    EXPECT_NE(demo.session().conexao.orcamento.fieldByName("CODIGO").asInt64(), sale);
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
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
