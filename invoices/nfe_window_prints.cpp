// The NF-e window's DANFE prints: preview of an NF-e not yet authorised,
// print, PDF export and preview of the stored or working NF-e. The DANFE
// component refuses to show as authorised what the state did not authorise.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "invoices/formdoc.h"
#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_pending.h"
#include "nfe_model/xml_readers.h"
#include "platform/db/statement.h"
#include "nfe_services/nfe.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) { return xml::readXmlFile(file); }

// The tag is searched without its closing bracket because attributes follow the name. It tells an
// NF-e, bare or inside a procNFe, from a reply of the state.
bool holdsNfe(const std::string& xml) { return xml.find("<infNFe") != std::string::npos; }

}  // namespace

// Throws rather than returning an empty text, so a caller never prints from nothing. The path is
// built before the key is checked so that the error can name the file in both cases.
std::string TfrmExemplo::carregaXmlNFe(const std::string& id) {
  const fs::path file = storedFolder() / (id + "-nfe.xml");
  if (!validAccessKey(id) || !fs::exists(file)) {
    throw std::runtime_error("Nao foi possivel encontrar o arquivo XML " + file.string() +
                             " .Verifique se NFe esta autorizada.");
  }
  return readAll(file);
}

// Tries the stored copy of the window's key, then an NF-e already in the memo, then the stored
// copy of the answer's key. The memo ends up holding the XML returned, so the screen and the print
// agree.
std::string TfrmExemplo::xmlForPrint() {
  const std::string key = chave();
  if (!key.empty() && fs::exists(storedFolder() / (key + "-nfe.xml"))) {
    mmXML.setText(carregaXmlNFe(key));
    return mmXML.text();
  }
  if (holdsNfe(mmXML.text())) return mmXML.text();
  // The memo holds a reply (after "Consultar Recibo"): the stored NF-e of the
  // window's key, which the receipt wrote.
  const std::string xml = carregaXmlNFe(answerKey());
  mmXML.setText(xml);
  return xml;
}

void TfrmExemplo::btnPreverDanfeClick() {
  const std::string key = chave();
  // A missing stored copy is no error here, unlike in the other prints: the preview then uses the
  // memo as it stands.
  if (!key.empty() && fs::exists(storedFolder() / (key + "-nfe.xml"))) mmXML.setText(carregaXmlNFe(key));
  nfe->PreverDANFE(mmXML.text(), "");
}

void TfrmExemplo::btnEditarClick() {
  // A filled box must give a valid key with a stored file; an empty one means the model is edited
  // with the memo's XML.
  if (!edtIdNota.text().empty()) {
    const std::string key = chave();
    if (key.empty()) {
      dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
      return;
    }
    mmXML.setText(carregaXmlNFe(key));
  }
  nfe->EditarModeloDanfe("1", mmXML.text(), "");
}

void TfrmExemplo::btnImprimirClick() {
  // Fetched first because it may throw: the DANFE settings are then left untouched and nothing is
  // printed.
  const std::string xml = xmlForPrint();
  // Set again before each print, since the preview button writes the same setting by a rule of its
  // own.
  nfe->DanfeSettings().ImprimirDuplicata = printDuplicates();
  nfe->ImprimirDanfe(numeroLote, xml, "", "");
}

void TfrmExemplo::btnExportarPDFClick() {
  std::string key = chave();
  // The file dialog opens just for an empty box. A box with text that gives no key falls through
  // to the message below, so what the user typed is not replaced.
  if (key.empty() && edtIdNota.text().empty()) {
    const std::string chosen =
        dialogs().openFile("Arquivos XML|*.xml|Todos|*.*", storedFolder().string(), "Escolha a NF-e");
    if (chosen.empty()) return;
    const std::string name = fs::path(chosen).filename().string();
    edtIdNota.setText(name.size() >= 52 ? name.substr(name.size() - 52) : name);
    key = chave();
  }
  if (key.empty()) {
    dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
    return;
  }
  const std::string xml = carregaXmlNFe(key);
  mmXML.setText(xml);
  // Written under the key's name with "-nfe.pdf", the same name the mail button looks for in the
  // company's folder when it attaches the DANFE.
  nfe->ExportarDANFE("0001", xml, "", 1, (storedFolder() / (key + "-nfe.pdf")).string());
}

