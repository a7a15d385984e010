// The banks, portfolios and bank movements windows drawn offscreen: the list
// pages and the portfolio's settings page; the PNGs are left in the test's
// scratch folder for review.
#include "finance/banks/formbancario.h"
#include "finance/banks/formbanco.h"
#include "finance/banks/formcarteira.h"
#include "tests/finance/banks/banks_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::finance::test {
namespace {

class BanksRenderTest : public registrations::test::Rendering<BanksTest> {};

TEST_F(BanksRenderTest, ListsAndThePortfolioSettingsDraw) {
  logIn(1);
  auto banco = forms::newForm<TFormbanco>(session);
  banco->show();
  drawn(*banco, "bancos-controles.png");
  banco->close();

  auto carteira = forms::newForm<TFormcarteira>(session);
  carteira->show();
  drawn(*carteira, "carteira-controles.png");
  ASSERT_TRUE(conexao.carteira.locate("CODIGO", db::Value{std::int64_t{2}}));
  ASSERT_TRUE(carteira->paginas.userSelectPage(1));
  drawn(*carteira, "carteira-carteira.png");
  carteira->close();

  auto bancario = forms::newForm<TFormbancario>(session);
  bancario->show();
  bancario->dtini.setDate(makeDate(2024, 1, 1));
  ASSERT_TRUE(bancario->pesquisa());
  drawn(*bancario, "bancario-controles.png");
  bancario->close();
}

}  // namespace
}  // namespace lumenar::finance::test
