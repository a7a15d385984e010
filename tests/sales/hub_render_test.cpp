// The hub as the running program shows it: the demo user logs in, presses
// "Vendas" and "Compras" on the main menu, searches, and each mode renders.
#include "platform/db/statement.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(HubRender, SalesAndPurchaseModesFromTheMenu) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 1000, [](db::Transaction& tr) {
    db::execute(tr,
                "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca, totalliq, liberado) values "
                "(90001, 'P', 'O', 'R', 1, 1, current_date, 1234.5, 'Bloqueado')");
  });
  DemoProgram demo;
  demo.logIn();
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  ASSERT_NE(hub, nullptr) << "built at the menu's first opening";
  core::Session& s = demo.session();

  struct Mode {
    forms::BitBtn core::Tmenu1::*button;
    const char* caption;
    const char* png;
    int rows;
    // The demo's own quote and open purchase are listed beside the quote made here.
  } const modes[] = {{&core::Tmenu1::bt1, "Orçamentos de vendas pendentes", "hub-vendas.png", 2},
                     {&core::Tmenu1::bt2, "Orçamentos de compra pendentes", "hub-compras.png", 1}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.caption);
    std::filesystem::path png = lumenar::test::scratchDir() / m.png;
    demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      EXPECT_EQ(hub->caption(), m.caption);
      ASSERT_TRUE(hub->btnpesquisa.userClick());
      EXPECT_EQ(hub->orcpend.rowCount(), m.rows);
      demo.windows.savePng(*hub, png.string());
      ASSERT_TRUE(hub->pgorcamentos.userSelectPage(hub->tsgeral));
      EXPECT_EQ(hub->DBGrid1.rowCount(), m.rows);
      demo.windows.savePng(*hub, (lumenar::test::scratchDir() / ("geral-" + std::string(m.png))).string());
      hub->close();
    });
    ASSERT_TRUE((s.menu1->*m.button).userClick());
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 700);
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());

  // The release and the deletion panels over the sales list.
  const std::filesystem::path release = lumenar::test::scratchDir() / "hub-liberar.png";
  const std::filesystem::path deletion = lumenar::test::scratchDir() / "hub-excluir.png";
  demo.dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes);
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->btnpesquisa.userClick());
    ASSERT_TRUE(hub->btnlibera.userClick());
    EXPECT_FALSE(hub->Label4.caption().empty()) << "the client of the listed quote";
    demo.windows.savePng(*hub, release.string());
    ASSERT_TRUE(hub->btnsaipend.userClick());
    ASSERT_TRUE(hub->btnexcluir.userClick());
    EXPECT_GT(hub->classi1.itemCount(), 0);
    demo.windows.savePng(*hub, deletion.string());
    ASSERT_TRUE(hub->btnsaiclassi.userClick());
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt1.userClick());
  for (const std::filesystem::path& png : {release, deletion}) {
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull()) << png;
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());
}

}  // namespace
}  // namespace lumenar::sales::test
