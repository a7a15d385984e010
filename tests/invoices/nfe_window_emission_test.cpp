// The desk's emission through the NF-e window against the mock SEFAZ: what
// each receipt answer leaves for the desk once the window closes, the stored
// NF-e it previews, and the menu's query that writes a late protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "core/desk_prints.h"
#include "invoices/emission.h"
#include "invoices/formnota.h"
#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_pending.h"
#include "nfe_services/danfe/danfe_componente.h"
#include "nfe_services/nfe.h"
#include "nfe_services/print_handover.h"
#include "platform/base/modulo11.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/listing.h"
#include "tests/invoices/nfe_emission_fixture.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "tests/support/spawn_probe.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::invoices::test {
namespace {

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

// A return to a supplier, from the desk's "Fornecedor" to the state's
// authorisation: the NF-e the state holds and its DANFE name the supplier,
// never the client of the order it came from.
TEST_F(NfeEmissionTest, AReturnToASupplierIsAuthorisedAndPrintedForTheSupplier) {
  lumenar::test::ensureGuiApplication();
  scenario("{}");
  exec("update fornecedor set ibgefor='3304557', numero='30', cep='20040-002' where codigo=8");
  conexao.IB_TVKTAB.commitRetaining();
  returnToSupplier8();
  if (HasFatalFailure()) return;
  invoices.vchavenfe.clear();
  invoices.vprotocolo.clear();
  session.invoiceWindows.nfeWindow();
  const std::string key = invoices.vchavenfe;
  ASSERT_EQ(key.size(), 44u) << situation;
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_NE(previews[0].find("<dest><CNPJ>44555666000100</CNPJ><xNome>Fornecedor Rio</xNome>"), std::string::npos)
      << previews[0];

  nfe::InstalarDanfe(app);
  inside = [&](TfrmExemplo& w) {
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    w.edtIdNota.setText(key);
    w.btnExportarPDF.click();
  };
  session.menuWindows.nfe();
  const fs::path pdf = storedXmlFolder(1) / (key + "-nfe.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  const std::string danfe = lumenar::test::pdfText(pdf);
  for (const char* part : {"Fornecedor Rio", "44.555.666/0001-00", "987654", "RJ"})
    EXPECT_NE(danfe.find(part), std::string::npos) << part << "\n" << danfe;
  EXPECT_EQ(danfe.find("Avila"), std::string::npos) << "the order's client";
}

struct ReceiptCase {
  const char* name;
  const char* scenario;
  bool key;
  int messages;          // besides the replies: the reason, the failure
  const char* protocol;  // "": none; "protocol": the authorisation's; else how it starts
};
class NfeReceipt : public NfeEmissionTest, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(NfeReceipt, HandsBackTheKeyOnlyWhenTheStateMayHoldIt) {
  const ReceiptCase& c = GetParam();
  scenario(c.scenario);
  for (int i = 0; i < c.messages; ++i) dialogs.expectMessage();
  emit();
  EXPECT_EQ(!invoices.vchavenfe.empty(), c.key) << situation;
  if (std::string(c.protocol) == "protocol")
    EXPECT_EQ(invoices.vprotocolo.size(), 15u);
  else
    EXPECT_TRUE(invoices.vprotocolo.starts_with(c.protocol)) << invoices.vprotocolo;
  EXPECT_EQ(invoices.vprotocolo.empty(), std::string(c.protocol).empty());
  EXPECT_EQ(previews.size(), std::string(c.protocol) == "protocol" ? 1u : 0u);
}
// A send that drops after the state read it: the key's own consultation
// finds it authorised and its protocol comes back.
INSTANTIATE_TEST_SUITE_P(Answers, NfeReceipt,
                         ::testing::Values(ReceiptCase{"processing", R"({"em_processamento": 9})", true, 0, ""},
                                           ReceiptCase{"denied", R"({"protocolo": "302"})", true, 1, "DENEGADA 1352"},
                                           ReceiptCase{"dropped", R"({"falha": "queda"})", true, 1, "protocol"},
                                           ReceiptCase{"droppedUnread",
                                                       R"({"falha": "queda", "memorizar": false})", true, 1, ""},
                                           ReceiptCase{"refused", R"({"lote": "225"})", false, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfeEmissionTest, TheStateUnreachableBeforeSendingHandsBackNothing) {
  writeSettings("https://localhost:9");
  dialogs.expectMessage();
  emit();
  EXPECT_TRUE(invoices.vchavenfe.empty());
  EXPECT_TRUE(invoices.vprotocolo.empty());
}

TEST_F(NfeEmissionTest, TheDeskWritesBackAndTheMenuQueryRecordsALateProtocol) {
  const std::string key = lateEmission();
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}}), "");
  EXPECT_EQ(text("select count(*) from notas where chave=:c and cancelada is null", {{"c", key}}), "1");

  // From the menu, the query of that key writes the state's protocol; the
  // NF-e this workstation sent is stored by the query itself, nothing to build.
  scenario("{}");
  const fs::path stored = storedXmlFolder(1) / (key + "-nfe.xml");
  inside = [&](TfrmExemplo& w) {
    w.edtIdNota.setText(key);
    w.mmlog1.setText("");
    dialogs.expectOpenFile("");
    dialogs.expectMessage();  // the protocol recorded
    dialogs.expectMessage("XML da NF-e autorizada gravado em " + stored.string() + ".");
    w.btnGerarXmlDestinatario.click();
  };
  session.menuWindows.nfe();
  dialogs.verifyAllConsumed();
  const std::string protocolo = text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}});
  EXPECT_EQ(protocolo.size(), 15u);
  EXPECT_TRUE(fs::exists(stored));
}

TEST_F(NfeEmissionTest, TheRegistersConsultarWritesALateProtocolUnderTheInvoicesOwnCompany) {
  const std::string key = lateEmission();
  ASSERT_TRUE(validAccessKey(key));
  // The clerk works in company 2 now; the invoice is company 1's.
  session.state.loginCompanyCode = 2;
  TFormnota& reg = app.createForm<TFormnota>(session);
  reg.show();
  reg.cbempresa.setKeyValue(db::Value{std::int64_t{1}});
  reg.ednota.setText(text("select nota from notas where chave=:c", {{"c", key}}));
  ASSERT_TRUE(reg.BitBtn15.userClick());
  ASSERT_EQ(reg.qnotas.recordCount(), 1);
  dialogs.expectMessage();
  reg.BitBtn1Click();
  dialogs.verifyAllConsumed();
  const std::string said = dialogs.shown().back().text;
  EXPECT_NE(said.find("autorizada"), std::string::npos) << said;
  const std::string protocolo = text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}});
  EXPECT_EQ(protocolo.size(), 15u);
  EXPECT_EQ(reg.framenota.activePageIndex(), TFormnota::kEditar);
  EXPECT_EQ(reg.nota.fieldByName("PROTOCOLO").asString(), protocolo) << "the header shows it";
  // Asked again, an answered invoice asks nothing.
  reg.BitBtn1Click();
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
  // The desk searched the invoice's titles and searches orders again.
  ASSERT_TRUE(desk->qcontarec.active());
  EXPECT_TRUE(desk->radioPed.checked());
  EXPECT_EQ(desk->edpedido.text(), "");
}

// The events window opens on the chosen invoice: its key, protocol, state
// code and batch in the boxes, the letter's sequence after the last one kept.
TEST_F(NfeEmissionTest, TheEventsWindowOpensOnTheChosenInvoice) {
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string key = text("select chave from notas where cancelada is null");
  const std::string protocol = text("select protocolo from notas where cancelada is null");
  ASSERT_EQ(protocol.size(), 15u);
  std::ofstream(storedXmlFolder(1) / (key + "-cce.xml"), std::ios::binary)
      << "<procEventoNFe><evento><infEvento><nSeqEvento>2</nSeqEvento></infEvento></evento></procEventoNFe>";
  bool seen = false;
  app.setModalHandler("TfrmEventosNFe", [&](forms::Form& f) {
    auto& e = static_cast<TfrmEventosNFe&>(f);
    EXPECT_EQ(e.edtChaveCancelamento.text(), key);
    EXPECT_EQ(e.edtProtocoloAutorizacao.text(), protocol);
    EXPECT_EQ(e.edtChaveCCe.text(), key);
    EXPECT_EQ(e.edtCOrgao.text(), key.substr(0, 2));
    EXPECT_EQ(e.edtIdCCe.text(), "1");
    EXPECT_EQ(e.edtSequenciaCCe.text(), "3");
    // A key typed by hand brings the state's code its first two digits name
    // when "Cód. UF" is empty or holds the one the last key gave; a code the
    // user typed stays.
    const auto inState = [&](const char* uf) {
      const std::string body = uf + key.substr(2, 41);
      return body + nfe::CalcularDigitoModulo11(body, 9, false);
    };
    struct Typed {
      const char* before;  // nullptr: as the last key left it
      std::string key;
      const char* after;
    } const typed[] = {{"", inState("31"), "31"}, {nullptr, inState("41"), "41"}, {"35", inState("31"), "35"}};
    e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCCe);
    for (const Typed& t : typed) {
      SCOPED_TRACE(t.key);
      if (t.before) ASSERT_TRUE(e.edtCOrgao.userSetText(t.before));
      ASSERT_TRUE(e.edtChaveCCe.userSetText(t.key));
      EXPECT_EQ(e.edtCOrgao.text(), t.after);
    }
    seen = true;
    f.close();
  });
  inside = [&](TfrmExemplo& w) {
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    w.edtIdNota.setText(key);
    w.btnEventos.click();
  };
  session.menuWindows.nfe();
  EXPECT_TRUE(seen);
}