void TfrmExemplo::btnVisualizarClick() {
  danfeSettings();
  // Duplicates print unless the payment term says "N" in IGVENCTO; a closed or empty query or a
  // missing column leaves them on. The order of the tests matters, as the field is read last, once
  // it is known to exist.
  nfe->DanfeSettings().ImprimirDuplicata = !(desk.condpag.active() && !desk.condpag.isEmpty() &&
                                             desk.condpag.findField("IGVENCTO") &&
                                             desk.condpag.fieldByName("IGVENCTO").asString() == "N");
  if (!edtIdNota.text().empty() && chave().empty()) {
    dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
    return;
  }
  // Must be tested before xmlForPrint, which could replace the event in the memo with a stored
  // NF-e.
  if (mmXML.text().find("<infEvento") != std::string::npos) {
    printCorrectionLetter(mmXML.text());
    return;
  }
  nfe->VisualizarDanfe("1", xmlForPrint(), "");
}

void TfrmExemplo::printCorrectionLetter(const std::string& xml) {
  // Only a correction the state registered prints: its retEvento's cStat.
  const std::size_t ret = xml.find("retEvento");
  // Read from retEvento onwards because a batch reply carries a cStat of its own earlier in the
  // text. Without a retEvento the status is empty and the test below refuses it, which also keeps
  // the later substr(ret) within range.
  const std::string cStat = ret == std::string::npos ? std::string() : firstElement(xml.substr(ret), "cStat");
  const std::string key = firstElement(xml, "chNFe");
  // 135 is an event registered and linked to its NF-e, 136 one registered without that link.
  if ((cStat != "135" && cStat != "136") || !validAccessKey(key)) {
    dialogs().message("A carta de correção não está autorizada: nada foi impresso.");
    return;
  }
  // Characters 25 to 33 of the key are the invoice number, and the conversion drops its leading
  // zeros: "000001234" becomes "1234".
  const std::string nnota = std::to_string(std::stoll(key.substr(25, 9)));
  labelnnfe.setCaption(nnota);
  // The invoice of the letter's key in the environment the letter went to:
  // another environment's invoice of the same number is another sale.
  const std::string tpAmb = nfe::AmbienteDoXml(xml);
  const std::optional<std::int64_t> invoice = invoiceOfKeyIn(session.conexao.IB_TVKTAB, key, tpAmb);
  if (!invoice) {
    dialogs().message(keyNotInDatabase(key, tpAmb) +
                      ": verifique se a NFe está cadastrada em TAB/Lançamentos/Notas Fiscais. " + kCartaNaoImpressa);
    return;
  }
  // Asked before the data is gathered, because the print function called at the end is a hook that
  // may not be set.
  if (!core::windowAvailable(session, static_cast<bool>(session.invoiceWindows.printCorrectionLetter))) return;
  core::CorrectionLetterPrint p;
  p.invoice = *invoice;
  p.logo = R"(c:\txt1\logo)" + std::to_string(company_) + ".jpg";
  db::Query& e = desk.docempresa;
  // Gives blanks when the company query is closed or empty, so the letter still prints, with its
  // company block unfilled.
  const auto f = [&e](const char* c) { return e.active() && !e.isEmpty() ? e.fieldByName(c).asString() : std::string(); };
  p.company = {f("NOME"), f("LOGRA") + " " + f("ENDERECO") + " " + f("NUMERO"), f("CEP") + " " + f("BAIRRO"),
               f("CIDADE") + " " + f("ESTADO"), f("FONE"), f("CNPJ")};
  p.chave = key;
  p.nnota = nnota;
  // Taken from the state's part of the text, like the status above; the fields below are the first
  // of their name in the whole XML.
  p.protocolo = firstElement(xml.substr(ret), "nProt");
  p.orgao = firstElement(xml, "cOrgao");
  p.lote = firstElement(xml, "nSeqEvento");
  p.correcao = firstElement(xml, "xCorrecao");
  session.invoiceWindows.printCorrectionLetter(p);
}

}  // namespace lumenar::invoices
