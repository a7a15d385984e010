// The suppliers window, the eight small registrations and the product links,
// each opened from its tables hub entry and drawn offscreen while it shows.
// The PNGs are left in the test's scratch folder for review.
#include "core/registers/install.h"
#include "core/tables/install.h"
#include "core/tables/tabela.h"
#include "registrations/suppliers/install.h"
#include "tests/registrations/render_support.h"
#include "tests/registrations/suppliers/fornece_fixture.h"

namespace lumenar::registrations::test {
namespace {

class SupplierRenderTest : public SuppliersTest {
 protected:
  void TearDown() override {
    windows.reset();
    SuppliersTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(SupplierRenderTest, EachWindowOpensFromItsHubEntryAndDraws) {
  exec("insert into marca (codigo, nome) values (1, 'Genérica')");
  exec("insert into grupocta (codigo, nome, dr) values (1, 'Despesas Gerais', 'D')");
  exec("insert into transportadora (codigo, nome, fone) values (1, 'Rápido Sul', '(19) 3000-0000')");
  core::TFormtabela& hub = app.createForm<core::TFormtabela>(session);
  session.Formtabela = &hub;
  core::installTablesWindows(session);
  core::installRegisterWindows(session);
  installSupplierWindows(session);
  const std::pair<const char*, const char*> entries[] = {
      {"Fornecedores1", "TFormfornece"},       {"ransportadora1", "TFrmtransp"},
      {"Marcadeprodutos1", "TFormmarca"},      {"Grupos1", "Tformgrupo"},
      {"Subgrupo1", "TFormsubgrupo"},          {"Controleporprodutos1", "TFormcontrole"},
      {"Vinculocomprodutos1", "TFormvinculo"}, {"Grupodedespesas1", "TFormgpocta"},
      {"Contasdogrupo1", "TFormctagpo"},       {"Bancos1", "TFormgposub"}};
  std::vector<std::string> drawn;
  for (const auto& [entry, form] : entries)
    app.setModalHandler(form, [&, form = std::string(form)](forms::Form& w) {
      if (form == "TFormfornece") {
        auto& f = static_cast<TFormfornece&>(w);
        f.editpesquisa.clear();
        EXPECT_TRUE(f.pesqfor());
      }
      const QImage image = renderPng(*windows, w, (form + ".png").c_str());
      EXPECT_EQ(image.width(), 800) << form;
      EXPECT_GT(distinctColours(image), 8) << form;
      drawn.push_back(form);
      w.close();
    });
  app.setModalHandler("TFormtabela", [&](forms::Form&) {
    for (const auto& [entry, form] : entries) EXPECT_TRUE(hub.entry(entry)->userClick()) << entry;
    hub.close();
  });
  hub.showModal();
  EXPECT_EQ(drawn.size(), std::size(entries));
}

}  // namespace
}  // namespace lumenar::registrations::test
