/*
 * Picks elements out of event texts, reads event logs and joins a signed event with its answer
 * into the recipient document. Most lookups turn unreadable XML into an empty result, so callers
 * test for emptiness instead of catching parser errors. To build the document, the evento is found
 * in the send log by Id, its key selects the retEvento in the answer log, and both fill the
 * template. The result is then saved and announced through the callback if a destination is set.
 */
#include "nfe_services/event_xml.h"

#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_logs.h"
#include "nfe_model/xml_readers.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"

namespace lumenar::nfe {

namespace {

std::vector<std::string> listaEventos(std::string_view xml, std::string_view caminho,
                                      std::string_view declaracao = {}) {
  try {
    // A parser failure becomes an empty list, which is why ContarEventos gives 0 and GetEvento an
    // empty text for input that is no XML.
    return utils::XPathList(xml, caminho, declaracao);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

int TqelEventosXMLUtils::ContarEventos(std::string_view xml) {
  return static_cast<int>(listaEventos(xml, "//*[local-name()=\"infEvento\"]").size());
}

std::string TqelEventosXMLUtils::GetEvento(int indice, std::string_view xml) {
  const std::vector<std::string> nos = listaEventos(xml, "//*[local-name()=\"infEvento\"]");
  if (indice < 0 || static_cast<std::size_t>(indice) >= nos.size()) return {};
  return nos[static_cast<std::size_t>(indice)];
}

std::string TqelEventosXMLUtils::GetTextoEntreTags(std::string_view nome, std::string_view texto) {
  const std::string abre = "<" + std::string(nome), fecha = "</" + std::string(nome) + ">";
  std::size_t inicio = texto.find(abre);
  if (inicio == std::string_view::npos) return {};
  // The opening tag is searched without its ">" so that it may carry attributes; the content
  // starts after the next ">". A closing tag found before that point gives an empty result.
  inicio = texto.find('>', inicio);
  const std::size_t fim = texto.find(fecha);
  if (inicio == std::string_view::npos || fim == std::string_view::npos || fim <= inicio) return {};
  return std::string(texto.substr(inicio + 1, fim - inicio - 1));
}

std::string TqelEventosXMLUtils::GetElementoRaiz(std::string_view xml) {
  std::string raiz;
  try {
    utils::XPathValue(xml, "*", 0, {}, raiz);
  } catch (const std::exception&) {
    raiz.clear();
  }
  return raiz;
}

std::string TqelEventosXMLUtils::ExtrairCorpoSoap(std::string_view resposta) {
  std::string corpo;
  try {
    // A reply that is no SOAP envelope, has an empty body or cannot be parsed falls through to the
    // return of the original text.
    if (utils::XPathValue(resposta, "/*[local-name()=\"Envelope\"]/*[local-name()=\"Body\"]/*", 0, {}, corpo) &&
        !corpo.empty()) {
      return corpo;
    }
  } catch (const std::exception&) {
  }
  return std::string(resposta);
}

std::string TqelEventosXMLUtils::LerArquivoTemplate(std::string_view caminho) {
  const std::filesystem::path arquivo = programFile(CaminhoLocal(caminho).string());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arquivo, ec)) {
    throw EqelTemplateNotFoundException::CreateFmt("Arquivo de template não encontrado: %s", {}, {caminho});
  }
  return utils::StripAccents(utils::ReadFile(arquivo.string()));
}

bool TqelEventosXMLUtils::ConfereMascara(std::string_view texto, std::string_view mascara) {
  // With equal lengths the loop can index both texts together. For example, "##@" accepts "12A"
  // but neither "12a" nor "123".
  if (texto.size() != mascara.size()) return false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    switch (mascara[i]) {
      case '#':
        if (c < '0' || c > '9') return false;
        break;
      case '&':
        if (c < 'a' || c > 'z') return false;
        break;
      case '@':
        if (c < 'A' || c > 'Z') return false;
        break;
      default:
        if (c != mascara[i]) return false;
    }
  }
  return true;
}

std::string TqelEventosXMLUtils::UmaLinha(std::string_view texto) {
  std::string out;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // Skipping the CR of a CR LF pair leaves its LF to become the blank, so "a\r\nb" gives "a b"
    // with one blank, not two.
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    out += (texto[i] == '\r' || texto[i] == '\n') ? ' ' : texto[i];
  }
  return out;
}

std::string TqelEventosXMLLogs::LerLog(std::string_view log, std::string_view pasta) {
  try {
    return TqelNFeXMLLogs::LerLog(log, pasta);
  } catch (const EqelNFeLogNotFoundException&) {
    // Translates the exception of the shared log reader so that callers see the events' own type.
    throw EqelEventoLogNotFoundException::CreateFmt("Arquivo de Log %s não existe.", {}, {log});
  }
}

std::string TqelEventosXMLLogs::GetEvento(std::string_view log, std::string_view pasta, std::string_view id) {
  // A text that already holds an infEvento is used directly; anything else goes through LerLog.
  const std::string texto = containsNoCase(log, "<infEvento Id=") ? std::string(log) : LerLog(log, pasta);
  for (const std::string& evento : listaEventos(texto, ".//zdq:evento", utils::kZdqNamespace)) {
    if (id.empty()) return evento;
    std::string idEvento;
    try {
      utils::XPathValue(evento, "//*[local-name()=\"infEvento\"]/@Id", -1, {}, idEvento);
    } catch (const std::exception&) {
      continue;
    }
    // The Id may be given with or without its "ID" prefix. An evento whose Id cannot be read has
    // been skipped above.
    if (idEvento == id || "ID" + std::string(id) == idEvento) return evento;
  }
  return {};
}

std::string TqelEventosXmlDestinatario::MontarXml() {
  const std::string evento = TqelEventosXMLLogs::GetEvento(LogEnvio, DiretorioLog, IdEvento);
  if (evento.empty()) {
    throw EqelEventoXmlDestinatario::CreateFmt("Evento Id: %s não encontrada no Log : %s ", {}, {IdEvento, LogEnvio});
  }
  // The answer of this event's own key: a batch answer holds one per event.
  const std::string chave = GetValorTag("chNFe", evento);
  std::string retEvento;
  for (const std::string& ret : listaEventos(LogConsulta, ".//zdq:retEvento", utils::kZdqNamespace)) {
    // The first answer is kept as a fallback until one with the right key replaces it. With
    // answers for B, A and C and the key A, B is taken, A replaces it and the loop stops. With no
    // answer at all, the template receives an empty text.
    if (retEvento.empty() || GetValorTag("chNFe", ret) == chave) retEvento = ret;
    if (GetValorTag("chNFe", ret) == chave) break;
  }
  return FormatFmt(Template, {evento, retEvento});
}

void TqelEventosXmlDestinatario::SalvarArquivo(const std::string& documento) {
  // Without a destination nothing is written and the callback is not called, though Gerar still
  // returns the document.
  if (ArquivoDestino.empty()) return;
  utils::SaveFile(documento, CaminhoLocal(ArquivoDestino).string());
  if (OnXmlDestinatario) OnXmlDestinatario(ArquivoDestino, documento);
}

std::string TqelEventosXmlDestinatario::Gerar() {
  const std::string documento = MontarXml();
  SalvarArquivo(documento);
  return documento;
}

}  // namespace lumenar::nfe
