// The two registers drawn offscreen, left in the test's scratch folder for review.
#include "tests/finance/slip_registers/registers_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

class SlipRegistersRenderTest : public registrations::test::Rendering<SlipRegistersTest> {};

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