// "Hora" of the events window: the moment on the clock of the offset chosen
// beside it, whatever the workstation's own zone.
TEST(EventClock, HoraIsTheMomentOnTheChosenOffsetsClock) {
  const std::string zone = std::getenv("TZ") ? std::getenv("TZ") : "";
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  for (const auto& [fuso, hours] : {std::pair{"-02:00", -2}, std::pair{"-03:00", -3}, std::pair{"-04:00", -4}}) {
    // The program's clock, not time(): that one reads a coarser clock, a
    // tick behind at a second's turn.
    const auto clock = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const std::time_t before = clock();
    const std::string shown = TfrmEventosNFe::dataHoraAtual(fuso);
    std::vector<std::string> accepted;
    for (std::time_t t = before, after = clock(); t <= after; ++t) {
      const std::time_t wall = t + hours * 3600;
      std::tm tm{};
      gmtime_r(&wall, &tm);
      char text[32];
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
      accepted.push_back(text);
    }
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), shown), accepted.end()) << fuso << " " << shown;
  }
  zone.empty() ? ::unsetenv("TZ") : ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

// The requests the mock received since the test began.
std::size_t requests(const fs::path& log) {
  std::ifstream in(log);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// A generation the program refuses sends nothing: the number goes back to
// the draft at once, not held as if the state might have it.
TEST_F(NfeEmissionTest, ARefusedGenerationGivesTheNumberBackAtOnce) {
  prepare();
  exec("update itenspedido set cofinscod='' where pedido=500");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage().expectMessage(kNoNfe);
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_NE(dialogs.shown().front().text.find("COFINS"), std::string::npos) << dialogs.shown().front().text;
  EXPECT_EQ(text("select cancelada from notas where nota=1"), "X");
  EXPECT_EQ(count("select count(*) from notas where cancelada is null"), 0);
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and chavenfe is not null"), 0);
  EXPECT_EQ(requests(*log_), 0u) << "nothing was sent";
  inside = [&](TfrmExemplo& w) { EXPECT_EQ(w.lbPendentes.items().count(), 0) << "no number held"; };
  session.menuWindows.nfe();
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
      // Any user is asked before the event goes; No sends nothing.
      exec("update vendedor set o036='N' where cod=1");
      funcoes->LoadUserByCode(1);
      dialogs.expectQuestion("Deseja realmente cancelar a NFe ? 123", forms::DialogResult::No);
      e.btnCancelarNFe.click();
      EXPECT_EQ(requests(*log_), 0u);
      dialogs.expectQuestion("Deseja realmente cancelar a NFe ? 123", forms::DialogResult::Yes);
      // The event's own answer, not the lot's 128; no invoice holds the key:
      // its number is the state's, recorded as cancelled.
      dialogs.expectMessage("Cancelamento: 135 - Evento registrado e vinculado a NF-e");
      dialogs.expectMessage();
      e.btnCancelarNFe.click();
      EXPECT_TRUE(dialogs.shown().back().text.starts_with(
          "Nenhuma nota do banco de dados tem a chave " + key +
          " (cancelamento 135 - Evento registrado e vinculado a NF-e): o número 123 da empresa 1 - Loja Centro ficou "
          "registrado como da SEFAZ e nenhuma nota o usará."))
          << dialogs.shown().back().text;
      EXPECT_EQ(text("select protocolo || ' ' || cstat from nfenumeros where chave=:c", {{"c", key}}),
                "135240000012345 135");
      EXPECT_NE(e.mmXmlCancela.text().find("retEnvEvento"), std::string::npos);
      EXPECT_EQ(e.lblSituacaoCancela.caption(), "135 - Evento registrado e vinculado a NF-e");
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

TEST_F(NfeEmissionTest, ARegisteredCancellationCancelsTheInvoiceAndARepeatedLetterShowsItsOwnRefusal) {
  scenario("{}");
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string key = text("select chave from notas where cancelada is null");
  ASSERT_TRUE(validAccessKey(key)) << situation;
  const std::string protocolo = text("select protocolo from notas where chave=:c", {{"c", key}});
  const std::string nota = text("select nota from notas where chave=:c", {{"c", key}});
  ASSERT_EQ(text("select count(*) from itenspedido where nota=:n and empresa=1", {{"n", nota}}), "2");
  bool ran = false;
  inside = [&](TfrmExemplo& w) {
    app.setModalHandler("TfrmEventosNFe", [&](forms::Form& f) {
      auto& e = static_cast<TfrmEventosNFe&>(f);
      // The same correction letter twice: the second is the state's 573 with its text.
      e.edtChaveCCe.setText(key);
      e.edtCorrecaoCCe.setText("Correcao do endereco de entrega do cliente");
      e.edtSequenciaCCe.setText("1");
      e.edtCOrgao.setText("35");
      e.edtIdCCe.setText("1");
      e.cbbFusoCCe.setText("-03:00");
      e.edtDataHoraCCe.setText("2024-03-15T11:00:00");
      dialogs.expectMessage("Carta de correção: 135 - Evento registrado e vinculado a NF-e");
      e.edtEnviarCCe.click();
      EXPECT_EQ(e.edtSequenciaCCe.text(), "2") << "the next letter follows the registered one";
      e.edtSequenciaCCe.setText("1");
      dialogs.expectMessage("Carta de correção: 573 - Rejeicao: Duplicidade de Evento");
      e.edtEnviarCCe.click();
      EXPECT_EQ(e.lblSituacaoCCe.caption(), "573 - Rejeicao: Duplicidade de Evento");
      EXPECT_EQ(e.edtSequenciaCCe.text(), "2");
      // The cancellation registered: the invoice register shows it cancelled at once.
      e.edtChaveCancelamento.setText(key);
      e.edtProtocoloAutorizacao.setText(protocolo);
      cancelRegistered(e, "2024-03-15T11:05:00", nota);
      ran = true;
      f.close();
    });
    w.btnEventos.click();
  };
  session.menuWindows.nfe();
  dialogs.verifyAllConsumed();
  EXPECT_TRUE(ran);
  EXPECT_EQ(text("select cancelada from notas where chave=:c", {{"c", key}}), "S");
  EXPECT_EQ(text("select count(*) from itenspedido where nota=:n and empresa=1", {{"n", nota}}), "0")
      << "the order's lines are free for another invoice";
  EXPECT_EQ(text("select count(*) from contarec where chavenfe=:c", {{"c", key}}), "0") << "nor its receivables' key";
  EXPECT_EQ(text("select protocolo from notas where chave=:c", {{"c", key}}), protocolo);
}

// The year and month of a key made today, "yymm".
std::string yymm(Date d) { return toIso(d).substr(2, 2) + toIso(d).substr(5, 2); }

// The subject of the certificate a signed evento carries, read by openssl.
std::string signerOf(const std::string& evento) {
  const std::size_t at = evento.find("<X509Certificate>"), end = evento.find("</X509Certificate>");
  if (at == std::string::npos || end == std::string::npos) return "(no certificate)";
  const std::string b64 = evento.substr(at + 17, end - at - 17);
  const fs::path pem = fiscal::testing::scratchFolder("signer") / "cert.pem";
  {
    std::ofstream out(pem, std::ios::binary);
    out << "-----BEGIN CERTIFICATE-----\n";
    for (std::size_t i = 0; i < b64.size(); i += 64) out << b64.substr(i, 64) << "\n";
    out << "-----END CERTIFICATE-----\n";
  }
  const std::string cmd = "openssl x509 -noout -subject -in '" + pem.string() + "'";
  std::string subject;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) subject += buf;
    ::pclose(p);
  }
  return subject;
}

