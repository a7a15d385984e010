// The technical assistance orders relassiste over the statement the panel
// builds: every order, one without technician too, and the total value.
#include "reports/panels/assistance_query.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace {

class AssistanceLayoutTest : public AdmLayoutsTest {
 protected:
  void SetUp() override {
    AdmLayoutsTest::SetUp();
    exec("insert into clientes (codigo, nome) values (100, 'Oficina D''Ávila')");
    exec("insert into clientes (codigo, nome) values (101, 'Maria Souza')");
    exec("insert into vendedor (cod, nome) values (3, 'Téo Técnico')");
    exec(
        "insert into assistencia (codigo, codcli, tecnico, cadastro, autorizado, retirada, garantia, d01, "
        "valortotal) values (7, 100, 3, '2024-03-05', '2024-03-06', '2024-03-20', '2024-06-20', '2024-04-05', "
        "1250.5)");
    exec("insert into assistencia (codigo, codcli, cadastro, valortotal) values (8, 101, '2024-03-01', 80)");
    exec("insert into assistencia (codigo, codcli, tecnico, cadastro) values (9, 100, 3, '2024-03-09')");
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(AssistanceLayoutTest, EveryOrderWithItsDatesAndTheTotal) {
  LayoutRun run;
  run.layout = "relassiste";
  run.queries.push_back(assistanceQuery({}));
  previews.clear();
  reports.layouts.at("relassiste")(run);
  ASSERT_EQ(previews.size(), 1u);
  const report::PageModel& m = previews[0];
  matchesReference(m, "relassiste");
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Relatório de assistencia técnica"});
  EXPECT_EQ(m.texts("bdassiste", "codigo"), (Strings{"8", "7", "9"}));
  EXPECT_EQ(m.texts("bdassiste", "nome1"), (Strings{"", "Téo Técnico", "Téo Técnico"}));
  EXPECT_EQ(m.texts("bdtotassiste", "totvltotal"), Strings{money("select sum(valortotal) from assistencia")});
}

}  // namespace
}  // namespace lumenar::reports::test
