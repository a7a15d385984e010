// "Cancelar NFE" and "Carta de Correção": the cancellation (110111) and the
// correction letter (110110) of an authorised NF-e through the outside NF-e
// program's folders. The program writes the event request whole into the
// request folder, then looks for the processed event while the user
// dismisses the waiting messages, and keeps a copy of what the state
// registered. Only a result whose retEvento registers this key, type and
// sequence counts.
#include <algorithm>

#include "core/routines/text_routines.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_pending.h"
#include "invoices/state_clock.h"
#include "core/data/conexao.h"
#include "invoices/frmeventosnfe.h"
#include "invoices/nfe_generation.h"
#include "nfe_model/xml_utils.h"
#include "platform/base/datetime.h"
#include "platform/base/file_write.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCondUso =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

std::string trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

std::string eventFileText(const fs::path& file) { return xml::readXmlFile(file); }

// What the kind of event asks and says.
struct EventKind {
  const char* tpEvento;
  const char* descEvento;
  const char* requestSuffix;
  const char* motivoCaption;
  const char* motivoDefault;
  std::size_t motivoMax;
  const char* confirm;
  const char* no;
  const char* sent;
  const char* waiting;
  const char* success;
  const char* failure;
  std::vector<std::string> cStats;  // what the state answers when it registers the event
};

const EventKind kCancel{"110111", "Cancelamento", "-env-canc.xml", "Motivo do cancelamento",
                        "Escreva aqui o motivo com no minimo 15 digitos", 255,
                        "Deseja realmente cancelar a NFe ? ", "NFe não será cancelada",
                        "NFe foi enviada para cancelamento.", "Aguardando confirmação do cancelamento (",
                        "NFe cancelada com sucesso", "NFe não foi cancelada, verifique o motivo na pasta retorno",
                        {"135", "155"}};
const EventKind kCorrection{"110110", "Carta de Correcao", "-env-cce.xml", "Motivo da correção",
                            "Escreva aqui a correção com no minimo 15 digitos", 1000,
                            "Deseja realmente corrigir a NFe ? ", "NFe não será corrigida",
                            "NFe foi enviada para correção.", "Aguardando confirmação da correção (",
                            "NFe corrigida com sucesso",
                            "NFe não foi corrigida, verifique o motivo na pasta c:\\NFe1\\Retorno", {"135", "136"}};

// The state registered this event: retEvento of the key, type and sequence,
// with its protocol and an accepting cStat.
bool registered(const std::string& xml, const std::string& key, const EventKind& kind, int seq) {
  const std::size_t at = xml.find("retEvento");
  if (at == std::string::npos) return false;
  const std::string ret = xml.substr(at);
  const std::string cStat = firstElement(ret, "cStat");
  const std::string nSeq = firstElement(ret, "nSeqEvento");
  return firstElement(ret, "chNFe") == key && firstElement(ret, "tpEvento") == kind.tpEvento &&
         nSeq == std::to_string(seq) && !firstElement(ret, "nProt").empty() &&
         std::find(kind.cStats.begin(), kind.cStats.end(), cStat) != kind.cStats.end();
}

}  // namespace

void TfrmExemplo::BitBtn2Click() { folderEvent(true); }

void TfrmExemplo::Button1Click() { folderEvent(false); }

