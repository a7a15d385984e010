// The payables window drawn offscreen: the list with its colours, the edit
// page and the CT-e tab; the PNGs are left in the test's scratch folder for
// review.
#include <QTableView>

#include "tests/finance/payables/ctapag_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

class CtapagRenderTest : public CtapagTest {
 protected:
  void TearDown() override {
    // The renderer is built over app, so it is released before the base class's teardown runs.
    windows.reset();
    CtapagTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(CtapagRenderTest, ListEditAndCtePagesDraw) {
  // The fixture's due date is fixed in 2024; moving it to the current day before the window opens
  // makes the "due today" colour hold whenever the test runs.
  exec("update contapag set vencto=:d where codigo=201", {{"d", today()}});
  TFormctapag& f = open();
  listAll();
  const QImage list = renderPng(*windows, f, "ctapag-controles.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_EQ(list.width(), 800);
  // A blank or plain grey image has few colours, so this shows that controls were really painted.
  EXPECT_GT(distinctColours(list), 20);
  auto* grid = windows->window(f).findChild<QTableView*>("dbpagar");
  ASSERT_TRUE(grid);
  // The fixture's six payables, in code order, which is what ties rows 0 and 3 below to 201 and
  // 204.
  ASSERT_EQ(grid->model()->rowCount(), 6);
  const auto colour = [&](int row) { return grid->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(0), QColor(0, 0, 128)) << "201, due today";
  EXPECT_EQ(colour(3), QColor(Qt::red)) << "204, overdue for months";

  go(202);
  ASSERT_TRUE(f.framepagar.userSelectPage(TFormctapag::kEditar));
  const QImage edit = renderPng(*windows, f, "ctapag-editar.png");
  ASSERT_FALSE(edit.isNull());
  EXPECT_GT(distinctColours(edit), 20);
  // 202 belongs to supplier 20, so the edit page followed the selected row.
  EXPECT_EQ(f.nomefor.text(), "Materiais Souza");

  ASSERT_TRUE(f.framepagar.userSelectPage(TFormctapag::kControles));
  f.pgfiltro.setActivePageIndex(4);
  // The path is only text to draw: the import button is not pressed.
  f.xmlcte.setText("/dados/cte/35240511222333000181570010000012341000012345-cte.xml");
  const QImage cte = renderPng(*windows, f, "ctapag-xmlcte.png");
  ASSERT_FALSE(cte.isNull());
  EXPECT_GT(distinctColours(cte), 20);
}

}  // namespace
}  // namespace lumenar::finance::test
