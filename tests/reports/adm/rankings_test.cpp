// The potential clients' ranking laid out over rows the tests write, as the
// panel's statement gives them, with reviewed page texts.
#include "reports/adm/potenciais.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace rankings {

using T = AdmLayoutsTest;

std::string clients() {
  const auto row = [](const char* codigo, const char* nome, const char* fantasia, const char* valor, const char* qtde) {
    return T::i(codigo) + " CODIGO, " + T::s(nome) + " NOME, " + T::s(fantasia) + " FANTASIA, " + T::n(valor) +
           " VALORTOTAL, " + T::n(qtde) + " QTDETOTAL";
  };
  return T::rows({row("100", "Cliente D'Avila", "D'Avila Atacados", "1234.5", "14.5"),
                  row("104", "Ana Igual", "", "60", "2"), row("102", "Beatriz Idle", "", "0", "0"),
                  row("103", "Zeca Devolve", "", "-20", "-2")});
}

TEST_F(AdmLayoutsTest, PotentialClientsRankWithTheirPositionAndSecondTitleLine) {
  PotenciaisRequest request;
  request.rows.sql = clients();
  request.title = "Clientes potenciais de Casa Bela Vista";
  request.subtitle = "01/11/2026 a 30/11/2026 Grupo: Grupo 1";
  const report::PageModel m = shown([this](const PotenciaisRequest& r) { adm::previewPotenciais(session, r); }, request);
  matchesReference(m, "potenciais");
  EXPECT_EQ(m.texts("bdpotenciais", "pos"), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(m.texts("bdpotenciais", "valortotal"), (Strings{"1.234,50", "60,00", "0,00", "-20,00"}));
  EXPECT_EQ(m.texts("bdpotenciais", "qtdetotal"), (Strings{"14,5", "2", "0", "-2"}));
}

// Each run starts the positions from 1.
TEST_F(AdmLayoutsTest, PotentialClientsCountPositionsFromOneInEachRun) {
  PotenciaisRequest request;
  request.rows.sql = clients();
  previews.clear();
  for (int run = 0; run < 2; ++run) adm::previewPotenciais(session, request);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[1].texts("bdpotenciais", "pos"), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(pageTexts(previews[1], "titulo"), Strings{"Clientes potenciais"});
}

}  // namespace rankings
}  // namespace lumenar::reports::test
