// The price windows drawn offscreen: the consultation with a search's
// results, the price-adjustment dialog filled for a received item, and the
// products window's pages "Valores" after the cost click and "Alterar Preços". The PNGs are left
// in the test's scratch folder for review.
#include <QLineEdit>
#include <QTableView>

#include "registrations/costs/formindice.h"
#include "tests/registrations/prices/preco_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::registrations::test {
namespace {

// Adds a Qt renderer to the price consultation's fixture, so that a form driven by the tests can
// also be drawn and its real widgets inspected.
class PricesRenderTest : public PrecoTest {
 protected:
  void SetUp() override {
    PrecoTest::SetUp();
    windows = std::make_unique<qt::Renderer>(renderApplication(), app);
  }
  void TearDown() override {
    // The renderer is released first, since it was built on the application object and has drawn
    // forms that the base fixture then takes down.
    windows.reset();
    PrecoTest::TearDown();
  }
  QImage render(forms::Form& form, const char* file) { return renderPng(*windows, form, file); }
  std::unique_ptr<qt::Renderer> windows;
};

TEST_F(PricesRenderTest, ConsultationWithResults) {
  TFormpreco& w = consult();
  ASSERT_TRUE(find("PVC", true));
  const QImage image = render(w, "precos-consulta.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 800);
  // A blank or half-drawn window would have only a few colours. The limit is a loose sign that
  // something was painted, not a measure of the layout.
  EXPECT_GT(distinctColours(image), 20);
  // Widgets are found by the name of the form's component, so renaming a component breaks these
  // lookups.
  auto* grid = windows->window(w).findChild<QTableView*>("DBGrid1");
  ASSERT_TRUE(grid);
  // Ana sees both PVC products. In name order product 4 comes first and product 3, "Tubo PVC
  // 100mm", is in row 1.
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Tabela 1");
  EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "Tubo PVC 100mm");
}

TEST_F(PricesRenderTest, AdjustmentDialogFilled) {
  logIn(kAna);
  auto dialog = forms::newForm<TFormindice>(session, regs);
  dialog->lnprod.setCaption("2 Cimento Branco Votoran");
  TFormindice::Filling fill;
  fill.precotabela = *Decimal::parse("100");
  fill.custo = *Decimal::parse("80");
  fill.newTablePrice = *Decimal::parse("120");
  fill.margins = {*Decimal::parse("50"), *Decimal::parse("20"), Decimal(), Decimal(), Decimal(), Decimal()};
  fill.prices = {*Decimal::parse("120"), *Decimal::parse("96"), *Decimal::parse("80"), Decimal(), Decimal(), Decimal()};
  // The cost is taken to equal the table price, so the new table price of 120 is also the new
  // cost. With the first margin of 50 % the box "ednovo1" must show 120 x 1.5 = 180,00.
  fill.costOf = [](const Decimal& table) { return table; };
  dialog->fill(fill);
  dialog->show();
  const QImage image = render(*dialog, "precos-ajuste.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 797);
  EXPECT_GT(distinctColours(image), 10);
  auto* novo = windows->window(*dialog).findChild<QLineEdit*>("ednovo1");
  ASSERT_TRUE(novo);
  EXPECT_EQ(novo->text(), "180,00");
}

TEST_F(PricesRenderTest, ValoresPageAfterTheCostClick) {
  // The table price of 100 less 10 % gives a cost of 90, and the margin of 50 % on it gives the
  // 135 expected in the price box after the click on the cost.
  exec("update produtos set precotabela=100, desc1=-10, margem1=50, margem2=20 where codigo=2");
  conexao.IB_TVKTAB.commitRetaining();
  TFormproduto& f = open();
  standOn(2);
  ASSERT_TRUE(f.btnedpro.userClick());
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
  ASSERT_TRUE(f.btnedpro2.userClick());
  ASSERT_TRUE(f.dbcusto.userClick());
  const QImage image = render(f, "produtos-valores.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(distinctColours(image), 20);
  auto* price = windows->window(f).findChild<QLineEdit*>("DBEdit41");
  ASSERT_TRUE(price);
  EXPECT_EQ(price->text(), "135");

  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
  EXPECT_GT(distinctColours(render(f, "precos-alterar-precos.png")), 20);
}

}  // namespace
}  // namespace lumenar::registrations::test
