// The documents desk drawn offscreen: the list page with marked orders and
// the draft invoice's "NF-e" page, also with its instalment editor open, the
// order cancellation's reason panel and the "Contrato" tab; the
// PNGs are left in the test's scratch folder for review.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>

#include "tests/invoices/desk_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::invoices::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

// Draws the desk's pages to PNG files without a screen, and checks both the picture and the Qt
// widgets behind it. The class adds a renderer to the desk fixture; the tests bring the form to a
// state through its handlers, render it, then find widgets by the control's name. Rendering comes
// before the widget checks, so these see the page as drawn.
class DeskRenderTest : public DeskTest {
 protected:
  void TearDown() override {
    // The renderer was built on the base fixture's `app`, so it goes before the base tears that
    // down.
    windows.reset();
    DeskTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(DeskRenderTest, ListAndInvoicePagesDraw) {
  TFormdoc& d = open();
  listAll();
  gotoTitle(1);
  d.DBGrid1DblClick();
  const QImage list = renderPng(*windows, d, "doc-pedidos.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_EQ(list.width(), 828);
  // A blank or failed page would have only a few colours; a low bound avoids depending on exact
  // pixels.
  EXPECT_GT(distinctColours(list), 20);
  auto* grid = windows->window(d).findChild<QTableView*>("DBGrid1");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "1") << "order 500 marked by this terminal";

  d.BitBtn1Click();
  ASSERT_EQ(d.pgdoc.activePageIndex(), TFormdoc::kNfe);
  const QImage nfe = renderPng(*windows, d, "doc-nfe.png");
  ASSERT_FALSE(nfe.isNull());
  EXPECT_GT(distinctColours(nfe), 20);
  auto* lines = windows->window(d).findChild<QTableView*>("gridnfe");
  ASSERT_TRUE(lines);
  // Order 500 has three lines, but the one on invoice 77 does not enter a new draft.
  EXPECT_EQ(lines->model()->rowCount(), 2);
  EXPECT_EQ(d.dbnfenota.text(), "1");
  EXPECT_EQ(d.dbnfenome.text(), "D'Ávila Comércio");

  // The instalment editor over the "NF-e" page, prefilled from the receivables.
  d.BitBtn38.click();
  const QImage editor = renderPng(*windows, d, "doc-nfe-vencimentos.png");
  ASSERT_FALSE(editor.isNull());
  auto* box = windows->window(d).findChild<QGroupBox*>("GroupBox2");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  auto* first = windows->window(d).findChild<QLineEdit*>("v01n");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text(), "100,00");
  // Qt reports a widget visible only when its parents are too, so this also proves that the editor
  // around it is open.
  EXPECT_TRUE(first->isVisible());
}

TEST_F(DeskRenderTest, CancellationPanelAndContractTabDraw) {
  // The right and a reason of type 'Ped' are stored before the desk opens, ready for the
  // cancellation panel.
  exec("update vendedor set o008='S' where cod=1");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (81, 'Ped', 'Cliente desistiu')");
  TFormdoc& d = open();
  listAll();
  gotoTitle(1);
  d.DBGrid1DblClick();
  d.BitBtn5Click();
  const QImage panel = renderPng(*windows, d, "doc-cancelamento.png");
  ASSERT_FALSE(panel.isNull());
  EXPECT_GT(distinctColours(panel), 20);
  auto* box = windows->window(d).findChild<QGroupBox*>("gpcance");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->title(), "Motivo de cancelamento");
  d.BitBtn23Click();

  d.pgopdoc.setActivePageIndex(3);
  const QImage contract = renderPng(*windows, d, "doc-contrato.png");
  ASSERT_FALSE(contract.isNull());
  auto* copies = windows->window(d).findChild<QComboBox*>("nvias");
  ASSERT_TRUE(copies);
  // True only if the tab holding it is in front, so it also confirms that page 3 is the
  // contract's.
  EXPECT_TRUE(copies->isVisible());
  EXPECT_EQ(copies->currentText(), "2 Vias");
}

}  // namespace
}  // namespace lumenar::invoices::test
