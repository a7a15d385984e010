// The desk's emission through the NF-e window against the mock SEFAZ: what
// each receipt answer leaves for the desk once the window closes, the stored
// NF-e it previews, and the menu's query that writes a late protocol.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "invoices/emission.h"
#include "nfe_services/danfe/danfe_componente.h"
#include "nfe_services/nfe.h"
#include "core/desk_prints.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "nfe_services/print_handover.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/sealed_secret.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::invoices::test {
namespace {

namespace fs = std::filesystem;

class NfeEmissionTest : public NfeTest {
 protected:
  static void SetUpTestSuite() {
    log_ = new fs::path(fiscal::testing::scratchFolder("mock-sefaz-desk") / "requests.log");
    const auto& pki = fiscal::testing::testPki();
    server_ = new fiscal::testing::TestServer(
        MOCK_SEFAZ, {pki.serverCertPem.string(), pki.serverKeyPem.string(), pki.caPem.string(), log_->string(),
                   std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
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
    Settings::instance().set("fiscal_ca_bundle", fiscal::testing::testPki().caPem.string());
    Settings::instance().set("nfe_servidores_url", "");
    writeSettings(server_->url(""));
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

  // Company 1's settings: homologation in SP with the shop's A1, its servers
  // file pointing at `base` (the mock, or a port nobody listens on).
  void writeSettings(const std::string& base) {
    std::string servers = "endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
    for (const char* k : {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4"})
      servers += std::string(k) + "=" + base + "/sp/" + k + "\r\n";
    servers += "nfeRecepcaoEvento4=" + base + "/sp/evento\r\n";
    fs::create_directories(programDir());
    std::ofstream(programDir() / "nfeServidoresHom1.ini", std::ios::binary) << servers;
    std::ofstream(programDir() / "nfeconfig1.ini", std::ios::binary)
        << "[NFE]\r\nUF=SP\r\nCNPJ=31572604000136\r\nAmbiente=2\r\nAtualizarArquivoServidores=0\r\n"
           "ArquivoServidoresHom=nfeServidoresHom1.ini\r\nTimeOut=10000\r\nValidarEsquema=1\r\n"
           "CaminhoCertificado=" + fiscal::testing::testPki().a1Pfx.string() + "\r\nSenhaCertificado=" +
               fiscal::sealSecret(fiscal::testing::kA1Password) + "\r\n";
  }
  static void scenario(const std::string& json) { std::ofstream(log_->string() + ".cenario") << json; }

  // The desk's emission hook as the desk calls it, the window closed at once.
  void emit() {
    prepare();
    invoices.vchavenfe.clear();
    invoices.vprotocolo.clear();
    session.invoiceWindows.nfeWindow();
  }

  std::vector<std::string> previews;
  std::string situation;
  std::function<void(TfrmExemplo&)> inside;
  inline static fs::path* log_ = nullptr;
  inline static fiscal::testing::TestServer* server_ = nullptr;
};

class NfeAuthorised : public NfeEmissionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NfeAuthorised, LeavesKeyAndProtocolAndPreviewsTheStoredNfe) {
  scenario(std::string("{\"protocolo\": \"") + GetParam() + "\"}");
  emit();
  ASSERT_EQ(invoices.vchavenfe.size(), 44u) << situation;
  EXPECT_EQ(invoices.vprotocolo.size(), 15u);
  EXPECT_EQ(situation.substr(0, 3), GetParam());
  EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (invoices.vchavenfe + "-nfe.xml")));
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_NE(previews[0].find("<nProt>" + invoices.vprotocolo + "</nProt>"), std::string::npos);
  EXPECT_NE(previews[0].find("nfeProc"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Receipt, NfeAuthorised, ::testing::Values("100", "150"));

struct ReceiptCase {
  const char* name;
  const char* scenario;
  bool key;
  bool message;  // a message besides the replies (the reason, or the failure)
};
class NfeReceipt : public NfeEmissionTest, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(NfeReceipt, HandsBackTheKeyOnlyWhenTheStateMayHoldIt) {
  scenario(GetParam().scenario);
  if (GetParam().message) dialogs.expectMessage();
  emit();
  EXPECT_EQ(!invoices.vchavenfe.empty(), GetParam().key) << situation;
  EXPECT_TRUE(invoices.vprotocolo.empty());
  EXPECT_TRUE(previews.empty());
}
INSTANTIATE_TEST_SUITE_P(Answers, NfeReceipt,
                         ::testing::Values(ReceiptCase{"processing", R"({"em_processamento": 9})", true, false},
                                           ReceiptCase{"denied", R"({"protocolo": "302"})", true, true},
                                           ReceiptCase{"dropped", R"({"falha": "queda"})", true, true},
                                           ReceiptCase{"refused", R"({"lote": "225"})", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfeEmissionTest, TheStateUnreachableBeforeSendingHandsBackNothing) {
  writeSettings("https://localhost:9");
  dialogs.expectMessage();
  emit();
  EXPECT_TRUE(invoices.vchavenfe.empty());
  EXPECT_TRUE(invoices.vprotocolo.empty());
}

TEST_F(NfeEmissionTest, TheDeskWritesBackAndTheMenuQueryRecordsALateProtocol) {
  // Authorised after the window closed: the desk keeps the key only.
  scenario(R"({"em_processamento": 9})");
  prepare();
  dialogs.expectMessage(kNoProtocol);
  desk->btnnfeClick();
  const std::string key = text("select first 1 chave from notas where chave is not null");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}}), "");
  EXPECT_EQ(text("select count(*) from notas where chave=:c and cancelada is null", {{"c", key}}), "1");

  // From the menu, the query of that key writes the state's protocol.
  scenario("{}");
  const std::string nota = text("select nota from notas where chave=:c", {{"c", key}});
  inside = [&](TfrmExemplo& w) {
    w.edtIdNota.setText(key);
    w.mmlog1.setText("");
    dialogs.expectOpenFile("");
    dialogs.expectMessage();  // the protocol recorded
    dialogs.expectError();    // no sent NF-e chosen: the recipient XML cannot be built
    w.btnGerarXmlDestinatario.click();
  };
  session.menuWindows.nfe();
  const std::string protocolo = text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}});
  EXPECT_EQ(protocolo.size(), 15u);
}

