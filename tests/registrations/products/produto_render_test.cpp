// The products window drawn offscreen: the page "Controle" with a search's
// results (a blocked product without stock in red) and the page "Descrição".
// The PNGs are left in the test's scratch folder for review.
#include <QTableView>

#include "registrations/products/price_list.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::registrations::test {
namespace {

// Puts a renderer over the fixture's application, so that the windows a test opens can be drawn
// and looked at as Qt widgets.
class ProductRenderTest : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    // Built after the base SetUp because it takes app, and released before the base TearDown so
    // that it does not outlive what it draws.
    windows = std::make_unique<qt::Renderer>(renderApplication(), app);
  }
  void TearDown() override {
    windows.reset();
    ProductsTest::TearDown();
  }
  QImage render(const char* file) { return renderPng(*windows, *window, file); }
  static int colours(const QImage& image) { return distinctColours(image); }

  std::unique_ptr<qt::Renderer> windows;
};

TEST_F(ProductRenderTest, ControlePageShowsTheResultsInTheirColours) {
  TFormproduto& f = open();
  // Searching any part of the name finds products 4 and 3, in that order: the blocked one without
  // stock is row 0 and the other is there for comparison.
  ASSERT_TRUE(search("PVC", true));
  const QImage image = render("produtos-controle.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 833);
  // A window drawn empty would show only a few colours. The bound is loose, as fonts and smoothing
  // vary the exact number.
  EXPECT_GT(colours(image), 20);

  auto* grid = windows->window(f).findChild<QTableView*>("dbgrid1");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Descrição");
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "Joelho PVC 90");
  // Asks the model for the text colour of the name column, so the check does not depend on single
  // points of the image.
  const auto colour = [&](int row) { return grid->model()->index(row, 2).data(Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(0), QColor(Qt::red)) << "blocked without stock";
  EXPECT_NE(colour(1), QColor(Qt::red));
}

TEST_F(ProductRenderTest, DescricaoPageShowsTheProduct) {
  TFormproduto& f = open();
  standOn(1);
  ASSERT_TRUE(f.btnedpro.userClick());
  ASSERT_TRUE(f.btnedpro1.userClick());
  const QImage image = render("produtos-descricao.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(colours(image), 20);
  EXPECT_EQ(dynamic_cast<forms::DBEdit*>(f.findControl("dbNOME"))->text(), "Cimento CP II 50kg");
  // The product stores the brand's code; the box has to show the name found for it.
  EXPECT_EQ(dynamic_cast<forms::DBLookupComboBox*>(f.findControl("cbMARCA"))->text(), "Votoran");
}

TEST_F(ProductRenderTest, ConsultationAndPricePagesDraw) {
  // Written before open(), so that the window is built with this flag.
  setFlag(kAna, "O060", "1");
  TFormproduto& f = open();
  standOn(1);
  struct Page {
    int index;
    const char* file;
  };
  for (const Page& p : {Page{TFormproduto::kVendas, "produtos-vendas.png"},
                        Page{TFormproduto::kDistrib, "produtos-distrib.png"}}) {
    ASSERT_TRUE(f.frameproduto.userSelectPage(p.index)) << p.file;
    const QImage image = render(p.file);
    ASSERT_FALSE(image.isNull()) << p.file;
    EXPECT_GT(colours(image), 20) << p.file;
  }
  // This page is drawn apart from the loop because its layout boxes have to be shown first by
  // btlayout.
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
  ASSERT_TRUE(f.btlayout.userClick());
  EXPECT_TRUE(f.layouttxt.visible());
  const QImage image = render("produtos-alterar-precos.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(colours(image), 20);
  EXPECT_EQ(f.layoutStart[kPreco]->text(), "119") << "layout 0 preset";
}

}  // namespace
}  // namespace lumenar::registrations::test
