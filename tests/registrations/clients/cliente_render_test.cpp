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


// The pages of the bulk changes, the contact diary, the e-mail and the labels:
// every control the user needs is on the page and inside it.
TEST_F(ClientRenderTest, BulkContactsEmailAndLabelPagesDraw) {
  TFormcliente& f = open();
  ASSERT_TRUE(f.pesqclie());
  ASSERT_TRUE(f.cliente.locate("CODIGO", db::Value{std::int64_t{11}}));
  struct Case {
    int page;
    const char* sheet;  // a page of the search's page control, on page "Controle"
    const char* file;
    std::vector<const char*> controls;
  } const cases[] = {
      {TFormcliente::kControle, "tsmala", "clientes-mala.png", {"btdefmd", "btexcmd", "btbloq"}},
      {TFormcliente::kControle, "tsetiquetas", "clientes-etiquetas.png", {"btconsumo", "btfichavendas", "btmalaetq"}},
      {TFormcliente::kContatos, nullptr, "clientes-contatos.png", {"gridocorre", "btnovo", "btpesquisa", "vendobs"}},
      {TFormcliente::kEmail, nullptr, "clientes-email.png", {"MmMensagem", "btenviarxml", "pastaxml", "nfempresa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(f.framecliente.userSelectPage(c.page));
    if (c.sheet) {
      ASSERT_TRUE(f.Pagesql.userSelectPage(*static_cast<forms::TabSheet*>(f.findControl(c.sheet))));
    }
    const QImage image = render(c.file);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colours(image), 20);
    for (const char* name : c.controls) {
      forms::Control* control = f.findControl(name);
      ASSERT_TRUE(control) << name;
      QWidget* widget = windows->window(f).findChild<QWidget*>(name);
      ASSERT_TRUE(widget) << name;
      EXPECT_TRUE(widget->isVisible()) << name;
      const QWidget* parent = widget->parentWidget();
      EXPECT_TRUE(parent->rect().contains(widget->geometry())) << name << " lies outside its page";
    }
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
