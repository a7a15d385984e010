// The external-sales window as the running program shows it: the tables
// hub's "PalmTop" entries open it for an export and for an import, and it renders.
#include "core/tables/tabela.h"
#include "sales/locacao/formlocacao.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(LocacaoRender, ExportAndImportOpenings) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 20, [](db::Transaction&) {});
  DemoProgram demo;
  demo.logIn();
  core::Session& s = demo.session();
  for (const char* entry : {"Exportar2", "Importar1"}) {
    SCOPED_TRACE(entry);
    const std::filesystem::path png = lumenar::test::scratchDir() / (std::string("locacao-") + entry + ".png");
    bool shown = false;
    demo.application.setModalHandler(TFormlocacao::kFormName, [&](forms::Form& f) {
      auto& w = dynamic_cast<TFormlocacao&>(f);
      shown = true;
      EXPECT_EQ(w.caption(), "Módulo de Venda Externa");
      EXPECT_TRUE(w.qvende.active()) << "the seller list is open";
      demo.windows.savePng(w, png.string());
      w.close();
    });
    demo.application.setModalHandler("TFormtabela", [&](forms::Form&) {
      ASSERT_TRUE(s.Formtabela->entry(entry)->userClick());
      s.Formtabela->close();
    });
    s.Formtabela->showModal();
    ASSERT_TRUE(shown);
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 780);
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
}

}  // namespace
}  // namespace lumenar::sales::test