// xmlsec1 --verify of one evento, trusting the test authority that issued
// both companies' A1.
bool signatureHolds(const std::string& evento) {
  const fs::path file = fiscal::testing::scratchFolder("evento-assinatura") / "evento.xml";
  std::ofstream(file, std::ios::binary) << evento;
  const std::string cmd = "xmlsec1 --verify --id-attr:Id http://www.portalfiscal.inf.br/nfe:infEvento --trusted-pem " +
                          fiscal::testing::testPki().caPem.string() + " '" + file.string() + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// CC-e and cancellation are the issuer's events (MOC: the author's CNPJ must
// be the key's issuer, rejection 574). Logged in on company 1 with company
// 2's key in "ID da Nota", each is made with company 2's settings: it
// carries company 2's CNPJ, is signed by company 2's A1 (xmlsec1 against the
// certificate it carries, which is company 2's), is filed under company 2's
// folder and cancels company 2's invoice. A key of a company this
// workstation has no settings for is refused, naming both companies.
TEST_F(NfeEmissionTest, EventsAreMadeByTheCompanyTheKeyNames) {
  scenario("{}");
  const std::string cnpj2 = "11222333000181";
  exec("update empresa set cnpj='11.222.333/0001-81', orgao='3509502', serie='1' where codigo=2");
  companySettings(2, cnpj2, fiscal::testing::a1PfxFor("LOJA FILIAL LTDA:" + cnpj2).string());
  std::string key = "35" + yymm(today()) + cnpj2 + "55001000000017131415926";
  key += nfe::CalcularDigitoModulo11(key, 9, false);
  ASSERT_TRUE(validAccessKey(key));
  exec("insert into notas (empresa, nota, chave, protocolo, emissao, cliente, saientr) values (2, 17, :c, "
       "'135240000000017', current_date, 10, 'S')",
       {{"c", key}});
  exec("insert into notas (empresa, nota, chave, protocolo, emissao, cliente, saientr) values (1, 17, :c, "
       "'135240000000018', current_date, 10, 'S')",
       {{"c", key.substr(0, 6) + "31572604000136" + key.substr(20)}});
  conexao.IB_TVKTAB.commitRetaining();
  ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
    typeLetter(e);
    EXPECT_EQ(e.edtChaveCCe.text(), key);
    EXPECT_EQ(e.edtSequenciaCCe.text(), "1");
    // Two letters in a row: the second takes the next sequence by itself.
    for (const char* next : {"2", "3"}) {
      dialogs.expectMessage("Carta de correção: 135 - Evento registrado e vinculado a NF-e");
      e.edtEnviarCCe.click();
      EXPECT_EQ(e.edtSequenciaCCe.text(), next);
    }
    e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
    cancelRegistered(e, "2026-12-14T11:05:00", "17");
  }));
  dialogs.verifyAllConsumed();
  const std::vector<std::string> sent = received("<envEvento");
  ASSERT_EQ(sent.size(), 3u);
  for (const std::string& body : sent) {
    const std::size_t at = body.find("<evento "), end = body.find("</evento>");
    ASSERT_NE(at, std::string::npos);
    const std::string evento = body.substr(at, end + 9 - at);
    EXPECT_NE(evento.find("<CNPJ>" + cnpj2 + "</CNPJ>"), std::string::npos) << evento;
    EXPECT_NE(evento.find("<chNFe>" + key + "</chNFe>"), std::string::npos);
    EXPECT_TRUE(signatureHolds(evento));
    EXPECT_NE(signerOf(evento).find("LOJA FILIAL LTDA:" + cnpj2), std::string::npos) << signerOf(evento);
  }
  EXPECT_EQ(text("select cancelada from notas where empresa=2 and nota=17"), "S");
  EXPECT_EQ(text("select coalesce(cancelada,'') from notas where empresa=1 and nota=17"), "") << "company 1's 17 stays";
  // Filed under company 2: nothing of the key in company 1's folders.
  std::error_code ec;
  std::vector<std::string> filed;
  for (const auto& e : fs::recursive_directory_iterator(dataRoot(), ec)) {
    if (!e.path().filename().string().starts_with(key)) continue;
    filed.push_back(e.path().parent_path().filename().string());
    EXPECT_EQ(filed.back().find("Emp1"), std::string::npos) << e.path();
  }
  EXPECT_NE(std::find(filed.begin(), filed.end(), "Emp2"), filed.end()) << "the registered events under company 2";

  // Company 2 not configured on this workstation: refused, naming both.
  fs::remove(programDir() / "nfeconfig2.ini");
  ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
    typeLetter(e);
    dialogs.expectMessage("A chave " + key +
                          " é da empresa 2 - Loja Filial, que não está configurada nesta "
                          "estação (falta o arquivo nfeconfig2.ini); esta janela está na empresa 1 - Loja Centro. "
                          "O evento não foi enviado.");
    e.edtEnviarCCe.click();
  }));
  dialogs.verifyAllConsumed();
  EXPECT_EQ(received("<envEvento").size(), 3u) << "nothing sent";
}

// A correction letter prints as its key's company, as it was sent: company
// 2 sells to client 10 (CPF 123.456.789-09) and its NF-e is authorised;
// logged in on company 1, its letter is sent, then "Exportar PDF" of it
// shows that CPF in "CNPJ / CPF DO DESTINATÁRIO" (the text pdftotext reads),
// the corrected NF-e found in company 2's folder.
TEST_F(NfeEmissionTest, TheLetterOfAnotherCompanysKeyPrintsItsRecipient) {
  scenario("{}");
  const std::string cnpj2 = "11222333000181";
  exec(
      "update empresa set orgao='3509502', serie='2', nnf2=0, regimetrib='3', destacaicms='S', versaolnfe='4.00', "
      "versaoenfe='Lumenar 1.0', fonecontador='-03:00', cnpj='11.222.333/0001-81', ie='708139245056', logra='Rua', "
      "endereco='Dom Pedro II', numero='400', bairro='Centro', cidade='Campinas', cep='13270-050', "
      "fone='(19) 3232-2000', pis=1.65, cofins=7.6, empipi='S', icmsaproveita=1.25 where codigo=2");
  exec("update contarec set empresa=2 where pedido=500");
  exec("update itenspedido set empresa=2 where pedido=500");
  conexao.IB_TVKTAB.commitRetaining();
  companySettings(2, cnpj2, fiscal::testing::a1PfxFor("LOJA FILIAL LTDA:" + cnpj2).string());
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string key = text("select chave from notas where empresa=2 and char_length(protocolo)=15");
  ASSERT_TRUE(validAccessKey(key)) << situation;
  ASSERT_EQ(key.substr(6, 14), cnpj2);
  ASSERT_TRUE(fs::exists(storedXmlFolder(2) / (key + "-nfe.xml")));

  lumenar::test::ensureGuiApplication();
  nfe::InstalarDanfe(app);
  const fs::path pdf = storedXmlFolder(1) / "carta-da-empresa-2.pdf";
  fs::remove(pdf);
  ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
    typeLetter(e);
    dialogs.expectMessage("Carta de correção: 135 - Evento registrado e vinculado a NF-e");
    e.edtEnviarCCe.click();
    dialogs.expectSaveFile(pdf.string());
    e.btnExportarCCe.click();
  }));
  dialogs.verifyAllConsumed();
  ASSERT_TRUE(fs::exists(pdf));
  const std::string printed = lumenar::test::pdfText(pdf);
  EXPECT_NE(printed.find("CNPJ / CPF DO DESTINATÁRIO"), std::string::npos) << printed;
  EXPECT_TRUE(printed.find("123.456.789-09") != std::string::npos || printed.find("12345678909") != std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Correcao do endereco de entrega do cliente"), std::string::npos) << printed;
}

