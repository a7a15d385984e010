// The clients window drawn offscreen: the page "Controle" with a search's
// results in their block colours, and the page "Dados Cliente". The PNGs are
// left in the test's scratch folder for review.
#include <QTableView>

#include "tests/registrations/clients/cliente_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::registrations::test {
namespace {

class ClientRenderTest : public ClientesTest {
 protected:
  void TearDown() override {
    windows.reset();
    ClientesTest::TearDown();
  }
  QImage render(const char* file) { return renderPng(*windows, *frm, file); }
  static int colours(const QImage& image) { return distinctColours(image); }

  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(ClientRenderTest, ControlePageShowsTheResultsInTheirColours) {
  TFormcliente& f = open();
  f.editpesquisa.setText("JO");
  f.chdesc.setChecked(true);
  ASSERT_TRUE(f.pesqclie());
  const QImage image = render("clientes-controle.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 828);
  EXPECT_GT(colours(image), 20);

  auto* grid = windows->window(f).findChild<QTableView*>("dbcliente");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Nome");
  // Rows by name: Ana Jovelina, Joana Prado (inactive), Jorge Almeida, João Batista (restricted).
  const auto colour = [&](int row) { return grid->model()->index(row, 1).data(Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(1), QColor(Qt::magenta));
  EXPECT_EQ(colour(3), QColor(0, 0, 128));
  EXPECT_NE(colour(0), colour(1));
}

TEST_F(ClientRenderTest, DadosClientePageShowsTheRecord) {
  TFormcliente& f = open();
  ASSERT_TRUE(f.pesqclie());
  ASSERT_TRUE(f.cliente.locate("CODIGO", db::Value{std::int64_t{11}}));
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kDados));
  ASSERT_TRUE(f.edcli01.userClick());
  const QImage image = render("clientes-dados.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(colours(image), 20);
  EXPECT_EQ(f.dbnome.text(), "Jorge Almeida");
  EXPECT_EQ(f.dbcidade.text(), "Campinas");
}

}  // namespace
}  // namespace lumenar::registrations::test
