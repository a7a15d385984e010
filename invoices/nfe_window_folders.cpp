// "Gerar NFE", the emission in one click, and the road through the outside
// NF-e program that watches a request folder per company: "Gerar UniNFe"
// writes the request, "Visualizar UniNFe" picks up what the program left in
// its result folder, keeps the stored copy, previews and exports the DANFE
// and keeps backups for the chosen client types.
//
// The program never deletes or renames in the exchange folders: it writes a
// request whole (under a temporary name, then renamed, so the outside
// program never reads half a file) and only reads results.
#include <algorithm>
#include <cstdio>

#include "core/login/formlogin.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/state.h"
#include "nfe_model/access_key.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/nfe.h"
#include "platform/base/datetime.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamespace = "http://www.portalfiscal.inf.br/nfe";

// "yyyymm" of today less some months.
std::string yearMonth(int monthsBack) {
  const Date d = today();
  int y = static_cast<int>(d.year());
  int m = static_cast<int>(static_cast<unsigned>(d.month())) - monthsBack;
  while (m < 1) {
    m += 12;
    --y;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02d", y, m);
  return text;
}

// The memo's lines joined by CR LF, as one request line.
std::string requestText(const std::string& lote) {
  std::string body;
  for (std::size_t i = 0; i < lote.size(); ++i) {
    if (lote[i] == '\r') continue;
    if (lote[i] == '\n') {
      body += "\r\n";
      continue;
    }
    body += lote[i];
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe xmlns=\"" + std::string(kNamespace) + "\">" + body +
         "</NFe>\r\n";
}

// The key a file of the exchange names, when the name is ‹key›‹suffix›.
std::string keyOfName(const fs::path& file, std::string_view suffix) {
  const std::string name = file.filename().string();
  if (name.size() != 44 + suffix.size() || !name.ends_with(suffix)) return {};
  const std::string key = name.substr(0, 44);
  return validAccessKey(key) ? key : std::string();
}

}  // namespace

fs::path TfrmExemplo::requestFolder() const { return mapPath(R"(C:\Nfe)" + std::to_string(company_) + R"(\envio\)"); }

fs::path TfrmExemplo::resultFolder(int monthsBack) const {
  return mapPath(R"(C:\Nfe)" + std::to_string(company_) + R"(\enviado\Autorizados\)" + yearMonth(monthsBack) + "\\");
}

void TfrmExemplo::finalizanfeClick() {
  if (emitir()) return;
  // A generation that stopped has told why; anything later leaves the
  // replies in the memo for the user to read.
  if (!generatedKey_.empty()) dialogs().message(kErroGerarNfe);
}

void TfrmExemplo::btngernfeClick() {
  if (road == Road::Menu) {
    dialogs().message(kMenuNaoGera);
    return;
  }
  if (!btngernfe.enabled()) return;
  btngernfe.setEnabled(false);
  btnLoadClick();
  btnGerarClick();
  // A number this workstation's own authorised NF-e holds (a database
  // restored from before it) is the state's: recorded, and the invoice
  // goes on under the next one.
  heldNotes_.clear();
  for (int passed = 1; !generatedKey_.empty() && passStoredNumber(); ++passed) {
    if (passed >= kMaxNumbersPassed || !desk.issueUnderNextNumber()) {
      generatedKey_.clear();
      break;
    }
    btnLoadClick();
    btnGerarClick();
  }
  const std::string key = generatedKey_;
  if (key.empty()) {
    // Nothing was requested: nothing waits for a pick-up.
    tellHeldNumbers();
    btngernfe.setEnabled(true);
    return;
  }
  // A new key each generation: a number that already went out under another
  // key (a request waiting, a result, a stored copy) in the same environment
  // would be sent twice.
  const std::string tpAmb = nfe::AmbienteDoXml(mmXML.text());
  const auto clash = [&](const fs::path& folder, std::string_view suffix) -> std::string {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string other = keyOfName(entry.path(), suffix);
      if (other.empty() || other == key || !nfe::MesmaNumeracao(other, "", key, "")) continue;
      // A file that cannot be read may be of either environment.
      std::string environment;
      try {
        environment = nfe::AmbienteDoXml(storedText(entry.path()));
      } catch (const std::exception&) {
      }
      if (nfe::MesmaNumeracao(other, environment, key, tpAmb)) return other;
    }
    return {};
  };
  std::string other = clash(requestFolder(), "-nfe.xml");
  for (int back = 0; back < 2 && other.empty(); ++back) other = clash(resultFolder(back), "-procNFe.xml");
  // A denied NF-e holds its number as an authorised one does.
  for (const char* kept : {"-nfe.xml", "-den.xml"})
    if (other.empty()) other = clash(storedFolder(), kept);
  if (!other.empty()) {
    // The state may hold the number under that key: the desk keeps it.
    state.vchavenfe = other;
    btngernfe.setEnabled(true);
    dialogs().message("A NF-e " + std::to_string(std::stoull(key.substr(25, 9))) + " série " +
                      std::to_string(std::stoull(key.substr(22, 3))) + " já foi enviada com a chave " + other +
                      ": consulte essa chave antes de enviar outra.");
    return;
  }
  const fs::path folder = requestFolder();
  createFolders(folder);
  writeFileAtomically(folder / (key + "-nfe.xml"), requestText(mmXML.text()));
  // A written request counts as sent: the outside program may send it.
  state.vchavenfe = key;
  state.vprotocolo.clear();
  tellHeldNumbers();
}

