#include "nfe_model/xml_logs.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::nfe {
namespace {

constexpr const char* kChaveSoNumeros = "A Chave deve ser composta apenas por Números";

std::string lerArquivo(const std::filesystem::path& arquivo) {
  return utils::NormalizeXml(utils::ReadFile(arquivo.string()));
}

std::string primeiroComChave(const std::vector<std::string>& lista, std::string_view chave) {
  for (const std::string& no : lista) {
    if (containsNoCase(no, chave)) return no;
  }
  return {};
}

}  // namespace

std::string TqelNFeXMLLogs::LerLog(std::string_view log, std::string_view pastaLog) {
  const std::size_t primeiro = log.find_first_not_of(" \t\r\n");
  if (primeiro != std::string_view::npos && (log[primeiro] == '<' || log.substr(primeiro).starts_with("\xEF\xBB\xBF<"))) {
    return utils::NormalizeXml(log);
  }
  std::error_code ec;
  if (CaminhoAbsoluto(log)) {
    const std::filesystem::path arquivo = CaminhoLocal(log);
    if (!std::filesystem::is_regular_file(arquivo, ec)) {
      throw EqelNFeLogNotFoundException::CreateFmt("Arquivo de Log %s não existe.", {}, {log});
    }
    return lerArquivo(arquivo);
  }
  if (!log.empty() && !pastaLog.empty()) {
    std::string nome(log);
    const std::size_t barra = nome.find_last_of("\\/");
    if (barra != std::string::npos) nome.erase(0, barra + 1);
    if (!nome.empty() && nome != "." && nome != "..") {
      const std::filesystem::path arquivo = CaminhoLocal(pastaLog) / nome;
      if (std::filesystem::is_regular_file(arquivo, ec)) return lerArquivo(arquivo);
    }
  }
  return utils::NormalizeXml(log);
}

std::string TqelNFeXMLLogs::GetNFeDoLog(std::string_view chave, std::string_view log, std::string_view pastaLog) {
  if (chave.starts_with('N')) throw std::invalid_argument(kChaveSoNumeros);
  const std::string texto = LerLog(log, pastaLog);
  if (texto.empty()) throw EqelNFeCheckParams("Arquivo de Log Vazio");
  const std::vector<std::string> lista = NosNFe(texto, "//zdq:NFe");
  if (lista.empty()) throw EqelNFeCheckParams("Arquivo Log não contém Chave de NFe ou é inválido.");
  return primeiroComChave(lista, chave);
}

std::string TqelNFeXMLLogs::GetProtocoloDoLog(std::string_view chave, std::string_view log,
                                              std::string_view pastaLog) {
  if (chave.starts_with('N')) throw EqelChaveNFeException(kChaveSoNumeros);
  return primeiroComChave(NosNFe(LerLog(log, pastaLog), ".//zdq:infProt"), chave);
}

std::string TqelNFeXMLLogs::GetPrimeiroProtocolo(std::string_view chave, std::string_view log,
                                                 std::string_view pastaLog) {
  if (chave.starts_with('N')) throw std::invalid_argument(kChaveSoNumeros);
  const std::vector<std::string> lista = NosNFe(LerLog(log, pastaLog), "(.//zdq:infProt)[1]");
  return lista.empty() ? std::string() : lista.front();
}

void TqelNFeXMLLogs::ListarChavesPorCStat(std::string_view log, int cStat, std::string_view pastaLog,
                                          std::vector<std::string>* lista) {
  if (cStat <= 0) throw EqelNFeCheckParams("O cStat deve ser informado.");
  if (lista == nullptr) throw EqelNFeCheckParams("Lista não foi instanciada.");
  for (const std::string& prot : NosNFe(LerLog(log, pastaLog), ".//zdq:protNFe")) {
    if (parseDigits(GetValorTag("cStat", prot)) == cStat) lista->push_back(GetValorTag("chNFe", prot));
  }
}

void TqelNFeXMLLogs::ListarNFeLog(std::string_view log, std::string_view pastaLog, std::vector<std::string>* lista) {
  if (lista == nullptr) throw EqelNFeCheckParams("Lista não foi instanciada.");
  for (const std::string& inf : NosNFe(LerLog(log, pastaLog), ".//zdq:infNFe")) lista->push_back(GetIdNFe(inf, false));
}

}  // namespace lumenar::nfe