void TfrmExemplo::folderEvent(bool cancel) {
  const EventKind& kind = cancel ? kCancel : kCorrection;
  setAmbienteFromRadio();
  const std::string chosen = dialogs().openFile("Arquivos XML|*.xml", storedFolder().string(), "NF-e autorizada");
  if (!chosen.empty()) {
    eventXmlFile_ = chosen;
    const std::string xml = eventFileText(chosen);
    mmXML.setText(xml);
    edtIdNota.setText(keyOfStoredXml(xml));
  }
  if (cancel && eventXmlFile_.empty()) {
    dialogs().message("Informe um XML válido");
    return;
  }
  // Key, protocol and environment come from the state's authorisation.
  // The memo holds the last request after a pass: a file chosen earlier is
  // read again instead.
  const std::string nfeXml = eventXmlFile_.empty() ? mmXML.text() : eventFileText(eventXmlFile_);
  if (!eventXmlFile_.empty()) edtIdNota.setText(keyOfStoredXml(nfeXml));
  const std::string key = chave();
  const KeyAnswer authorised = key.empty() ? KeyAnswer{} : answerForKey(nfeXml, key, false);
  const std::string tpAmb = firstElement(nfeXml, "tpAmb");
  if (authorised.fate != KeyFate::Authorised || (tpAmb != "1" && tpAmb != "2")) {
    dialogs().message("O XML informado não é uma NF-e autorizada.");
    return;
  }
  db::Query& e = desk.docempresa;
  const auto f = [&e](const char* c) {
    return e.active() && !e.isEmpty() && e.findField(c) ? e.fieldByName(c).asString() : std::string();
  };
  const std::string cnpj = core::DigitsOnly(f("CNPJ")), cOrgao = core::DigitsOnly(f("ORGAO")).substr(0, 2);
  const std::string fuso = trim(f("FONECONTADOR"));
  if (fuso.size() != 6 || (fuso[0] != '-' && fuso[0] != '+')) {
    dialogs().message(kNoTimeZone);
    return;
  }
  if (cnpj.size() != 14 || cOrgao.size() != 2) {
    dialogs().message("Confira CNPJ e órgão (código IBGE) da empresa no seu cadastro.");
    return;
  }
  const fs::path folder = requestFolder();
  createFolders(folder);
  std::string seqText = "1";
  if (!dialogs().inputQuery("Seq. do Evento", "Evento", seqText)) return;
  int seq = 0;
  if (seqText.empty() || seqText.size() > 2 || seqText.find_first_not_of("0123456789") != std::string::npos ||
      (seq = std::stoi(seqText)) < 1 || seq > 20) {
    dialogs().message(kSeqInvalida);
    return;
  }
  std::string motivo = kind.motivoDefault;
  if (!dialogs().inputQuery(kind.motivoCaption, "Motivo", motivo)) return;
  motivo = trim(motivo);
  const auto characters = std::count_if(motivo.begin(), motivo.end(), [](char c) { return (c & 0xC0) != 0x80; });
  if (characters < 15 || motivo == kind.motivoDefault) {
    dialogs().message("Informe um Motivo mais consistente");
    return;
  }
  motivo = trim(core::RemoveAccents(motivo));
  if (static_cast<std::size_t>(characters) > kind.motivoMax) {
    dialogs().message("O motivo pode ter no máximo " + std::to_string(kind.motivoMax) + " caracteres.");
    return;
  }
  const std::string seq2 = seq < 10 ? "0" + std::to_string(seq) : std::to_string(seq);
  // The event's moment on the clock of the offset it states.
  const Timestamp now = wallClock(generationNow(), fuso);
  const std::string detalhe =
      cancel ? "<nProt>" + authorised.protocolo + "</nProt>\r\n<xJust>" + nfe::TextoXml(motivo) + "</xJust>"
             : "<xCorrecao>" + nfe::TextoXml(motivo) + "</xCorrecao>\r\n<xCondUso>" + kCondUso + "</xCondUso>";
  const std::string request =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<envEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
      "<idLote>" + key.substr(25, 9) + "</idLote>\r\n"
      "<evento versao=\"1.00\">\r\n"
      "<infEvento Id=\"ID" + std::string(kind.tpEvento) + key + seq2 + "\">\r\n"
      "<cOrgao>" + cOrgao + "</cOrgao>\r\n"
      "<tpAmb>" + tpAmb + "</tpAmb>\r\n"
      "<CNPJ>" + cnpj + "</CNPJ>\r\n"
      "<chNFe>" + key + "</chNFe>\r\n"
      "<dhEvento>" + toIso(now.date) + "T" + toIso(now.time) + fuso + "</dhEvento>\r\n"
      "<tpEvento>" + kind.tpEvento + "</tpEvento>\r\n"
      "<nSeqEvento>" + std::to_string(seq) + "</nSeqEvento>\r\n"
      "<verEvento>1.00</verEvento>\r\n"
      "<detEvento versao=\"1.00\">\r\n"
      "<descEvento>" + kind.descEvento + "</descEvento>\r\n" + detalhe + "\r\n"
      "</detEvento>\r\n</infEvento>\r\n</evento>\r\n</envEvento>\r\n";
  mmXML.setText(request);
  if (!dialogs().confirm(kind.confirm + std::to_string(std::stoll(key.substr(25, 9))))) {
    dialogs().message(kind.no);
    return;
  }
  writeFileAtomically(folder / (key + kind.requestSuffix), request);
  dialogs().message(kind.sent);

  // The outside program's names: the cancellation "_110111_‹seq2›"; the
  // correction letter with or without its type before the sequence.
  std::vector<std::string> names{key + "_" + kind.tpEvento + "_" + seq2 + "-procEventoNFe.xml"};
  if (!cancel) names.push_back(key + "_" + seq2 + "-procEventoNFe.xml");
  const auto look = [&]() -> std::optional<std::pair<fs::path, std::string>> {
    for (int back = 0; back < 2; ++back)
      for (const std::string& name : names) {
        const fs::path file = resultFolder(back) / name;
        if (fs::exists(file)) return std::pair{file, eventFileText(file)};
      }
    return std::nullopt;
  };
  const int looks = cancel ? 4 : 5;
  std::optional<std::pair<fs::path, std::string>> result;
  for (int i = 0; i < looks && !(result = look()); ++i)
    dialogs().message(kind.waiting + std::to_string(cancel ? i : i + 1) + ")");
  if (!result) result = look();
  if (!result || !registered(result->second, key, kind, seq)) {
    dialogs().message(kind.failure);
    return;
  }
  dialogs().message(kind.success);
  createFolders(storedFolder());
  publishNewFile(storedFolder(), result->second, [&](int) { return result->first.filename().string(); }, 1);
  if (cancel) {
    const EventAnswer answer = eventAnswer(result->second);
    StateFate fate;
    fate.fate = NfeFate::Cancelled;
    fate.protocolo = authorised.protocolo;
    fate.cStat = answer.cStat;
    fate.situacao = "cancelamento " + situationText(answer);
    fate.tpAmb = tpAmb;
    cancelledByEvent(key, fate);
    return;
  }
  mmXML.setText(result->second);
  btnVisualizarClick();
}

}  // namespace lumenar::invoices
