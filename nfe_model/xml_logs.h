#pragma once
// Readers of the message logs the NF-e services keep: one XML message per file
// (a request sent or an answer received) in the log folder. Every reader takes
// a log by path, by name in the log folder, or as the XML itself.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

class TqelNFeXMLLogs {
 public:
  // The log's XML text. Text whose first non-blank character is "<" is the
  // content itself. A drive or absolute path must name an existing file inside
  // the data root (EqelNFeLogNotFoundException "Arquivo de Log %s não existe.";
  // a path elsewhere: EqelNFeConfigException). Any other text is looked up by
  // its file-name part in the log folder, else taken as the content.
  static std::string LerLog(std::string_view log, std::string_view pastaLog);

  // The NFe element (NF-e namespace) of the key: the first whose XML holds the
  // key, ignoring case; empty when none does. An Id given for the key ("NFe..."):
  // std::invalid_argument "A Chave deve ser composta apenas por Números". An
  // empty log: EqelNFeCheckParams "Arquivo de Log Vazio"; a log without NF-e:
  // EqelNFeCheckParams "Arquivo Log não contém Chave de NFe ou é inválido.".
  static std::string GetNFeDoLog(std::string_view chave, std::string_view log, std::string_view pastaLog);
  // The infProt element that holds the key; empty when none does. An Id for the
  // key: EqelChaveNFeException.
  static std::string GetProtocoloDoLog(std::string_view chave, std::string_view log, std::string_view pastaLog);
  // The first infProt element of the log; empty when it has none.
  static std::string GetPrimeiroProtocolo(std::string_view chave, std::string_view log, std::string_view pastaLog);
  // Appends the chNFe of every protNFe whose cStat is cStat. A cStat of 0 or
  // less: EqelNFeCheckParams "O cStat deve ser informado."; no list:
  // EqelNFeCheckParams "Lista não foi instanciada.".
  static void ListarChavesPorCStat(std::string_view log, int cStat, std::string_view pastaLog,
                                   std::vector<std::string>* lista);
  // Appends the key of every infNFe of the log.
  static void ListarNFeLog(std::string_view log, std::string_view pastaLog, std::vector<std::string>* lista);
};

}  // namespace lumenar::nfe
