#pragma once
// The desk's emission through the NF-e window against the mock SEFAZ (one
// mock per test program, its request log read back), company 1's settings
// and A1, and the steps a test takes: an emission, a restart of the program
// around a copy or a restore of the database, a registered cancellation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "invoices/emission.h"
#include "invoices/formnota.h"
#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_handback.h"
#include "nfe_services/nfe.h"
#include "nfe_services/print_handover.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/sealed_secret.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::invoices::test {

namespace fs = std::filesystem;

// The kill test's child (NfeKill below) emits against its parent's mock
// with its parent's certificates, named in these variables.
inline const char* killStep() { return std::getenv("LUMENAR_NFE_KILL_AT"); }
inline std::string killEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

class NfeEmissionTest : public NfeTest {
 protected:
  static void SetUpTestSuite() {
    if (killStep()) {
      log_ = new fs::path(killEnv("LUMENAR_NFE_KILL_LOG"));
      return;
    }
    log_ = new fs::path(fiscal::testing::scratchFolder("mock-sefaz-desk") / "requests.log");
    const auto& pki = fiscal::testing::testPki();
    server_ = new fiscal::testing::TestServer(
        MOCK_SEFAZ, {pki.serverCertPem.string(), pki.serverKeyPem.string(), pki.caPem.string(), log_->string(),
                     std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
  }
  static std::string mockUrl() { return killStep() ? killEnv("LUMENAR_NFE_KILL_MOCK") : server_->url(""); }
  static std::string caPem() {
    return killStep() ? killEnv("LUMENAR_NFE_KILL_CA") : fiscal::testing::testPki().caPem.string();
  }
  static void TearDownTestSuite() {
    delete server_;
    delete log_;
  }

  void SetUp() override {
    NfeTest::SetUp();
    fs::remove(*log_);
    fs::remove(log_->string() + ".cenario");
    for (const char* folder : {"program", "c"}) fs::remove_all(dataRoot() / folder);
    ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
    Settings::instance().set("fiscal_hosts", "localhost");
    Settings::instance().set("fiscal_ca_bundle", caPem());
    Settings::instance().set("nfe_servidores_url", "");
    writeSettings(mockUrl());
    nfe::DefinirDanfePadrao([this](nfe::TqelNFeDanfe& d) {
      d.Visualizar = [this](const std::string& xml, const std::string&) { previews.push_back(xml); };
    });
    installNfeWindow(session, invoices, *desk);
    app.setModalHandler("TfrmExemplo", [this](forms::Form& f) {
      auto& w = static_cast<TfrmExemplo&>(f);
      w.nfe->Esperar = [](std::chrono::milliseconds) {};
      situation = w.lblSituacao.caption();
      if (inside) inside(w);
      f.close();
    });
  }
  void TearDown() override {
    nfe::DefinirDanfePadrao(nullptr);
    ::unsetenv("LUMENAR_INSTALL_DIR");
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
    NfeTest::TearDown();
  }

  // Company 1's settings: SP with the shop's A1, in homologation (or the
  // environment given: "1" production), both servers files pointing at
  // `base` (the mock, or a port nobody listens on).
  void writeSettings(const std::string& base, const std::string& ambiente = "2") {
    std::string servers = "endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
    for (const char* k :
         {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4", "CadConsulta4"})
      servers += std::string(k) + "=" + base + "/sp/" + k + "\r\n";
    servers += "nfeRecepcaoEvento4=" + base + "/sp/evento\r\n";
    servers += "[AN]\r\nnfeRecepcaoEvento4=" + base + "/an/evento\r\n";
    fs::create_directories(programDir());
    std::ofstream(programDir() / "nfeServidoresHom1.ini", std::ios::binary) << servers;
    std::ofstream(programDir() / "nfeServidoresProd1.ini", std::ios::binary) << servers;
    companySettings(1, "31572604000136", killStep() ? killEnv("LUMENAR_NFE_KILL_A1") : shopA1().string(), ambiente);
  }
  // A company's settings file: its CNPJ and A1, the servers files of company 1.
  static void companySettings(int company, const std::string& cnpj, const std::string& a1,
                              const std::string& ambiente = "2") {
    std::ofstream(programDir() / ("nfeconfig" + std::to_string(company) + ".ini"), std::ios::binary)
        << "[NFE]\r\nUF=SP\r\nCNPJ=" + cnpj + "\r\nAmbiente=" + ambiente +
               "\r\nAtualizarArquivoServidores=0\r\n"
               "ArquivoServidoresHom=nfeServidoresHom1.ini\r\nArquivoServidoresProd=nfeServidoresProd1.ini\r\n"
               "TimeOut=60000\r\nValidarEsquema=1\r\n"
               "CaminhoCertificado=" +
               a1 + "\r\nSenhaCertificado=" +
               (killStep() ? std::string(fiscal::testing::kA1Password)
                           : fiscal::sealSecret(fiscal::testing::kA1Password)) +
               "\r\n";
  }
  // Company 1's own A1: the state refuses a message signed for another CNPJ.
  static fs::path shopA1() { return fiscal::testing::a1PfxFor("LOJA CENTRO LTDA:31572604000136"); }
  static void scenario(const std::string& json) { std::ofstream(log_->string() + ".cenario") << json; }

  // The desk's emission of an NF-e the state authorises only after the
  // window closed: the invoice keeps the key without protocol. Its key.
  std::string lateEmission() {
    scenario(R"({"em_processamento": 9})");
    prepare();
    dialogs.expectMessage(kNoProtocol);
    desk->btnnfeClick();
    return text("select first 1 chave from notas where chave is not null");
  }
  // The desk's emission hook as the desk calls it, the window closed at once.
  void emit() {
    prepare();
    invoices.vchavenfe.clear();
    invoices.vprotocolo.clear();
    session.invoiceWindows.nfeWindow();
  }

  // The shop quits (the desk closed, the database detached), `between` runs
  // with the database closed (a copy taken, a copy restored), and the
  // program starts again on the terminal.
  void restart(const std::function<void()>& between) {
    desk->close();
    conexao.TVKTAB.close();
    between();
    conexao.TVKTAB.open();
    login->config.open();
    invoices.draftKey = 0;
    invoices.computed = false;
  }
  // "Cancelar NF-e" of the events window on the key and protocol in its
  // boxes, confirmed; the state registers it and invoice `nota` is cancelled.
  void cancelRegistered(TfrmEventosNFe& e, const std::string& dataHora, const std::string& nota) {
    e.edtJustificativaCancelamento.setText("Venda desfeita a pedido do cliente");
    e.cbbFusoCancela.setText("-03:00");
    e.edtDataHoraCancela.setText(dataHora);
    dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
    dialogs.expectMessage("Cancelamento: 135 - Evento registrado e vinculado a NF-e");
    dialogs.expectMessage("A nota " + nota + " foi cancelada no arquivo de notas.");
    e.btnCancelarNFe.click();
  }
  // The menu's NF-e window on the login company with `key` in "ID da Nota",
  // and its "Eventos NFe" window, where `act` runs; true when it ran.
  bool inEventsOf(const std::string& key, const std::function<void(TfrmEventosNFe&)>& act) {
    bool ran = false;
    inside = [&](TfrmExemplo& w) {
      ASSERT_EQ(w.company(), 1);
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      w.edtIdNota.setText(key);
      app.setModalHandler("TfrmEventosNFe", [&](forms::Form& f) {
        act(static_cast<TfrmEventosNFe&>(f));
        ran = true;
        f.close();
      });
      w.btnEventos.click();
    };
    session.menuWindows.nfe();
    inside = nullptr;
    return ran;
  }
  // The register's "Cancelar" on its current row, invoice 1, confirmed, once
  // the state registered its NF-e's cancellation event (that road is the
  // events window's): the register cancels only an NF-e the state let go.
  void cancelInRegister(TFormnota& reg) {
    const auto asked = session.invoiceWindows.situacaoNaSefaz;
    session.invoiceWindows.situacaoNaSefaz = [](std::int64_t) {
      return core::StateSituation{"101", "101 - Cancelamento de NF-e homologado"};
    };
    dialogs.expectQuestion("Deseja realmente cancelar a NF 1 ?", forms::DialogResult::Yes);
    dialogs.expectMessage("Nota fiscal cancelada !!");
    EXPECT_TRUE(reg.BitBtn2.userClick());
    session.invoiceWindows.situacaoNaSefaz = asked;
  }
  // A correction letter typed on the CC-e page.
  static void typeLetter(TfrmEventosNFe& e) {
    e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCCe);
    e.edtCorrecaoCCe.setText("Correcao do endereco de entrega do cliente");
    e.cbbFusoCCe.setText("-03:00");
    e.edtDataHoraCCe.setText("2026-12-14T11:00:00");
  }
  // Order 500 drafted and computed again ("N.F.", "Calcular") once its lines
  // and titles are free.
  void draftAgain() {
    invoices.draftKey = 0;
    listAll();
    gotoTitle(1);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
  }
  // Homologation NF-e 1 of order 500 (its client's), then production NF-e 1
  // of order 501, sold to client 10: a new shop's test, then its first real
  // sale, each sent from the desk under the settings' "Ambiente".
  void homologationThenProductionNfeOne() {
    writeSettings(mockUrl(), "2");
    prepare();
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    exec("update contarec set codcli=10 where pedido=501");
    conexao.IB_TVKTAB.commitRetaining();
    writeSettings(mockUrl(), "1");
    invoices.draftKey = 0;
    listAll();
    gotoTitle(4);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
  }
  // Order 500 sold again: its lines and titles free (its invoice kept), then
  // drafted and computed as draftAgain does.
  void sellAgain() {
    exec("update contarec set nota=0, chavenfe=null, selecionai=null where pedido=500");
    exec("update itenspedido set nota=0, selecionai=null where pedido=500");
    conexao.IB_TVKTAB.commitRetaining();
    draftAgain();
  }
  // The company's sends' markers, beside its folder of authorised XMLs.
  static fs::path markersFolder(int company) {
    fs::path stored = storedXmlFolder(company);
    if (!stored.has_filename()) stored = stored.parent_path();
    return stored.parent_path() / (stored.filename().string() + "-Envios");
  }
  // The bodies the mock received whose text holds `what`.
  static std::vector<std::string> received(const std::string& what) {
    std::vector<std::string> out;
    std::ifstream in(*log_);
    for (std::string line; std::getline(in, line);) {
      const std::string body = nlohmann::json::parse(line).value("body", "");
      if (body.find(what) != std::string::npos) out.push_back(body);
    }
    return out;
  }

  std::vector<std::string> previews;
  std::string situation;
  std::function<void(TfrmExemplo&)> inside;
  inline static fs::path* log_ = nullptr;
  inline static fiscal::testing::TestServer* server_ = nullptr;
};

}  // namespace lumenar::invoices::test
