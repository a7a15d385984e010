// The products window drawn offscreen: the page "Controle" with a search's
// results (a blocked product without stock in red) and the page "Descrição".
// The PNGs are left in the test's scratch folder for review.
#include <QImage>
#include <QTableView>
#include <filesystem>

#include "platform/qt/qt_application.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;

class ProductRenderTest : public ProductsTest {
 protected:
  static void SetUpTestSuite() {
    if (gui_) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path runtime = lumenar::test::scratchDir() / "xdg";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static int argc = 1;
    static char name[] = "products_render_test";
    static char* argv[] = {name, nullptr};
    gui_ = new qt::QtApplication(argc, argv);  // one per process
  }
  void SetUp() override {
    ProductsTest::SetUp();
    windows = std::make_unique<qt::Renderer>(*gui_, app);
  }
  void TearDown() override {
    windows.reset();
    ProductsTest::TearDown();
  }

  QImage render(const char* file) {
    const fs::path png = lumenar::test::scratchDir() / file;
    windows->savePng(*window, png.string());
    return QImage(QString::fromStdString(png.string()));
  }
  // Distinct colours on a coarse grid: a blank window has a handful.
  static int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
  }

  static inline qt::QtApplication* gui_ = nullptr;
  std::unique_ptr<qt::Renderer> windows;
};

TEST_F(ProductRenderTest, ControlePageShowsTheResultsInTheirColours) {
  TFormproduto& f = open();
  ASSERT_TRUE(search("PVC", true));
  const QImage image = render("produtos-controle.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 833);
  EXPECT_GT(colours(image), 20);

  auto* grid = windows->window(f).findChild<QTableView*>("dbgrid1");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Descrição");
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "Joelho PVC 90");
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
  EXPECT_EQ(dynamic_cast<forms::DBLookupComboBox*>(f.findControl("cbMARCA"))->text(), "Votoran");
}

}  // namespace
}  // namespace lumenar::registrations::test
