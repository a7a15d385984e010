// The external-sales window as the running program shows it: the tables
// hub's "PalmTop" entries open it for an export and for an import, and it renders.
#include "sales/locacao/formlocacao.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(LocacaoRender, ExportAndImportOpenings) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 20, [](db::Transaction&) {});
  DemoProgram demo;
  demo.logIn();
  for (const char* entry : {"Exportar2", "Importar1"}) {
    SCOPED_TRACE(entry);
    const std::filesystem::path png = lumenar::test::scratchDir() / (std::string("locacao-") + entry + ".png");
    demo.renderFromTablesHub<TFormlocacao>(entry, png, 2000, [](TFormlocacao& w) {
      EXPECT_EQ(w.caption(), "Módulo de Venda Externa");
      EXPECT_TRUE(w.qvende.active()) << "the seller list is open";
    });
  }
}

}  // namespace
}  // namespace lumenar::sales::test