// The window as the desk's emission opens it, without running the emission.
class NfeFolderTest : public NfeEmissionTest {
 protected:
  // Previews are kept; an export leaves a file where the DANFE was asked to go.
  void SetUp() override {
    NfeEmissionTest::SetUp();
    nfe::DefinirDanfePadrao([this](nfe::TqelNFeDanfe& d) {
      d.Visualizar = [this](const std::string& xml, const std::string&) { previews.push_back(xml); };
      d.Exportar = [](const std::string&, const std::string& params) {
        const std::size_t at = params.find("SalvarComo=") + 11;
        std::ofstream(params.substr(at, params.find_first_of("\r\n", at) - at), std::ios::binary) << "%PDF-1.4";
      };
    });
  }
  std::unique_ptr<TfrmExemplo> window() {
    prepare();
    invoices.vchavenfe.clear();
    invoices.vprotocolo.clear();
    auto w = forms::newForm<TfrmExemplo>(session, invoices, *desk, TfrmExemplo::Road::Desk);
    w->nfe->Esperar = [](std::chrono::milliseconds) {};
    return w;
  }
  static std::string yyyymm(int back) {
    const Date d = today();
    int y = static_cast<int>(d.year()), m = static_cast<int>(static_cast<unsigned>(d.month())) - back;
    if (m < 1) m += 12, --y;
    return std::to_string(y * 100 + m);
  }
  static fs::path results(int back) { return mapPath("C:\\Nfe1\\enviado\\Autorizados\\" + yyyymm(back) + "\\"); }
  static std::string slurp(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What the outside program leaves: the signed NF-e with the state's protNFe.
  static std::string procNFe(const std::string& nfeXml, const std::string& key, const std::string& cStat) {
    const std::size_t at = nfeXml.find("<NFe");
    const std::string prot = cStat == "100" ? "<nProt>135260000001234</nProt>" : "";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"4.00\">" + nfeXml.substr(at) + "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFE</verAplic><chNFe>" + key + "</chNFe><dhRecbto>2026-12-13T14:05:09-03:00</dhRecbto>" +
           prot + "<cStat>" + cStat + "</cStat><xMotivo>Situacao " + cStat + "</xMotivo></infProt></protNFe>"
           "</nfeProc>";
  }
  // The outside program's answer to the window's request: the signed NF-e
  // with the state's protNFe, in the result folder of `back` months ago.
  std::string leaveResult(TfrmExemplo& w, const std::string& key, const std::string& cStat, int back) {
    std::string signedXml;
    w.nfe->AssinarNota(slurp(mapPath("C:\\Nfe1\\envio\\") / (key + "-nfe.xml")), signedXml);
    const std::string proc = procNFe(signedXml, key, cStat);
    if (back < 0) return proc;
    fs::create_directories(results(back));
    std::ofstream(results(back) / (key + "-procNFe.xml"), std::ios::binary) << proc;
    return proc;
  }
};

struct OneClickCase {
  const char* name;
  const char* scenario;
  bool authorised;
};
class NfeOneClick : public NfeFolderTest, public ::testing::WithParamInterface<OneClickCase> {};

TEST_P(NfeOneClick, GerarNfePreviewsOnlyAnAuthorisationElseTellsToCheck) {
  scenario(GetParam().scenario);
  auto w = window();
  if (!GetParam().authorised) dialogs.expectMessage().expectMessage(kErroGerarNfe);
  w->finalizanfe.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(previews.size(), GetParam().authorised ? 1u : 0u);
  EXPECT_EQ(invoices.vprotocolo.empty(), !GetParam().authorised);
  EXPECT_EQ(invoices.vchavenfe.empty(), !GetParam().authorised);
}
INSTANTIATE_TEST_SUITE_P(Replies, NfeOneClick,
                         ::testing::Values(OneClickCase{"authorised", "{}", true},
                                           OneClickCase{"refused", R"({"lote": "225"})", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfeFolderTest, GerarUniNFeWritesOneWholeRequestAndWaitsForThePickUp) {
  auto w = window();
  w->btngernfe.click();
  const std::string key = w->edtIdNota.text();
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(invoices.vchavenfe, key);  // the outside program may send it
  const fs::path envio = mapPath("C:\\Nfe1\\envio\\");
  const std::string bytes = slurp(envio / (key + "-nfe.xml"));
  const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                           "<infNFe";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_TRUE(bytes.ends_with("</NFe>\r\n"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(envio)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left
  // Signed as the outside program signs it, the request is a valid NF-e.
  std::string signedXml;
  w->nfe->AssinarNota(bytes, signedXml);
  const fs::path check = envio.parent_path().parent_path() / "signed.xml";
  std::ofstream(check, std::ios::binary) << signedXml;
  const std::string xsd = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) + "/PL_009_V4/nfe_v4.00.xsd' '" +
                          check.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(xsd.c_str()), 0);

  // One outstanding request: the button waits for "Visualizar UniNFe".
  EXPECT_FALSE(w->btngernfe.enabled());
  dialogs.expectMessage(kXmlNaoRecebido);
  w->Button3.click();
  EXPECT_TRUE(w->btngernfe.enabled());

  // The number already out under another key: a new request is refused and
  // the desk keeps the key the state may hold.
  std::string other = key.substr(0, 35) + "99999999";
  int sum = 0;
  for (int i = 42, weight = 2; i >= 0; --i, weight = weight == 9 ? 2 : weight + 1) sum += (other[i] - '0') * weight;
  other += std::to_string(sum % 11 < 2 ? 0 : 11 - sum % 11);
  fs::remove(envio / (key + "-nfe.xml"));  // the outside program took it
  const std::string refused = "A NF-e " + std::to_string(std::stoll(key.substr(25, 9))) +
                              " série 1 já foi enviada com a chave " + other +
                              ": consulte essa chave antes de enviar outra.";
  // Kept authorised ("-nfe.xml") or denied ("-den.xml"): either holds the number.
  for (const char* kept : {"-nfe.xml", "-den.xml"}) {
    SCOPED_TRACE(kept);
    for (const char* gone : {"-nfe.xml", "-den.xml"}) fs::remove(storedXmlFolder(1) / (other + gone));
    std::ofstream(storedXmlFolder(1) / (other + kept), std::ios::binary) << "<nfeProc/>";
    invoices.vchavenfe.clear();
    dialogs.expectMessage(refused);
    w->btngernfe.click();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(invoices.vchavenfe, other);
    EXPECT_TRUE(w->btngernfe.enabled());
  }
}

struct PickUpCase {
  const char* name;
  int monthsBack;   // -1: no result
  const char* cStat;
  const char* message;  // nullptr: none
  bool picked;
};
class NfePickUp : public NfeFolderTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(NfePickUp, VisualizarUniNFeTakesOnlyTheStatesAuthorisation) {
  const PickUpCase& c = GetParam();
  auto w = window();
  w->btngernfe.click();
  const std::string key = w->edtIdNota.text();
  ASSERT_EQ(key.size(), 44u);
  const std::string proc = leaveResult(*w, key, c.cStat, c.monthsBack);
  if (c.message) dialogs.expectMessage(std::string(c.message) == "rejected"
                                           ? "O arquivo " + key + "-procNFe.xml não é uma NF-e autorizada."
                                           : std::string(c.message));
  w->Button3.click();
  dialogs.verifyAllConsumed();
  const fs::path stored = storedXmlFolder(1) / (key + "-nfe.xml");
  EXPECT_EQ(fs::exists(stored), c.picked);
  EXPECT_EQ(fs::exists(storedXmlFolder(1) / (key + "-nfe.pdf")), c.picked);
  EXPECT_EQ(previews.size(), c.picked ? 1u : 0u);
  EXPECT_EQ(invoices.vprotocolo, c.picked ? "135260000001234" : "");
  if (!c.picked) return;
  EXPECT_EQ(slurp(stored), proc);
  // A second pick-up keeps the first copy, previews and exports again.
  std::ofstream(stored, std::ios::binary | std::ios::app) << "<!-- primeira -->";
  w->Button3.click();
  EXPECT_NE(slurp(stored).find("primeira"), std::string::npos);
  EXPECT_EQ(previews.size(), 2u);
}
INSTANTIATE_TEST_SUITE_P(
    Results, NfePickUp,
    ::testing::Values(PickUpCase{"thisMonth", 0, "100", nullptr, true},
                      PickUpCase{"lastMonth", 1, "100", nullptr, true},
                      PickUpCase{"missing", -1, "100", kXmlNaoRecebido, false},
                      PickUpCase{"rejected", 0, "539", "rejected", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackupCase {
  const char* name;
  const char* o018;
  const char* pos03;
  bool backup;
  bool message;
};
class NfeBackup : public NfeFolderTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(NfeBackup, ChosenClientTypesGetABackupOfTheAuthorisedNfe) {
  const BackupCase& c = GetParam();
  exec("update clientes set tipo=3");
  exec("update configura set o018=:o, pos01='3', pos02='4', pos03=:p",
       {{"o", std::string(c.o018)}, {"p", std::string(c.pos03)}});
  login->config.reopen();
  auto w = window();
  w->btngernfe.click();
  const std::string key = w->edtIdNota.text();
  ASSERT_EQ(key.size(), 44u);
  const std::string proc = leaveResult(*w, key, "100", 0);
  if (c.message) dialogs.expectMessage(kTipoClienteIndefinido);
  w->Button3.click();
  dialogs.verifyAllConsumed();
  // Copy, preview and PDF come first in every case.
  EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (key + "-nfe.pdf")));
  EXPECT_EQ(previews.size(), 1u);
  const fs::path backup = mapPath("C:\\bkXML\\Emp1\\");
  EXPECT_EQ(fs::exists(backup / (key + "-nfe.xml")), c.backup);
  EXPECT_EQ(fs::exists(backup / (key + "-nfe.pdf")), c.backup);
  if (c.backup) {
    EXPECT_EQ(slurp(backup / (key + "-nfe.xml")), proc);
  }
}
INSTANTIATE_TEST_SUITE_P(Switches, NfeBackup,
                         ::testing::Values(BackupCase{"typeChosen", "S", "5", true, false},
                                           BackupCase{"typeMissing", "S", "", false, true},
                                           BackupCase{"typeNotANumber", "S", "x", false, true},
                                           BackupCase{"switchOff", "N", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An authorised NF-e picked up from the outside program, as the folder
// events start from.
class NfeFolderEventTest : public NfeFolderTest {
 protected:
  std::unique_ptr<TfrmExemplo> w;
  std::string key;
  fs::path stored;
  void SetUp() override {
    NfeFolderTest::SetUp();
    w = window();
    w->btngernfe.click();
    key = w->edtIdNota.text();
    ASSERT_EQ(key.size(), 44u);
    leaveResult(*w, key, "100", 0);
    w->Button3.click();
    stored = storedXmlFolder(1) / (key + "-nfe.xml");
    ASSERT_TRUE(fs::exists(stored));
  }
  void TearDown() override {
    w.reset();
    NfeFolderTest::TearDown();
  }
  // The outside program's processed event.
  void result(const std::string& name, const std::string& tpEvento, int seq, const std::string& cStat) {
    std::ofstream(results(0) / (key + name), std::ios::binary)
        << "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento/><retEvento "
           "versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>35</cOrgao><cStat>" + cStat + "</cStat><xMotivo>x"
           "</xMotivo><chNFe>" + key + "</chNFe><tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>" +
               std::to_string(seq) + "</nSeqEvento><nProt>135260000009999</nProt></infEvento></retEvento>"
           "</procEventoNFe>";
  }
  std::size_t requestsWritten() {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(mapPath("C:\\Nfe1\\envio\\")))
      n += e.path().filename().string().find("-env-") != std::string::npos;
    return n;
  }
};

TEST_F(NfeFolderEventTest, CancellationWritesTheRequestAndKeepsOnlyARegisteredResult) {
  const std::string number = std::to_string(std::stoll(key.substr(25, 9)));
  // A user without the right of operation control cancels as any other.
  exec("update vendedor set o036='N' where cod=1");
  funcoes->LoadUserByCode(1);
  // The default, then 14 characters, are no reason; No writes nothing.
  for (const char* motivo : {"Escreva aqui o motivo com no minimo 15 digitos", "Venda desfeita"}) {
    dialogs.expectOpenFile(stored.string()).expectInput("1").expectInput(motivo);
    dialogs.expectMessage("Informe um Motivo mais consistente");
    w->BitBtn2.click();
  }
  dialogs.expectOpenFile("").expectInput("1").expectInput("Venda desfeita.");
  dialogs.expectQuestion("Deseja realmente cancelar a NFe ? " + number, forms::DialogResult::No);
  dialogs.expectMessage("NFe não será cancelada");
  w->BitBtn2.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(requestsWritten(), 0u);

  // Yes, no result yet: four looks, then the failure.
  dialogs.expectOpenFile("").expectInput("1").expectInput("  Devolução total da mercadoria ");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes).expectMessage("NFe foi enviada para cancelamento.");
  for (int i = 0; i < 4; ++i) dialogs.expectMessage("Aguardando confirmação do cancelamento (" + std::to_string(i) + ")");
  dialogs.expectMessage("NFe não foi cancelada, verifique o motivo na pasta retorno");
  w->BitBtn2.click();
  dialogs.verifyAllConsumed();
  const std::string request = slurp(mapPath("C:\\Nfe1\\envio\\") / (key + "-env-canc.xml"));
  const std::size_t dh = request.find("<dhEvento>") + 10;
  const std::string dhEvento = request.substr(dh, 25);
  EXPECT_TRUE(dhEvento.ends_with("-03:00")) << dhEvento;
  const std::string golden =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<envEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
      "<idLote>" + key.substr(25, 9) + "</idLote>\r\n<evento versao=\"1.00\">\r\n"
      "<infEvento Id=\"ID110111" + key + "01\">\r\n<cOrgao>35</cOrgao>\r\n<tpAmb>2</tpAmb>\r\n"
      "<CNPJ>31572604000136</CNPJ>\r\n<chNFe>" + key + "</chNFe>\r\n<dhEvento>" + dhEvento + "</dhEvento>\r\n"
      "<tpEvento>110111</tpEvento>\r\n<nSeqEvento>1</nSeqEvento>\r\n<verEvento>1.00</verEvento>\r\n"
      "<detEvento versao=\"1.00\">\r\n<descEvento>Cancelamento</descEvento>\r\n<nProt>135260000001234</nProt>\r\n"
      "<xJust>Devolucao total da mercadoria</xJust>\r\n</detEvento>\r\n</infEvento>\r\n</evento>\r\n"
      "</envEvento>\r\n";
  EXPECT_EQ(request, golden);

  // A registered result: success, its kept copy, and the invoice cancelled
  // in the register; a rejection of sequence 2: no copy.
  exec("update notas set chave=:c, protocolo='135260000001234', cancelada=null where codigo=:k",
       {{"c", key}, {"k", invoices.draftKey}});
  conexao.IB_TVKTAB.commitRetaining();
  result("_110111_01-procEventoNFe.xml", "110111", 1, "135");
  dialogs.expectOpenFile("").expectInput("1").expectInput("Devolucao total da mercadoria");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes).expectMessage().expectMessage("NFe cancelada com sucesso");
  dialogs.expectMessage("A nota " + number + " foi cancelada no arquivo de notas.");
  w->BitBtn2.click();
  EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (key + "_110111_01-procEventoNFe.xml")));
  EXPECT_EQ(text("select cancelada from notas where codigo=:k", {{"k", invoices.draftKey}}), "S");
  result("_110111_02-procEventoNFe.xml", "110111", 2, "573");
  dialogs.expectOpenFile("").expectInput("2").expectInput("Devolucao total da mercadoria");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes).expectMessage();
  dialogs.expectMessage("NFe não foi cancelada, verifique o motivo na pasta retorno");
  w->BitBtn2.click();
  dialogs.verifyAllConsumed();
  EXPECT_FALSE(fs::exists(storedXmlFolder(1) / (key + "_110111_02-procEventoNFe.xml")));

  // A chosen XML that is no authorisation is refused.
  const fs::path bare = storedXmlFolder(1) / "bare.xml";
  std::ofstream(bare, std::ios::binary) << "<NFe><infNFe Id=\"NFe" + key + "\"/></NFe>";
  dialogs.expectOpenFile(bare.string()).expectMessage("O XML informado não é uma NF-e autorizada.");
  w->BitBtn2.click();
}

TEST_F(NfeFolderEventTest, CorrectionLetterFindsEitherNameAndPrintsTheRegisteredLetter) {
  std::vector<core::CorrectionLetterPrint> letters;
  session.invoiceWindows.printCorrectionLetter = [&](const core::CorrectionLetterPrint& p) { letters.push_back(p); };
  // The invoice of the authorised NF-e: issued, with its key and protocol.
  exec("update notas set chave=:c, protocolo='135260000001234', cancelada=null where codigo=:k",
       {{"c", key}, {"k", invoices.draftKey}});
  result("_110110_02-procEventoNFe.xml", "110110", 2, "135");
  dialogs.expectOpenFile(stored.string()).expectInput("2").expectInput("Endereco de entrega na Rua Dois, 20");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes).expectMessage("NFe foi enviada para correção.");
  dialogs.expectMessage("NFe corrigida com sucesso");
  w->Button1.click();
  dialogs.verifyAllConsumed();
  const std::string request = slurp(mapPath("C:\\Nfe1\\envio\\") / (key + "-env-cce.xml"));
  EXPECT_NE(request.find("<infEvento Id=\"ID110110" + key + "02\">"), std::string::npos);
  EXPECT_NE(request.find("<xCorrecao>Endereco de entrega na Rua Dois, 20</xCorrecao>"), std::string::npos);
  EXPECT_NE(request.find("<xCondUso>A Carta de Correcao e disciplinada"), std::string::npos);
  EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (key + "_110110_02-procEventoNFe.xml")));
  EXPECT_EQ(letters.size(), 1u);

  // The other name, without the type; a rejection prints nothing.
  result("_03-procEventoNFe.xml", "110110", 3, "573");
  dialogs.expectOpenFile(stored.string()).expectInput("3").expectInput("Endereco de entrega na Rua Tres, 30");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes).expectMessage();
  dialogs.expectMessage("NFe não foi corrigida, verifique o motivo na pasta c:\\NFe1\\Retorno");
  w->Button1.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(letters.size(), 1u);
}

