// The slip window drawn offscreen after an inclusion; the PNG is left in the
// test's scratch folder for review.
#include "tests/finance/slipservice/frmboleto_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::slipservice::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

class SlipWindowRenderTest : public SlipWindowTest {
 protected:
  void TearDown() override {
    windows.reset();
    SlipWindowTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(SlipWindowRenderTest, TheWindowAfterAnInclusionDraws) {
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  b.btnIncluirBoletoClick();
  const QImage png = renderPng(*windows, b, "frmboleto-inclusao.png");
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.width(), 1008);
  EXPECT_GT(distinctColours(png), 20);
  EXPECT_EQ(b.edtIdIntegracao.text(), "id3,id2,id1");
  EXPECT_TRUE(b.mmoResposta.text().starts_with(".:: Incluir Boleto ::."));
}

}  // namespace
}  // namespace lumenar::finance::slipservice::test
