// The SAT window drawn offscreen: the settings with the printing page,
// "Modo Avançado" ticked by an administrator with each device page, and the
// answer of a sale's coupon recorded on its order. The PNGs are left in the
// test's scratch folder for review.
#include "platform/forms/application.h"
#include "tests/registrations/render_support.h"
#include "tests/sat/coupon_fixture.h"

namespace lumenar::sat::test {
namespace {

using JanelaSatDesenhada = registrations::test::Rendering<JanelaSat>;

TEST_F(JanelaSatDesenhada, SettingsAndEveryPageDraw) {
  auto w = forms::newForm<Tfrmprincipal>(session, satState);
  w->show();
  EXPECT_EQ(w->edtCodigoAtivacao.text(), "Definido");
  const QImage impressao = registrations::test::renderPng(*windows, *w, "sat-impressao.png");
  ASSERT_FALSE(impressao.isNull());
  EXPECT_EQ(impressao.width(), 800);
  EXPECT_GT(registrations::test::distinctColours(impressao), 20);
  modoAvancado(*w);
  for (forms::TabSheet* pagina : {&w->tsAtivacao, &w->tsConfiguracao}) {
    ASSERT_TRUE(w->pgcPaginasSAT.userSelectPage(*pagina));
    const std::string nome = "sat-" + pagina->name() + ".png";
    const QImage imagem = registrations::test::renderPng(*windows, *w, nome.c_str());
    ASSERT_FALSE(imagem.isNull());
    EXPECT_GT(registrations::test::distinctColours(imagem), 20);
    EXPECT_NE(imagem, impressao);
  }
}

using CupomSatDesenhado = registrations::test::Rendering<CupomSat>;

TEST_F(CupomSatDesenhado, TheAnswerOfASaleRecordedOnItsOrderDraws) {
  venda(300, 1, {{1, "2", "10.00"}}, {"20.00"});
  auto w = forms::newForm<Tfrmprincipal>(session, satState);
  w->show();
  gerar(*w, "300", "123.456.789-09");
  w->btnEnviarDadosVenda.userClick();
  ASSERT_EQ(w->mmoRetornoSat.text().rfind("Cupom ", 0), 0u);
  const QImage imagem = registrations::test::renderPng(*windows, *w, "sat-cupom.png");
  ASSERT_FALSE(imagem.isNull());
  EXPECT_EQ(imagem.height(), 700);  // the window as designed, the UniSAT buttons included
  EXPECT_GT(registrations::test::distinctColours(imagem), 20);
}

}  // namespace
}  // namespace lumenar::sat::test