TEST_F(NfeFolderTest, GerarXmlShowsTheGeneratedNfeOneElementPerLineAndCopiesIt) {
  auto w = window();
  w->BitBtn3.click();
  const std::string memo = w->mmXML.text();
  std::string joined;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < memo.size();) {
    std::size_t end = memo.find('\n', at);
    if (end == std::string::npos) end = memo.size();
    std::string line = memo.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line.find("><"), std::string::npos) << line;
    joined += line;
    ++lines;
    at = end + 1;
  }
  EXPECT_GT(lines, 50u);
  EXPECT_TRUE(invoices.vchavenfe.empty());  // nothing handed to the desk
  // The generation's own NF-e, but for its times, code and key (made of the moment).
  const std::regex moment(R"(NFe\d{44}|<cNF>\d{8}</cNF>|<cDV>\d</cDV>|<dhEmi>[^<]*</dhEmi>|<dhSaiEnt>[^<]*</dhSaiEnt>)");
  const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/"
                               "nfe\">" + generate().lote + "</NFe>";
  EXPECT_EQ(std::regex_replace(joined, moment, "#"), std::regex_replace(expected, moment, "#"));

  Settings::instance().set("nfe_validator_page", "https://validador.example/nfe");
  dialogs.expectOpenDocument("https://validador.example/nfe");
  w->Button2.click();
  Settings::instance().set("nfe_validator_page", "");
  dialogs.verifyAllConsumed();
  EXPECT_EQ(forms::clipboardText(), memo);
}

