/*
 * Writes finished documents to local paths and reads the batch log name back from marker files,
 * with the digit check and trimming that the recipient XML code applies to keys and text.
 */
#include "nfe_model/recipient_files.h"

#include <filesystem>

#include "nfe_model/folders.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe::recipient {

std::string Gravar(std::string_view texto, std::string_view arquivo) {
  const std::string local = CaminhoLocal(arquivo).string();
  utils::SaveFile(texto, local);
  return local;
}

// Each line is split at its first '=', so "env-lot = a=b" gives "a=b". The first matching line
// wins, and trimming also drops the '\r' of a CRLF file.
std::string LoteDoMarcador(std::string_view marcador) {
  const std::filesystem::path arquivo = CaminhoLocal(marcador);
  std::error_code ec;
  // With an error_code, a missing or unreadable path gives false instead of an exception.
  if (!std::filesystem::is_regular_file(arquivo, ec)) return {};
  const std::string conteudo = utils::ReadFile(arquivo.string());
  for (const std::string& linha : utils::SplitText(conteudo, "\n")) {
    const std::size_t igual = linha.find('=');
    if (igual == std::string::npos) continue;
    if (equalsNoCase(Aparar(linha.substr(0, igual)), "env-lot")) return Aparar(linha.substr(igual + 1));
  }
  return {};
}

bool SoDigitos(std::string_view texto, std::size_t tamanho) {
  if (texto.size() != tamanho) return false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string Aparar(std::string_view texto) {
  const std::size_t inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  const std::size_t fim = texto.find_last_not_of(" \t\r\n");
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

}  // namespace lumenar::nfe::recipient