TEST_F(NfeEmissionTest, StoredFilesExportPrintAndFindTheirInvoice) {
  lumenar::test::ensureGuiApplication();
  scenario("{}");
  emit();
  const std::string key = invoices.vchavenfe;
  ASSERT_EQ(key.size(), 44u) << situation;
  const std::string protocolo = invoices.vprotocolo;
  const fs::path stored = storedXmlFolder(1) / (key + "-nfe.xml");
  ASSERT_TRUE(fs::exists(stored));
  const std::string check = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) +
                            "/PL_009_V4/procNFe_v4.00.xsd' '" + stored.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
  const std::string number = std::to_string(std::stoll(key.substr(25, 9)));
  exec("update notas set chave=:c, protocolo=:p, cancelada=null where codigo=:k",
       {{"c", key}, {"p", protocolo}, {"k", invoices.draftKey}});
  conexao.IB_TVKTAB.commitRetaining();

  nfe::InstalarDanfe(app);
  std::vector<core::CorrectionLetterPrint> letters;
  session.invoiceWindows.printCorrectionLetter = [&](const core::CorrectionLetterPrint& p) { letters.push_back(p); };
  const auto cce = [&](const std::string& cStat) {
    return "<procEventoNFe><evento><infEvento Id=\"ID110110" + key + "12\"><cOrgao>35</cOrgao><chNFe>" + key +
           "</chNFe><nSeqEvento>12</nSeqEvento><detEvento><xCorrecao>Endereco de entrega na Rua Dois</xCorrecao>"
           "</detEvento></infEvento></evento><retEvento><infEvento><cStat>" + cStat +
           "</cStat><nProt>135240000000077</nProt></infEvento></retEvento></procEventoNFe>";
  };
  inside = [&](TfrmExemplo& w) {
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    // The DANFE of the stored NF-e, beside it.
    w.edtIdNota.setText(key);
    w.btnExportarPDF.click();
    // An authorised correction letter goes to the letter print; another does not.
    w.edtIdNota.setText("");
    w.mmXML.setText(cce("135"));
    w.btnVisualizar.click();
    w.mmXML.setText(cce("573"));
    dialogs.expectMessage("A carta de correção não está autorizada: nada foi impresso.");
    w.btnVisualizar.click();
    // A stored file finds its invoice on the desk.
    dialogs.expectOpenFile(stored.string());
    w.btnConsultarNFe.click();
    EXPECT_EQ(w.labelnnfe.caption(), number);
  };
  session.menuWindows.nfe();
  const fs::path pdf = storedXmlFolder(1) / (key + "-nfe.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(lumenar::test::pdfText(pdf).find(protocolo), std::string::npos);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].chave, key);
  EXPECT_EQ(letters[0].nnota, number);
  EXPECT_EQ(letters[0].protocolo, "135240000000077");
  EXPECT_EQ(letters[0].lote, "12");
  EXPECT_EQ(letters[0].correcao, "Endereco de entrega na Rua Dois");
  EXPECT_TRUE(desk->RadioNFe.checked());
  EXPECT_EQ(desk->edpedido.text(), number);
  ASSERT_TRUE(desk->qcontarec.active());
}