TEST_F(NfeFolderTest, ConsultaCadastroShowsTheRegistersAnswer) {
  auto w = window();
  w->btnLoad.click();
  w->btnConsultarCadastro.click();
  EXPECT_NE(w->mmXML.text().find("retConsCad"), std::string::npos) << w->mmXML.text();
  EXPECT_NE(w->mmXML.text().find("<cStat>111</cStat>"), std::string::npos);
  EXPECT_NE(w->mmXML.text().find("31572604000136"), std::string::npos);
}

// The EPEC bench: the test NF-e, its EPEC registered with the national
// environment and the DANFE printed with the registered protocol.
class NfeEpecTest : public NfeFolderTest {
 protected:
  // The test NF-e in homologation, lot 7, series 2.
  std::string testNfe(TfrmExemplo& w) {
    dialogs.expectInput("7", "Insira o número do lote:").expectInput("2", "Insira o número da Série:");
    w.btnDataSetDpec.click();
    dialogs.verifyAllConsumed();
    return w.mmXML.text();
  }
  bool validNfe(const std::string& xml) {
    const fs::path file = dataRoot() / "epec-nfe.xml";
    std::ofstream(file, std::ios::binary) << xml;
    const std::string check = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) +
                              "/PL_009_V4/nfe_v4.00.xsd' '" + file.string() + "' 2>/dev/null";
    return std::system(check.c_str()) == 0;
  }
  std::vector<std::string> params;
  void SetUp() override {
    NfeFolderTest::SetUp();
    nfe::DefinirDanfePadrao([this](nfe::TqelNFeDanfe& d) {
      d.Visualizar = [this](const std::string& xml, const std::string& p) {
        previews.push_back(xml);
        params.push_back(p);
      };
    });
  }
};

// The EPEC goes out under the issuer too: settings signing with another
// company's certificate are told and nothing is built.
TEST_F(NfeEpecTest, AnEpecUnderAnotherCompanysCertificateIsRefused) {
  companySettings(1, "31572604000136", fiscal::testing::testPki().a1Pfx.string());
  auto w = window();
  w->btnLoad.click();
  w->rdAmbiente.setItemIndex(1);
  dialogs.expectMessage();
  w->btnDataSetDpec.click();
  dialogs.verifyAllConsumed();
  const std::string said = dialogs.shown().back().text;
  EXPECT_NE(said.find("é do CNPJ 12345678000195"), std::string::npos) << said;
  EXPECT_EQ(w->mmXML.text(), "");
}

TEST_F(NfeEpecTest, TheTestNfeIsAValidEpecContingencyNfeOfHomologationOnly) {
  auto w = window();
  dialogs.expectMessage(kProducaoAlerta);
  w->rdAmbiente.setItemIndex(0);
  dialogs.expectMessage(kEpecSoHomologacao);
  w->btnDataSetDpec.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(w->mmXML.text(), "");
  w->rdAmbiente.setItemIndex(1);

  const std::string xml = testNfe(*w);
  const std::string key = w->edtIdNotaEpec.text();
  ASSERT_TRUE(validAccessKey(key)) << xml;
  EXPECT_EQ(w->edtIdNota.text(), key);
  EXPECT_EQ(key.substr(0, 2), "35");     // the company's state
  EXPECT_EQ(key.substr(22, 3), "002");   // the series typed
  EXPECT_EQ(key.substr(34, 1), "4");     // EPEC contingency
  EXPECT_EQ(w->numeroLote, "7");
  EXPECT_EQ(w->mmXMLEpec.text(), xml);   // both tabs show the memo
  for (const char* part : {"<tpEmis>4</tpEmis>", "<tpAmb>2</tpAmb>", "<cMunFG>3509502</cMunFG>",
                           "<xJust>Teste de contingencia EPEC em homologacao</xJust>", "<indIEDest>1</indIEDest>",
                           "<xPed>4509916408</xPed>", "<nItemPed>240690</nItemPed>", "<tPag>90</tPag>",
                           "<CNPJ>31572604000136</CNPJ>", "versao=\"4.00\""})
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  EXPECT_NE(xml.find("<dhCont>"), std::string::npos);
  std::string signedXml;
  w->nfe->AssinarNota(xml, signedXml);
  EXPECT_TRUE(validNfe(signedXml));

  // A bad series is refused before anything is built.
  dialogs.expectInput("1").expectInput("1000").expectMessage("A série deve ser um número de 0 a 999.");
  w->btnDataSetDpec.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(w->mmXML.text(), xml);

  // "Gerar via Tx2" converts with layout 1 only and fills both key boxes.
  std::vector<int> layouts;
  session.invoiceWindows.converterTx2 = [&](const std::string&, int layout) {
    layouts.push_back(layout);
    return xml;
  };
  w->edtIdNotaEpec.setText("");
  dialogs.expectInput("3").expectOpenFile((programDir() / "nota.tx2").string());
  w->btnTx2Dpec.click();
  EXPECT_EQ(w->edtIdNotaEpec.text(), key);
  EXPECT_EQ(w->numeroLote, "3");
  session.invoiceWindows.converterTx2 = [&](const std::string&, int layout) -> std::string {
    layouts.push_back(layout);
    throw std::runtime_error("Arquivo TX2 inválido");
  };
  dialogs.expectInput("3").expectOpenFile((programDir() / "nota.tx2").string()).expectMessage("Arquivo TX2 inválido");
  w->btnTx2Dpec.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(layouts, (std::vector<int>{1, 1}));
}

// An EPEC registers its NF-e's number in the environment it states, as the
// NF-e's send does: signed for homologation, it does not go to production's
// servers; and a number this workstation keeps under another key in the
// EPEC's environment refuses it, one kept in the other environment does not.
TEST_F(NfeEpecTest, AnEpecGoesOutInItsOwnEnvironmentAndNotUnderANumberHeldThere) {
  auto w = window();
  const auto signedEpec = [&] {
    testNfe(*w);
    w->btnAssinarDpec.click();
    w->btnMontarEpec.click();
    w->btnAssinarNotaEpec.click();
    return w->edtIdNotaEpec.text();
  };
  const auto sent = [] { return received("110140").size(); };
  signedEpec();
  dialogs.expectMessage(kProducaoAlerta);
  w->rdAmbiente.setItemIndex(0);
  dialogs.expectMessage(kEpecEnvioAmbiente);
  w->btnEnviarEpec.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(w->LabeledEditProtEPEC.text(), "");
  w->rdAmbiente.setItemIndex(1);

  // The environment of the NF-e kept under another key of the number, and
  // whether the EPEC is refused.
  const std::pair<const char*, bool> cases[] = {{"2", true}, {"1", false}};
  for (const auto& [environment, refused] : cases) {
    SCOPED_TRACE(environment);
    const std::string key = signedEpec();
    ASSERT_EQ(key.size(), 44u);
    std::string other = key.substr(0, 35) + (key[35] == '9' ? "1" : "9") + key.substr(36, 7);
    other += std::to_string(modulo11Digit(other, 9));
    const fs::path kept = storedXmlFolder(1) / (other + "-nfe.xml");
    std::ofstream(kept, std::ios::binary) << "<nfeProc><NFe><infNFe Id=\"NFe" << other << "\"><ide><tpAmb>"
                                          << environment << "</tpAmb></ide></infNFe></NFe></nfeProc>";
    const std::size_t before = sent();
    w->LabeledEditProtEPEC.setText("");
    if (refused) dialogs.expectError("A NF-e " + std::to_string(std::stoull(key.substr(25, 9))) +
                                     " série 2 já foi enviada com a chave " + other +
                                     ": consulte essa chave antes de enviar outra.");
    w->btnEnviarEpec.click();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(sent(), before + (refused ? 0 : 1));
    EXPECT_EQ(w->LabeledEditProtEPEC.text().empty(), refused);
    fs::remove(kept);
  }
}

