// The two registers drawn offscreen, left in the test's scratch folder for review.
#include "tests/finance/slip_registers/registers_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

class SlipRegistersRenderTest : public SlipRegistersTest {
 protected:
  void TearDown() override {
    windows.reset();
    SlipRegistersTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
  void drawn(forms::Form& f, const char* file) {
    const QImage image = renderPng(*windows, f, file);
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_EQ(image.width(), 800) << file;
    EXPECT_GT(distinctColours(image), 20) << file;
  }
};

TEST_F(SlipRegistersRenderTest, BothRegistersDraw) {
  TFormboleto& b = open(boletos);
  b.search.op6.setChecked(true);
  b.pesqbol();
  drawn(b, "boletos-controle.png");
  TFrmdupl& d = open(duplicatas);
  d.search.op6.setChecked(true);
  d.pesqdupl();
  drawn(d, "duplicatas-controle.png");
}

}  // namespace
}  // namespace lumenar::finance::test