// The requests the mock received since the test began.
std::size_t requests(const fs::path& log) {
  std::ifstream in(log);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

TEST_F(NfeEmissionTest, EventsAskBeforeSendingAndShowTheReply) {
  const std::string key = "35240331572604000136550010000001231000048154";
  bool ran = false;
  inside = [&](TfrmExemplo& w) {
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    app.setModalHandler("TfrmEventosNFe", [&](forms::Form& f) {
      auto& e = static_cast<TfrmEventosNFe&>(f);
      e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
      e.edtChaveCancelamento.setText(key);
      e.edtProtocoloAutorizacao.setText("135240000012345");
      e.edtJustificativaCancelamento.setText("Venda desfeita a pedido do cliente");
      e.edtDataHoraCancela.setText("2024-03-15T11:00:00");
      // Without O036 nothing is asked or sent.
      exec("update vendedor set o036='N' where cod=1");
      funcoes->LoadUserByCode(1);
      dialogs.expectMessage(kOpcaoNaoPermitida);
      e.btnCancelarNFe.click();
      exec("update vendedor set o036='S' where cod=1");
      funcoes->LoadUserByCode(1);
      dialogs.expectQuestion("Deseja realmente cancelar a NFe ? 123", forms::DialogResult::No);
      e.btnCancelarNFe.click();
      EXPECT_EQ(requests(*log_), 0u);
      dialogs.expectQuestion("Deseja realmente cancelar a NFe ? 123", forms::DialogResult::Yes);
      e.btnCancelarNFe.click();
      EXPECT_NE(e.mmXmlCancela.text().find("retEnvEvento"), std::string::npos);
      EXPECT_EQ(e.lblSituacaoCancela.caption().substr(0, 3), "128");
      const std::size_t sent = requests(*log_);
      EXPECT_EQ(sent, 1u);

      // A sequence that is not a number sends nothing.
      e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCCe);
      e.edtChaveCCe.setText(key);
      e.edtCorrecaoCCe.setText("Correcao do endereco de entrega do cliente");
      e.edtSequenciaCCe.setText("a");
      dialogs.expectMessage(kSeqInvalida);
      e.edtEnviarCCe.click();
      EXPECT_EQ(requests(*log_), sent);

      // Each character typed starts the obsolete download once; its reply does not.
      e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kDownload);
      dialogs.expectError().expectError().expectError();
      EXPECT_TRUE(e.mmDownloadNFe.userType("abc"));
      EXPECT_EQ(e.mmDownloadNFe.text(), "abc");

      // "Hora" fills only its own page's box.
      e.btnDataHoraCCeClick();
      EXPECT_EQ(e.edtDataHoraCCe.text().size(), 19u);
      EXPECT_EQ(e.edtDataHora.text(), "");
      ran = true;
      f.close();
    });
    w.btnEventos.click();
  };
  session.menuWindows.nfe();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace lumenar::invoices::test
