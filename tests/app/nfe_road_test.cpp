// The road a shop walks to its first NF-e, on the demo data and without any
// SQL: from the menu the NF-e window configures the paint shop
// ("Configurar INI", its A1 picked with its password); from the menu the
// documents desk marks the paint shop's sale, drafts it ("N.F."), computes
// it ("Calcular") and emits it; a local mock of the state's services
// authorises it. The NF-e kept is valid against the official schema
// (xmllint) and its signature checks (xmlsec1).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "nfe_services/nfe.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/app/program_fixture.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/support/gui_app.h"
#include "tests/support/test_db.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::app {
namespace {

namespace fs = std::filesystem;
using fiscal::testing::testPki;

constexpr const char* kPaintShop = "Bela Vista Tintas e Ferragens Ltda";

class NfeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumenar::test::ensureGuiApplication();  // the fonts the layouts measure with
    test_app::prepareDemoRun(file);
    for (const char* folder : {"program", "c/Nfe2"}) fs::remove_all(dataRoot() / folder);
    ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
    Settings::instance().set("fiscal_hosts", "localhost");
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
    Settings::instance().set("nfe_servidores_url", "");
    log = fiscal::testing::scratchFolder("mock-sefaz-road") / "requests.log";
    server = std::make_unique<fiscal::testing::TestServer>(
        MOCK_SEFAZ, std::vector<std::string>{testPki().serverCertPem.string(), testPki().serverKeyPem.string(),
                                             testPki().caPem.string(), log.string(),
                                             std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
    // The state answers at once.
    std::ofstream(log.string() + ".cenario") << R"({"em_processamento": 0})";
    // The servers file the shop's program folder holds wins over the
    // installed one: here the homologation services are the mock's.
    std::string servers = "endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
    for (const char* k : {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4"})
      servers += std::string(k) + "=" + server->url("/sp/") + k + "\r\n";
    fs::create_directories(programDir());
    std::ofstream(programDir() / "nfeServidoresHom.ini", std::ios::binary) << servers;
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
  }

  test::TestDatabase file;
  fs::path log;
  std::unique_ptr<fiscal::testing::TestServer> server;
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
};

TEST_F(NfeRoadTest, ADemoOrderReachesAnAuthorisedNfeFromTheScreen) {
  Program program(app);
  core::Session& s = program.session();
  s.Formlogin->show();
  test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", kPaintShop);
  ASSERT_TRUE(s.menu1->visible());
  std::vector<std::string> shownReports;
  app.setModalHandler("ReportPreview", [&](forms::Form& f) {
    shownReports.push_back(f.caption());
    f.close();
  });

  // The NF-e settings, made on the screen.
  app.setModalHandler("TfrmConfigNFe", [&](forms::Form& f) {
    auto& e = static_cast<invoices::TfrmConfigNFe&>(f);
    EXPECT_EQ(e.rgAmbiente.itemIndex(), 1) << "homologation";
    dialogs.expectOpenFile(testPki().a1Pfx.string());
    ASSERT_TRUE(e.btnProcurar.userClick());
    ASSERT_TRUE(e.edSenha.userSetText(fiscal::testing::kA1Password));
    ASSERT_TRUE(e.btnSalvar.userClick());
  });
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    auto& w = static_cast<invoices::TfrmExemplo&>(f);
    ASSERT_TRUE(w.pgcNFe.userSelectPage(w.tsEmissao));
    ASSERT_TRUE(w.btnConfigurar.userClick());
    f.close();
  });
  ASSERT_TRUE(s.menu1->btp6.userClick());
  dialogs.verifyAllConsumed();

  // The paint shop's sale, from the desk to the state.
  std::string situation;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    situation = static_cast<invoices::TfrmExemplo&>(f).lblSituacao.caption();
    f.close();
  });
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    ASSERT_TRUE(desk.editpesquisa.userSetText("Maria"));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_EQ(desk.qcontarec.recordCount(), 1);
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());  // "N.F."
    ASSERT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kNfe);
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
    EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kPedidos);
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  dialogs.verifyAllConsumed();
  EXPECT_EQ(situation.substr(0, 3), "100") << situation;

  // What the road left: the invoice with its key and protocol, the sale's
  // receivable carrying its number, and the authorised NF-e kept.
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto text = [&](const char* sql) { return db::toText(db::selectValue(tr, sql)); };
  const std::string key = text("select chave from notas where empresa=2 and nota=1 and cancelada is null");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(text("select char_length(protocolo) from notas where empresa=2 and nota=1"), "15");
  EXPECT_EQ(text("select count(*) from contarec r join clientes c on c.codigo=r.codcli where c.nome starting with "
                 "'Maria' and r.nota=1 and r.chavenfe=(select chave from notas where empresa=2 and nota=1)"),
            "1");
  const fs::path stored = storedXmlFolder(2) / (key + "-nfe.xml");
  ASSERT_TRUE(fs::exists(stored));
  const std::string check = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) +
                            "/PL_009_V4/procNFe_v4.00.xsd' '" + stored.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::ifstream in(stored, std::ios::binary);
  const std::string proc(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(nfe::test::assinaturaConfere(proc));
  EXPECT_NE(proc.find("<natOp>Venda 30 dias</natOp>"), std::string::npos);
  EXPECT_NE(proc.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_EQ(shownReports, std::vector<std::string>{"Visualização de impressão - DANFE"})
      << "the DANFE of the authorised NF-e, previewed once";
}

}  // namespace
}  // namespace lumenar::app
