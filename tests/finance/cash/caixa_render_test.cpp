// The cash desk as the running program shows it: the demo administrator
// presses "Caixa" on the main menu, lists the demo titles and ledger, and
// the pages render offscreen.
#include "finance/cash/formcaixa.h"
#include "tests/sales/demo_program.h"

namespace lumenar::finance::test {
namespace {

using sales::test::DemoProgram;
using sales::test::inkPixels;

// Drives the cash desk through the demo program's own menu and checks that its pages paint. The
// modal handler is registered first and does the checking; the click on bt5 then opens the desk,
// and the handler runs inside that click until it closes the desk. Each page is saved as a PNG in
// the scratch folder, read back and judged by its ink pixels, while row counts confirm that demo
// data reached the receivables and ledger grids.
TEST(CaixaRender, ReceivablesLedgerAndEntryPagesFromTheMenu) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 1000);
  DemoProgram demo;
  demo.logIn();
  auto* desk = demo.application.findForm<TFormcaixa>("TFormcaixa");
  ASSERT_NE(desk, nullptr) << "built at the menu's first opening";
  core::Session& s = demo.session();

  struct Page {
    int index;
    const char* png;
  } const pages[] = {{0, "caixa-receber.png"}, {2, "caixa-caixa.png"}, {3, "caixa-lancamento.png"}};
  demo.application.setModalHandler("TFormcaixa", [&](forms::Form&) {
    EXPECT_EQ(desk->caption(), "Controle de caixa");
    ASSERT_TRUE(desk->BitBtn8.userClick());
    EXPECT_EQ(desk->gridreceber.rowCount(), 7) << "the demo's open receivables";
    for (const Page& p : pages) {
      SCOPED_TRACE(p.png);
      // Page 0 needs no step, since it must still be active after the receivables search. Page 2
      // is chosen by its tab, and page 3 is reached through BitBtn30, which has to switch the page
      // itself.
      if (p.index == 2) {
        ASSERT_TRUE(desk->PageCaixa.userSelectPage(2));
        desk->vperic.setDate(addDays(today(), -10));
        ASSERT_TRUE(desk->BitBtn2.userClick());
        EXPECT_EQ(desk->gridcaixa.rowCount(), 4) << "the opening balance, the float, the withdrawal, a cancel";
      }
      if (p.index == 3) {
        ASSERT_TRUE(desk->BitBtn30.userClick());
      }
      EXPECT_EQ(desk->PageCaixa.activePageIndex(), p.index);
      const std::filesystem::path png = lumenar::test::scratchDir() / p.png;
      demo.windows.savePng(*desk, png.string());
      QImage img(QString::fromStdString(png.string()));
      ASSERT_FALSE(img.isNull());
      EXPECT_GE(img.width(), 700);
      EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
    }
    // The reason of a reversal, over the receivables.
    ASSERT_TRUE(desk->PageCaixa.userSelectPage(0));
    ASSERT_TRUE(desk->btnestorno.userClick());
    ASSERT_TRUE(desk->gpmot.visible());
    ASSERT_TRUE(desk->dbmotivo.itemCount() > 0) << "the demo's order-cancel reasons";
    const std::filesystem::path reasons = lumenar::test::scratchDir() / "caixa-estorno.png";
    demo.windows.savePng(*desk, reasons.string());
    EXPECT_GT(inkPixels(QImage(QString::fromStdString(reasons.string()))), 2000);
    ASSERT_TRUE(desk->BitBtn41.userClick());
    EXPECT_FALSE(desk->gpmot.visible());
    // Ends the modal show, so that the menu click below can return.
    desk->close();
  });
  ASSERT_TRUE(s.menu1->bt5.userClick());
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());
}

}  // namespace
}  // namespace lumenar::finance::test
