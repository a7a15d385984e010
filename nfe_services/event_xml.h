#pragma once
// Small tools of the NF-e events: picking elements out of event texts,
// reading back the events' message logs, and building an event's recipient
// document (procEventoNFe: the signed event joined with the state's answer).
#include <functional>
#include <string>
#include <string_view>

namespace lumenar::fiscal {
class TqelVelqUtils;
}

namespace lumenar::nfe {

class TqelEventosXMLUtils {
 public:
  // Number of infEvento elements; 0 when there is none or the text is no XML.
  static int ContarEventos(std::string_view xml);
  // The XML of the index-th (0-based) infEvento; empty outside the list.
  static std::string GetEvento(int indice, std::string_view xml);
  // The text between the first opening and the first closing tag of that name.
  static std::string GetTextoEntreTags(std::string_view nome, std::string_view texto);
  // The root element's XML (the declaration dropped); empty when no XML.
  static std::string GetElementoRaiz(std::string_view xml);
  // The first child of the SOAP body; the reply unchanged when there is none.
  static std::string ExtrairCorpoSoap(std::string_view resposta);
  // A template file's text, accents stripped; missing:
  // EqelTemplateNotFoundException "Arquivo de template não encontrado: %s".
  static std::string LerArquivoTemplate(std::string_view caminho);
  // "#" a digit, "&" a lower-case letter, "@" an upper-case letter, any other
  // mask character itself; the lengths must match.
  static bool ConfereMascara(std::string_view texto, std::string_view mascara);
  // CR LF and lone line breaks each become one blank: free text in one line.
  static std::string UmaLinha(std::string_view texto);
};

class TqelEventosXMLLogs {
 public:
  // A text starting with "<" is the log itself. A drive path maps under the
  // data root and must exist (EqelEventoLogNotFoundException "Arquivo de Log
  // %s não existe."); any other text names a file of the folder by its file
  // name only, taken when it exists, else the text itself is the log.
  static std::string LerLog(std::string_view log, std::string_view pasta);
  // The evento element whose infEvento Id is id (any evento when id is
  // empty), from a log text or a log read with LerLog; empty when none.
  static std::string GetEvento(std::string_view log, std::string_view pasta, std::string_view id = {});
};

// The recipient document of one event, from the send log and the answer log.
class TqelEventosXmlDestinatario {
 public:
  std::string Template, IdEvento, DiretorioLog, DiretorioXmlDestinatario, Reservado;
  std::string LogConsulta, LogEnvio, ArquivoDestino;
  std::function<void(const std::string& arquivo, const std::string& documento)> OnXmlDestinatario;

  // The template filled with the evento of IdEvento and the retEvento of its
  // key. Missing evento: EqelEventoXmlDestinatario "Evento Id: %s não
  // encontrada no Log : %s ".
  std::string MontarXml();
  // Written whole (atomically) to ArquivoDestino when set; then OnXmlDestinatario.
  void SalvarArquivo(const std::string& documento);
  std::string Gerar();
};

}  // namespace lumenar::nfe