TEST_F(NfeEpecTest, TheEpecIsRegisteredAndTheDanfePrintsOnlyItsProtocol) {
  lumenar::test::ensureGuiApplication();
  auto w = window();
  testNfe(*w);
  const std::string key = w->edtIdNotaEpec.text();
  ASSERT_EQ(key.size(), 44u);
  w->btnAssinarDpec.click();
  const std::string signedNfe = w->mmXML.text();
  ASSERT_NE(signedNfe.find("<Signature"), std::string::npos);

  // Built only for the environment selected.
  dialogs.expectMessage(kProducaoAlerta);
  w->rdAmbiente.setItemIndex(0);
  dialogs.expectMessage(kEpecAmbiente);
  w->btnMontarEpec.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(w->mmXML.text(), signedNfe);
  EXPECT_EQ(w->nfe->ModoOperacao, nfe::TModoOperacao::moNormal);
  w->rdAmbiente.setItemIndex(1);

  w->btnMontarEpec.click();
  EXPECT_EQ(w->nfe->ModoOperacao, nfe::TModoOperacao::moEPEC);
  EXPECT_NE(w->mmXML.text().find("<tpEvento>110140</tpEvento>"), std::string::npos) << w->mmXML.text();
  w->btnAssinarNotaEpec.click();
  w->btnEnviarEpec.click();
  const std::string reply = w->mmXML.text();
  EXPECT_NE(reply.find("<cStat>136</cStat>"), std::string::npos) << reply;
  const std::string protocolo = w->LabeledEditProtEPEC.text();
  ASSERT_EQ(protocolo.size(), 15u) << reply;
  EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (key + "-epec.xml")));
  std::ifstream log(*log_);
  std::string sent((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(sent.find("/an/evento"), std::string::npos);  // the national environment

  // The reply in the memo: the prints take the signed NF-e with the
  // registered protocol and date-time; any other protocol prints nothing.
  w->VisualizarEpec.click();
  ASSERT_EQ(params.size(), 1u);
  EXPECT_NE(previews[0].find("<infNFe"), std::string::npos);
  EXPECT_NE(params[0].find("ProtocoloEPEC=" + protocolo), std::string::npos);
  EXPECT_NE(params[0].find("DataHoraEPEC=2024-03-15T10:31:00-03:00"), std::string::npos);
  w->LabeledEditProtEPEC.setText(protocolo.substr(0, 14) + (protocolo.back() == '9' ? "8" : "9"));
  dialogs.expectMessage(kEpecProtocolo);
  w->VisualizarEpec.click();
  w->LabeledEditProtEPEC.setText("");
  dialogs.expectError("Número de Protocolo do EPEC não foi informado");
  w->ButtonImprimirEPEC.click();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(params.size(), 1u);

  // The real DANFE, exported right after the send.
  w->LabeledEditProtEPEC.setText(protocolo);
  nfe::InstalarDanfe(app);
  nfe::InstalarDanfePadrao(w->nfe->DanfeComponente);
  const fs::path pdf = dataRoot() / "epec.pdf";
  dialogs.expectSaveFile(pdf.string());
  w->btnEpecPDF.click();
  dialogs.verifyAllConsumed();
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = lumenar::test::pdfText(pdf);
  EXPECT_NE(text.find(protocolo), std::string::npos) << text;
  EXPECT_NE(text.find("15/03/2024"), std::string::npos) << text;
  // The memo's own NF-e goes first: another one has no EPEC.
  testNfe(*w);
  ASSERT_NE(w->edtIdNotaEpec.text(), key);
  dialogs.expectMessage(kEpecProtocolo);
  w->VisualizarEpec.click();
  dialogs.verifyAllConsumed();

  // Another window finds the registration in the stored EPEC; with no NF-e
  // at all nothing prints.
  nfe::DefinirDanfePadrao([this](nfe::TqelNFeDanfe& d) {
    d.Visualizar = [this](const std::string& xml, const std::string& p) {
      previews.push_back(xml);
      params.push_back(p);
    };
  });
  auto again = forms::newForm<TfrmExemplo>(session, invoices, *desk, TfrmExemplo::Road::Desk);
  again->LabeledEditProtEPEC.setText(protocolo);
  dialogs.expectError("O XML informado de EPEC é inválido");
  again->VisualizarEpec.click();
  again->mmXML.setText(signedNfe);
  again->VisualizarEpec.click();
  dialogs.verifyAllConsumed();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_NE(params[1].find("DataHoraEPEC=2024-03-15T10:31:00-03:00"), std::string::npos);
}

TEST_F(NfeEmissionTest, HeldNumbersAreListedConsultedAndInvalidatedOnceTheStateCannotHoldThem) {
  // A send whose request never reached the state: the key is held without answer.
  scenario(R"({"falha": "queda", "memorizar": false})");
  prepare();
  dialogs.expectMessage().expectMessage(kNoProtocol);
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string dropped = dialogs.shown().front().text;
  // The transport's reason ends its sentence before the advice begins.
  EXPECT_NE(dropped.find("fechou a conexão sem responder. A NF-e pode ter sido recebida"), std::string::npos)
      << dropped;
  EXPECT_EQ(dropped.find("Empty reply"), std::string::npos) << dropped;
  const std::string key = text("select chave from notas where cancelada is null");
  ASSERT_TRUE(validAccessKey(key));
  scenario("{}");
  std::string inutNFe, protocol;
  inside = [&](TfrmExemplo& w) {
    ASSERT_EQ(w.lbPendentes.items().count(), 1);
    EXPECT_TRUE(w.lbPendentes.items()[0].starts_with("Empresa 1 - Nota 1 - ")) << w.lbPendentes.items()[0];
    EXPECT_NE(w.lbPendentes.items()[0].find(key), std::string::npos);
    // Sent a moment ago: it may still arrive, so it stays held and is not invalidated.
    dialogs.expectMessage("A NF-e da nota 1 (chave " + key + ") ainda não consta na SEFAZ: consulte de novo em "
                          "alguns minutos.");
    w.btnConsultarPendente.click();
    w.lbPendentes.setItemIndex(0);
    dialogs.expectMessage("O número 1 não pode ser inutilizado: a NF-e foi enviada há pouco e ainda pode chegar à "
                          "SEFAZ.");
    w.btnInutilizarPendente.click();
    EXPECT_EQ(w.lbPendentes.items().count(), 1);
    // Half an hour later it cannot: the number is invalidated and the order freed.
    const fs::path marker = markersFolder(1) / key;
    ASSERT_TRUE(fs::exists(marker));
    fs::last_write_time(marker, fs::last_write_time(marker) - std::chrono::minutes(31));
    w.lbPendentes.setItemIndex(0);
    // The boxes open on the held number and its year; the answers keep them.
    dialogs.expectInput(key.substr(2, 2)).expectInput("1").expectInput("1");
    dialogs.expectInput("NFe inutizada devido a erro da sequencia");
    dialogs.expectQuestion("Deseja realmente inutilizar a NFe ? 1", forms::DialogResult::Yes);
    // The state refuses first: nothing is freed. Then it homologates.
    scenario(R"({"inutilizacao": "999"})");
    dialogs.expectMessage("Inutilização não homologada: 999 - Rejeicao. Os números continuam como estavam.");
    w.btnInutilizarPendente.click();
    EXPECT_EQ(w.lbPendentes.items().count(), 1);
    EXPECT_EQ(text("select cancelada from notas where chave=:c", {{"c", key}}), "");
    EXPECT_EQ(count("select count(*) from nfenumeros"), 0);
    scenario("{}");
    w.lbPendentes.setItemIndex(0);
    dialogs.expectInput(key.substr(2, 2)).expectInput("1").expectInput("1");
    dialogs.expectInput("NFe inutizada devido a erro da sequencia");
    dialogs.expectQuestion("Deseja realmente inutilizar a NFe ? 1", forms::DialogResult::Yes);
    dialogs.expectMessage();  // homologated, with its protocol
    dialogs.expectMessage("Número 1 inutilizado; a nota foi cancelada e o pedido pode ser faturado de novo.");
    w.btnInutilizarPendente.click();
    EXPECT_EQ(w.lbPendentes.items().count(), 0);
    inutNFe = w.mmlog1.text();
    protocol = text("select protocolo from nfenumeros where empresa=1 and nnfini=1 and nnffin=1");
    EXPECT_EQ(protocol.size(), 15u);
    EXPECT_EQ(dialogs.shown()[dialogs.shown().size() - 2].text,
              "Inutilização homologada pela SEFAZ: números 1 a 1, protocolo " + protocol + ".");
    std::vector<std::string> opened;
    for (const auto& shown : dialogs.shown())
      if (shown.kind == forms::DialogKind::Input) opened.push_back(shown.value);
    EXPECT_EQ(opened.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(opened.end() - 4, opened.end()),
              (std::vector<std::string>{key.substr(2, 2), "1", "1", "NFe inutizada devido a erro da sequencia"}));
  };
  session.menuWindows.nfe();
  dialogs.verifyAllConsumed();
  // The request the state homologated: the official schema and xmlsec1 accept it.
  EXPECT_NE(inutNFe.find("<nNFIni>1</nNFIni>"), std::string::npos) << inutNFe;
  EXPECT_NE(inutNFe.find("<ano>" + key.substr(2, 2) + "</ano>"), std::string::npos) << inutNFe;
  EXPECT_TRUE(nfe::test::xmllintAceita(inutNFe, std::string(SHARED_SCHEMAS) + "/PL_009_V4/inutNFe_v4.00.xsd"));
  EXPECT_TRUE(nfe::test::assinaturaConfereEm(inutNFe, "infInut"));
  const std::string id = inutNFe.substr(inutNFe.find("Id=\"ID") + 6, 41);
  const fs::path proc = storedXmlFolder(1) / (id + "-procInutNFe.xml");
  ASSERT_TRUE(fs::exists(proc)) << proc;
  std::ifstream procIn(proc, std::ios::binary);
  EXPECT_TRUE(nfe::test::xmllintAceita(std::string(std::istreambuf_iterator<char>(procIn), {}),
                                       std::string(SHARED_SCHEMAS) + "/PL_009_V4/procInutNFe_v4.00.xsd"));
  EXPECT_EQ(text("select cancelada from notas where chave=:c", {{"c", key}}), "S");
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and nota=1"), 0);
  EXPECT_EQ(count("select count(*) from contarec where chavenfe=:c", {{"c", key}}), 0) << "the freed order keeps no key";
}

// "Inutilizar" from the menu: the state homologates the range before the
// numbering passes over it; a number the state holds is refused by it and
// nothing is recorded.
TEST_F(NfeEmissionTest, AnInvalidatedRangeIsHomologatedBeforeTheNumberingSkipsIt) {
  open();
  const std::string year = toIso(today()).substr(2, 2);
  const std::string just = "Numeros saltados por falha do sistema";
  std::vector<std::string> said;
  inside = [&](TfrmExemplo& w) {
    for (const auto& [first, last, cStat] : {std::tuple{"50", "51", ""}, std::tuple{"52", "52", "241"}}) {
      scenario(std::string("{\"inutilizacao\": \"") + cStat + "\"}");
      dialogs.expectInput(year).expectInput(first).expectInput(last).expectInput(just);
      dialogs.expectQuestion("Deseja realmente inutilizar a NFe ? " + std::string(first) +
                                 (std::string(first) == last ? "" : std::string(" a ") + last),
                             forms::DialogResult::Yes);
      dialogs.expectMessage();
      w.btnInutilizar.click();
      said.push_back(dialogs.shown().back().text);
    }
  };
  session.menuWindows.nfe();
  dialogs.verifyAllConsumed();
  ASSERT_EQ(said.size(), 2u);
  const std::string protocol = text("select protocolo from nfenumeros where empresa=1 and nnfini=50 and nnffin=51");
  EXPECT_EQ(said[0], "Inutilização homologada pela SEFAZ: números 50 a 51, protocolo " + protocol + ".");
  EXPECT_EQ(said[1], "Inutilização não homologada: 241 - Rejeicao: Um numero da faixa ja foi utilizado. Os números "
                     "continuam como estavam.");
  EXPECT_EQ(count("select count(*) from nfenumeros"), 1);
  // The next NF-e goes out under 52; the state would refuse 50 or 51 (206).
  inside = nullptr;
  scenario("{}");
  prepare();
  EXPECT_EQ(text("select nota from notas where cancelada='X'"), "52");
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=52 and cancelada is null"), "15");
}

// The emitting program of the kill test: the desk's emission of order 500,
// stopped (SIGSTOP) when the component logs the message of the step named in
// LUMENAR_NFE_KILL_AT, for its parent to kill. Run only by NfeKill.
TEST_F(NfeEmissionTest, DISABLED_EmitsUntilStopped) {
  const std::string at = killEnv("LUMENAR_NFE_KILL_AT");
  ASSERT_FALSE(at.empty());
  std::cout << "db=" << file.path() << "\nroot=" << dataRoot().string() << std::endl;
  session.invoiceWindows.nfeWindow = [this, at] {
    std::unique_ptr<TfrmExemplo> w = forms::newForm<TfrmExemplo>(session, invoices, *desk, TfrmExemplo::Road::Desk);
    w->OnShow = [&w = *w, at] {
      w.nfe->Esperar = [](std::chrono::milliseconds) {};
      w.nfe->OnLogConteudo = [at](const std::string& nome, const std::string&, const std::string&, const std::string&) {
        if (nome == at) ::raise(SIGSTOP);
      };
      w.emitir();
    };
    w->showModal();
  };
  prepare();
  desk->btnnfeClick();
  FAIL() << "not stopped at " << at;
}

// The child: this test binary running the emitting test, in this process's
// environment (but for its gtest switches) and the kill test's variables.
pid_t spawnChild(const fs::path& out, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("GTEST_")) env.emplace_back(*e);
  env.insert(env.end(), extra.begin(), extra.end());
  return lumenar::test::spawnWithEnvironment({"/proc/self/exe", "--gtest_filter=NfeEmissionTest.DISABLED_EmitsUntilStopped",
                                              "--gtest_also_run_disabled_tests"},
                                             std::move(env), out);
}