void TfrmExemplo::Button3Click() {
  btngernfe.setEnabled(true);
  if (company_ < 1) {
    dialogs().message("Defina e empresa");
    return;
  }
  const std::string key = chave();
  fs::path result;
  for (int back = 0; back < 2 && !key.empty() && result.empty(); ++back) {
    const fs::path candidate = resultFolder(back) / (key + "-procNFe.xml");
    if (fs::exists(candidate)) result = candidate;
  }
  if (result.empty()) {
    dialogs().message(kXmlNaoRecebido);
    return;
  }
  // Only what the state authorised counts: a protNFe of this key, 100 or 150.
  const std::string proc = xml::readXmlFile(result);
  const KeyAnswer answer = answerForKey(proc, key, false);
  if (answer.fate != KeyFate::Authorised) {
    dialogs().message("O arquivo " + result.filename().string() + " não é uma NF-e autorizada.");
    return;
  }
  const fs::path stored = storedFolder();
  createFolders(stored);
  // An existing copy is never overwritten.
  publishNewFile(stored, proc, [&](int) { return key + "-nfe.xml"; }, 1);
  lblSituacao.setCaption(situationText(answer));
  edtNumeroProtocolo.setText(answer.protocolo);
  if (road == Road::Desk && key == generatedKey_) {
    state.vchavenfe = key;
    state.vprotocolo = answer.protocolo;
  } else {
    settleInvoiceOf(key, proc);
  }

  danfeSettings();
  if (desk.qcontarec.active() && !desk.qcontarec.isEmpty()) {
    if (!desk.condpag.active()) desk.condpag.open();
    desk.condpag.locate("CODIGO", db::Value{desk.qcontarec.fieldByName("CONDPAGTO").asInt64()});
  }
  nfe->DanfeSettings().ImprimirDuplicata = !(desk.condpag.active() && !desk.condpag.isEmpty() &&
                                             desk.condpag.findField("IGVENCTO") &&
                                             desk.condpag.fieldByName("IGVENCTO").asString() == "N");
  mmXML.setText(carregaXmlNFe(key));
  nfe->VisualizarDanfe("1", mmXML.text(), "");
  nfe->ExportarDANFE("0001", mmXML.text(), "", 1, (stored / (key + "-nfe.pdf")).string());

  if (configSwitch("O018") != "S") return;
  // A client type that is not a number counts as empty.
  std::vector<std::int64_t> types;
  for (const char* column : {"POS01", "POS02", "POS03"}) {
    const std::string text = configSwitch(column);
    try {
      std::size_t used = 0;
      const std::int64_t t = std::stoll(text, &used);
      if (used == text.size()) types.push_back(t);
    } catch (const std::exception&) {
    }
  }
  if (types.size() < 3) {
    dialogs().message(kTipoClienteIndefinido);
    return;
  }
  db::Query& c = desk.dclientes;
  if (!c.active() || c.isEmpty() || !c.findField("TIPO")) return;
  const std::int64_t tipo = c.fieldByName("TIPO").asInt64();
  if (std::find(types.begin(), types.end(), tipo) == types.end()) return;
  // The authorised procNFe already is the recipient's XML.
  const fs::path backup = mapPath(R"(C:\bkXML\Emp)" + std::to_string(company_) + "\\");
  createFolders(backup);
  mmlog1.setText(mmXML.text());
  mmlog2.setText(proc);
  writeFileAtomically(backup / (key + "-nfe.xml"), proc);
  nfe->ExportarDANFE("0001", mmXML.text(), "", 1, (backup / (key + "-nfe.pdf")).string());
}

}  // namespace lumenar::invoices
