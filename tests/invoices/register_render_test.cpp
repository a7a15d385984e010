// The invoice register drawn offscreen: the list, the header and the fiscal
// record; the PNGs are left in the test's scratch folder for review.
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include "tests/invoices/register_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::invoices::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

class RegisterRenderTest : public RegisterTest {
 protected:
  void TearDown() override {
    windows.reset();
    RegisterTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(RegisterRenderTest, ListHeaderAndFiscalRecordDraw) {
  TFormnota& w = open();
  w.ordem.setText("Notas.Codigo");
  search();
  const QImage list = renderPng(*windows, w, "notas-lista.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_EQ(list.width(), 828);
  EXPECT_GT(distinctColours(list), 20);
  auto* grid = windows->window(w).findChild<QTableView*>("DBGrid1");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->model()->rowCount(), 4);

  ASSERT_TRUE(w.BitBtn1.userClick());
  const QImage header = renderPng(*windows, w, "notas-editar.png");
  ASSERT_FALSE(header.isNull());
  auto* name = windows->window(w).findChild<QLineEdit*>("dbNOME");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text().toStdString(), "D'Ávila Comércio");

  w.ednota.setText("20");
  dialogs.expectMessage("Não localizado verifique na tabela de registros");
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kNotas));
  search();
  const QImage record = renderPng(*windows, w, "notas-registro.png");
  ASSERT_FALSE(record.isNull());
  auto* rows = windows->window(w).findChild<QTableView*>("gridRegistro");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->model()->rowCount(), 1);
  EXPECT_FALSE(rows->model()->flags(rows->model()->index(0, 0)).testFlag(Qt::ItemIsEditable)) << "CODIGO";
  EXPECT_TRUE(rows->model()->flags(rows->model()->index(0, 44)).testFlag(Qt::ItemIsEditable)) << "NOME";
  EXPECT_EQ(rows->model()->headerData(44, Qt::Horizontal).toString().toStdString(), "NOME");

  // The item detail: the line's taxes and its product's codes.
  exec("update produtos set ipireal='R', classificacaofiscal='73181500' where codigo=900");
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kNotas));
  w.ednota.setText("");
  search();
  gotoInvoice(10);
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kDetalhe));
  const QImage detail = renderPng(*windows, w, "notas-detalhe.png");
  ASSERT_FALSE(detail.isNull());
  auto* ipireal = windows->window(w).findChild<QComboBox*>("dbIPIREAL");
  ASSERT_TRUE(ipireal);
  EXPECT_EQ(ipireal->currentText().toStdString(), "Real");
  auto* ncm = windows->window(w).findChild<QLineEdit*>("dbCLASSIFICACAOFISCAL");
  ASSERT_TRUE(ncm);
  EXPECT_EQ(ncm->text().toStdString(), "73181500");
}

}  // namespace
}  // namespace lumenar::invoices::test
