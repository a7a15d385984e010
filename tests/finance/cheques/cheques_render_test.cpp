// "Cheques recebidos" drawn offscreen: the register and the cheque's page; the
// PNGs are left in the test's scratch folder for review.
#include "finance/cheques/formcherec.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

// Draws the received cheques window offscreen twice, on its register page and on the cheque's own
// page. Each picture has to load and hold more than 20 distinct colours, so a blank one fails. The
// cheque is inserted and the user loaded before the window is built, and both pictures come from
// that one window.
class ChequesRenderTest : public CtarecTest {
 protected:
  // The renderer was built over app, so it is released before the base class tears down. Left to
  // the member's own destruction, it would go only after TearDown had finished.
  void TearDown() override {
    windows.reset();
    CtarecTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(ChequesRenderTest, RegisterAndChequePagesDraw) {
  exec("insert into chequerec (cheque, pedido, valor, nome, cadastro, vencimento, empresa, vendedor) values ('512', "
       "1203, 1000, 'Cliente A', :d1, :d2, 1, 1)",
       {{"d1", today()}, {"d2", today()}});
  state.authenticatedUserCode = 1;
  funcoes->LoadUserByCode(1);
  auto w = forms::newForm<TFormcherec>(session);
  w->show();
  ASSERT_EQ(lumenar::db::toInt64(value("select count(*) from chequerec")), 1);
  const QImage list = renderPng(*windows, *w, "cherec-controles.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_EQ(list.width(), 800);
  EXPECT_GT(distinctColours(list), 20);
  ASSERT_TRUE(w->framecherec.userSelectPage(TFormcherec::kCheques));
  EXPECT_EQ(w->dbcheque.text(), "512");
  const QImage page = renderPng(*windows, *w, "cherec-cheques.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(distinctColours(page), 20);
}

}  // namespace
}  // namespace lumenar::finance::test
