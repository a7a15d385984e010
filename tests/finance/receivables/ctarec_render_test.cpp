// The receivables window drawn offscreen (the list with its colours and the
// edit page) and a receipt page; the PNGs are left in the test's scratch
// folder for review.
#include <QTableView>

#include <filesystem>
#include <fstream>

#include "finance/receipts/receipt_layouts.h"
#include "platform/report/render/render.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/finance/slips/return_lines.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

// Adds an offscreen renderer to the receivables fixture. The window tests bring the form into a
// state through its own controls, draw it to a PNG and take a count of more than 20 distinct
// colours as proof that the controls were painted, since a blank page would have far fewer.
class CtarecRenderTest : public CtarecTest {
 protected:
  void TearDown() override {
    // The renderer was built with app, so it is released before the base teardown runs. Left to
    // the member destructors, it would outlive whatever that teardown takes apart.
    windows.reset();
    CtarecTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(CtarecRenderTest, ListAndEditPagesDraw) {
  exec("update contarec set vencto=:d where codigo=60", {{"d", today()}});
  TFormctarec& f = open();
  listAll();
  const QImage list = renderPng(*windows, f, "ctarec-controles.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_EQ(list.width(), 800);
  EXPECT_GT(distinctColours(list), 20);
  auto* grid = windows->window(f).findChild<QTableView*>("dbreceber");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->model()->rowCount(), 5);
  const auto colour = [&](int row) { return grid->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
  // Rows are read by position: row 0 holds title 57 and row 3 title 60, so the order of the list
  // is part of the check. The due date of 60 was set to today above, which keeps its colour the
  // same on whatever day the test runs.
  EXPECT_EQ(colour(0), QColor(Qt::red)) << "57, overdue for months";
  EXPECT_EQ(colour(3), QColor(0, 0, 128)) << "60, due today";

  go(58);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  const QImage edit = renderPng(*windows, f, "ctarec-editar.png");
  ASSERT_FALSE(edit.isNull());
  EXPECT_GT(distinctColours(edit), 20);
  EXPECT_EQ(f.DBEdit2.text(), "Cliente A");
}

TEST_F(CtarecRenderTest, SlipPageDraws) {
  TFormctarec& f = open();
  listAll();
  f.pgfiltro.setActivePage(&f.tsboletos);
  const QImage page = renderPng(*windows, f, "ctarec-boletos.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(distinctColours(page), 20);
  EXPECT_EQ(f.combolayout.items().count(), 21);
}

TEST_F(CtarecRenderTest, SlipPageDrawsAfterAReturnSettledATitle) {
  exec("insert into banco (codigo, nome, codantes) values (1, 'Bradesco', '237')");
  exec("update contarec set nossonumero='00000057', bancocart=1 where codigo=57");
  conexao.IB_TVKTAB.commitRetaining();
  const std::filesystem::path retFile = mapPath("c:\\retornos") / "render.RET";
  std::filesystem::create_directories(retFile.parent_path());
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the button reads it. The 00000000057 in the line finds the title stored with
  // 00000057, although the leading zeros differ.
  std::ofstream(retFile, std::ios::binary)
      << returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000"), trailer()});
  TFormctarec& f = open();
  listAll();
  f.pgfiltro.setActivePage(&f.tsboletos);
  f.bcoboleto.setKeyValue(db::Value{std::int64_t{1}});
  dialogs.expectOpenFile(retFile.string()).expectInput("99/99/9999", "Dt.Baixa").expectMessage("Titulos baixados, confira!");
  ASSERT_TRUE(f.BitBtn26.userClick());
  // The date comes from the 100326 in the return line, not from the 99/99/9999 answered in the
  // box.
  EXPECT_EQ(text("select baixa from contarec where codigo=57"), "10/03/2026");
  const QImage page = renderPng(*windows, f, "ctarec-boletos-retorno.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(distinctColours(page), 20);
}

TEST_F(CtarecRenderTest, SaleLinesPageWithItsOperationBoxAndTransferPanelDraws) {
  exec("update vendedor set o029='S', o068='S'");
  TFormctarec& f = open();
  listAll();
  go(57);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kItens));
  ASSERT_EQ(f.qitens.recordCount(), 2);
  f.bt1.userClick();
  ASSERT_TRUE(f.funcitens.visible());
  const QImage box = renderPng(*windows, f, "ctarec-itens-operacao.png");
  ASSERT_FALSE(box.isNull());
  EXPECT_GT(distinctColours(box), 20);
  f.BitBtn20.userClick();
  f.bt10.userClick();
  ASSERT_TRUE(f.pntransfere.visible());
  // Nothing is typed here: the panel takes 1203, the sale of title 57, from the current title.
  EXPECT_EQ(f.edtransped.text(), "1203");
  const QImage panel = renderPng(*windows, f, "ctarec-itens-transfere.png");
  ASSERT_FALSE(panel.isNull());
  EXPECT_GT(distinctColours(panel), 20);
}

TEST_F(CtarecRenderTest, TitlesReceiptPageDraws) {
  TitlesReceipt r;
  r.company.nome = "Casa Bela Vista";
  r.lnome = "Cliente A";
  r.total = Decimal::fromInt(200);
  r.titulo = {receiptTitleLine(1203, 0, makeDate(2024, 5, 2), makeDate(2024, 6, 2))};
  report::Report receipt = recibocxReport(r);
  const std::filesystem::path png = lumenar::test::scratchDir() / "recibocx.png";
  renderApplication();
  report::render::savePng(receipt.run(), 0, png.string(), 96);
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  // A receipt is dark text on white paper, so the limit is 2 instead of 20. A blank sheet would
  // give a single colour, while smoothed letters add several shades.
  EXPECT_GT(distinctColours(image), 2);
}

}  // namespace
}  // namespace lumenar::finance::test