// The value after "name=" in the child's output.
std::string childSaid(const fs::path& out, const std::string& name) {
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
  return {};
}

struct KillCase {
  const char* name;
  const char* at;     // the component's log written just before the kill
  bool sent;          // the state got the NF-e before the kill
  bool desk;          // consulted when the desk opens, else at the program's start
};
class NfeKill : public NfeEmissionTest, public ::testing::WithParamInterface<KillCase> {
 protected:
  // The NF-e the mock received, one key per enviNFe'd NF-e.
  std::set<std::string> keysSent() {
    std::set<std::string> keys;
    std::ifstream in(*log_);
    const std::regex id(R"(Id=\\"NFe(\d{44})\\")");
    for (std::string line; std::getline(in, line);) {
      if (line.find("enviNFe") == std::string::npos) continue;
      for (auto it = std::sregex_iterator(line.begin(), line.end(), id); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    }
    return keys;
  }
};

// A program killed at each step of the desk's emission; at the restart the
// invoice's pending key is consulted: the sale has one NF-e, its protocol on
// the invoice, or none yet and the invoice a draft again, which the desk
// then emits once.
TEST_P(NfeKill, OneNfePerSaleAfterARestart) {
  const KillCase& c = GetParam();
  const fs::path out = dataRoot() / (std::string("kill-") + c.name + ".out");
  const pid_t child = spawnChild(out, {std::string("LUMENAR_NFE_KILL_AT=") + c.at, "LUMENAR_NFE_KILL_MOCK=" + mockUrl(),
                                       "LUMENAR_NFE_KILL_LOG=" + log_->string(), "LUMENAR_NFE_KILL_CA=" + caPem(),
                                       "LUMENAR_NFE_KILL_A1=" + shopA1().string()});
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended before the step:\n" << std::ifstream(out).rdbuf();
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  EXPECT_EQ(keysSent().size(), c.sent ? 1u : 0u);

  // The restart: this workstation's program again, on the killed one's database and folders.
  const fs::path ownRoot = dataRoot();
  const fs::path root = childSaid(out, "root");
  ASSERT_FALSE(root.empty());
  conexao.TVKTAB.close();
  setDataRoot(root);
  conexao.TVKTAB.setDatabaseName(childSaid(out, "db"));
  conexao.TVKTAB.open();
  login->config.reopen();
  const std::string key = text("select chave from notas where nota=1");
  ASSERT_TRUE(validAccessKey(key)) << "the key was stored before anything was sent";
  dialogs.expectMessage();
  if (c.desk) {
    invoices.draftKey = 0;
    open();
  } else {
    consultPendingNfe(session);
  }
  dialogs.verifyAllConsumed();
  const std::string said = dialogs.shown().back().text;
  if (c.sent) {
    EXPECT_NE(said.find("autorizada"), std::string::npos) << said;
    EXPECT_EQ(text("select char_length(protocolo) from notas where chave=:c and cancelada is null", {{"c", key}}),
              "15");
    EXPECT_EQ(count("select count(*) from contarec where pedido=500 and nota=1 and chavenfe=:c", {{"c", key}}), 3);
    EXPECT_EQ(count("select count(*) from contarec where selecionai=1") +
                  count("select count(*) from itenspedido where selecionai=1"),
              0);
    EXPECT_TRUE(fs::exists(storedXmlFolder(1) / (key + "-nfe.xml")));
  } else {
    EXPECT_NE(said.find("rascunho"), std::string::npos) << said;
    EXPECT_EQ(text("select cancelada from notas where nota=1"), "X");
    // The desk emits it once: the order still selected, drafted anew.
    if (!c.desk) open();
    desk->BitBtn1Click();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    desk->btnnfeClick();
    EXPECT_EQ(text("select char_length(protocolo) from notas where nota=1 and cancelada is null"), "15");
    EXPECT_EQ(keysSent().size(), 1u);
  }
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and (nota=0 or nota is null)"), 0)
      << "no line of the sale is left for another invoice";
  EXPECT_TRUE(pendingNfes(conexao.IB_TVKTAB).empty());
  conexao.TVKTAB.close();
  setDataRoot(ownRoot);
  fs::remove_all(root);
}
INSTANTIATE_TEST_SUITE_P(Steps, NfeKill,
                         ::testing::Values(KillCase{"beforeSend", "env-lot", false, true},
                                           KillCase{"afterSend", "rec", true, false},
                                           KillCase{"duringReceipts", "pro-rec", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test

