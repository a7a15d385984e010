#pragma once
// The program on the demo with the shop's NF-e configured on the screen and
// a local mock of the state's services: the fixture of the roads that end in
// an NF-e (its window, "Pendentes", the desk's holds), and the boxes each
// with the window in front when it opened.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "core/tables/tabela.h"
#include "finance/cash/formcaixa.h"
#include "finance/receivables/formctarec.h"
#include "invoices/emission.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "nfe_services/nfe.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "sales/balcao/formbalcao.h"
#include "sales/itensvda/formitensvda.h"
#include "sales/pendentes/frmpendentes.h"
#include "sat/window/frmprincipal.h"
#include "tests/app/program_fixture.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/support/gui_app.h"
#include "tests/support/test_db.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::app::test_nfe {

namespace fs = std::filesystem;
using fiscal::testing::testPki;

constexpr const char* kPaintShop = "Bela Vista Tintas e Ferragens Ltda";

// The fixture's boxes, each with the name of the window in front when it opened.
class BoxesAndFronts : public forms::ScriptedDialogs {
 public:
  forms::DialogReply show(const forms::DialogRequest& r) override {
    const forms::Form* front = app ? app->activeForm() : nullptr;
    fronts.push_back(front ? front->name() : std::string());
    return ScriptedDialogs::show(r);
  }
  const forms::Application* app = nullptr;
  std::vector<std::string> fronts;  // in the order the boxes opened
};

class NfeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumenar::test::ensureGuiApplication();  // the fonts the layouts measure with
    dialogs.app = &app;
    test_app::prepareDemoRun(file);
    for (const char* folder : {"program", "c/Nfe2"}) fs::remove_all(dataRoot() / folder);
    ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
    Settings::instance().set("fiscal_hosts", "localhost");
    Settings::instance().set("fiscal_ca_bundle", "");  // chosen on the screen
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
    // The shop keeps its own landscape DANFE in the program folder: every
    // other file of that folder (the portrait DANFE the road prints) is still
    // found where the program is installed.
    const fs::path ownLayouts = programDir() / "nfe" / "Templates" / "vm60" / "Danfe";
    fs::create_directories(ownLayouts);
    fs::copy_file(fs::path(NFE_INSTALL_DIR) / "nfe" / "Templates" / "vm60" / "Danfe" / "paisagem.rtm",
                  ownLayouts / "paisagem.rtm");
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
  }

  // "Configurar INI" of the NF-e window, from the menu: the company's own A1
  // (its common name given) with its password, and the authorities the
  // state's servers present, chosen on the same screen.
  void configureOnScreen(core::Session& s, const std::string& a1Name) {
    app.setModalHandler("TfrmConfigNFe", [&, a1Name](forms::Form& f) {
      auto& e = static_cast<invoices::TfrmConfigNFe&>(f);
      EXPECT_EQ(e.rgAmbiente.itemIndex(), 1) << "homologation";
      dialogs.expectOpenFile(fiscal::testing::a1PfxFor(a1Name).string());
      ASSERT_TRUE(e.btnProcurar.userClick());
      ASSERT_TRUE(e.edSenha.userSetText(fiscal::testing::kA1Password));
      dialogs.expectOpenFile(testPki().caPem.string());
      ASSERT_TRUE(e.btnProcurarCadeia.userClick());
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
  }

  // The administrator on the main shop, its own A1 configured on the
  // screen; previews close as they open.
  void logInToTheMainShop(core::Session& s) {
    s.Formlogin->show();
    test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
    ASSERT_TRUE(s.menu1->visible());
    app.setModalHandler("ReportPreview", [&](forms::Form& f) { f.close(); });
    configureOnScreen(s, "CASA BELA VISTA MATERIAIS DE CONSTRUCAO LTDA:24816359000108");
  }

  // Demo order 3 is overdue by design: "Emitir NF-e" refuses it, and "Novo
  // Vcto" on "Pedidos de venda" moves it to `due`; back on "NF-e".
  void reprogramOverdue(invoices::TFormdoc& desk, Date overdue, Date due) {
    dialogs.expectMessage("Data do vencimento menor que a data de hoje. Vcto " + toBr(overdue) + " Data " +
                          toBr(today()) + invoices::kReprogramDue);
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e": refused
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.pgpesq.userSelectPage(desk.tsvencto));
    dialogs.expectInput(toBr(due), "Novo Vencto")
        .expectQuestion("Confirma a alteração do vencto para " + toBr(due) + "?", forms::DialogResult::Yes)
        .expectMessage("Vencimento alterado");
    ASSERT_TRUE(desk.BitBtn7.userClick());  // "Novo Vcto"
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tsnfe));
  }

  // The state answers again, and "Pendentes" of the NF-e window, from the
  // menu, asks it about every NF-e waiting ("Consultar").
  void consultPendentes(core::Session& s) {
    std::ofstream(log.string() + ".cenario") << R"({"em_processamento": 0})";
    app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
      auto& w = static_cast<invoices::TfrmExemplo&>(f);
      ASSERT_TRUE(w.pgcNFe.userSelectPage(w.tsPendentes));
      ASSERT_TRUE(w.btnConsultarPendente.userClick());
      f.close();
    });
    ASSERT_TRUE(s.menu1->btp6.userClick());
  }

  // The client's first listed order marked, drafted ("N.F.") and computed
  // ("Calcular") on the desk.
  static void draftAndCompute(invoices::TFormdoc& desk, const char* client) {
    ASSERT_TRUE(desk.editpesquisa.userSetText(client));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());   // "N.F."
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
  }

  test::TestDatabase file;
  fs::path log;
  std::unique_ptr<fiscal::testing::TestServer> server;
  BoxesAndFronts dialogs;
  forms::Application app{dialogs};
};

}  // namespace lumenar::app::test_nfe
