#include "nfe_model/folders.h"

#include <stdexcept>

#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"

namespace lumenar::nfe {
namespace {

bool ehCompartilhamento(std::string_view texto) {
  return texto.size() >= 2 && (texto[0] == '\\' || texto[0] == '/') && (texto[1] == '\\' || texto[1] == '/');
}

[[noreturn]] void recusar(std::string_view texto) { throw EqelNFeConfigException(MensagemPastaForaDosDados(texto)); }

}  // namespace

bool DentroDaPasta(const std::filesystem::path& caminho, const std::filesystem::path& pasta) {
  const std::filesystem::path base = pasta.lexically_normal();
  const std::filesystem::path alvo = caminho.lexically_normal();
  auto b = base.begin();
  auto a = alvo.begin();
  for (; b != base.end(); ++b, ++a) {
    if (b->empty()) continue;  // the empty name a final "/" leaves
    if (a == alvo.end() || *a != *b) return false;
  }
  return true;
}

bool SobePasta(std::string_view texto) {
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find_first_of("\\/", inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    if (texto.substr(inicio, fim - inicio) == "..") return true;
    inicio = fim + 1;
  }
  return false;
}

std::string MensagemPastaForaDosDados(std::string_view texto) {
  return "A pasta " + std::string(texto) + " não pode ser usada: ela fica fora da pasta de dados do sistema.";
}

bool CaminhoAbsoluto(std::string_view texto) {
  return isWindowsDrivePath(texto) || ehCompartilhamento(texto) || texto.starts_with('/');
}

std::filesystem::path CaminhoLocal(std::string_view texto) {
  if (texto.empty()) return {};
  if (ehCompartilhamento(texto) || SobePasta(texto)) recusar(texto);
  try {
    if (isWindowsDrivePath(texto)) return mapPath(texto);
    if (texto.starts_with('/')) {
      // A resolved folder joined with a Windows-style name ("Conversor\x.xml"):
      // "\" separates here as in every other form of the rule.
      std::string barras(texto);
      for (char& c : barras) c = c == '\\' ? '/' : c;
      const std::filesystem::path caminho = std::filesystem::path(barras).lexically_normal();
      if (DentroDaPasta(caminho, dataRoot()) || DentroDaPasta(caminho, installDir())) return caminho;
      recusar(texto);
    }
    return mapProgramPath(texto);
  } catch (const std::invalid_argument&) {
    recusar(texto);
  }
}

std::string IncluirBarraFinal(std::string_view caminho) {
  std::string out(caminho);
  if (out.empty() || out.back() == '\\' || out.back() == '/') return out;
  const bool soBarrasInvertidas = out.find('\\') != std::string::npos && out.find('/') == std::string::npos;
  out += soBarrasInvertidas ? '\\' : '/';
  return out;
}

std::string GetDiretorioAtual() {
  const std::filesystem::path pasta = programDir();
  std::error_code ec;
  if (!std::filesystem::is_directory(pasta, ec)) {
    throw EqelNFeDirNotFoundException("Não foi possível encontrar o Diretório Atual: " + pasta.string());
  }
  return IncluirBarraFinal(pasta.string());
}

std::string ExpandirCaminho(std::string_view caminho) {
  if (caminho.empty()) return {};
  // Files and folders the program ships are found where it is installed
  // while the program folder holds no copy of its own.
  const std::filesystem::path local = programFile(CaminhoLocal(caminho).string());
  std::error_code ec;
  std::string out = local.string();
  if (std::filesystem::is_directory(local, ec)) out = IncluirBarraFinal(out);
  return out;
}

std::size_t PosVersaoManualDiretorio(std::string_view caminho) {
  std::string maiusculo(caminho);
  for (char& c : maiusculo) {
    c = c == '/' ? '\\' : upperAscii(c);
  }
  for (const char* pasta : {"\\VM30", "\\VM40", "\\VM50", "\\VM60"}) {
    const std::size_t at = maiusculo.find(pasta);
    if (at != std::string::npos) return at + 1;
  }
  return 0;
}

std::string RemoverVersaoManualDiretorio(std::string_view caminho) {
  const std::size_t pos = PosVersaoManualDiretorio(caminho);
  if (pos == 0) return IncluirBarraFinal(caminho);
  // The cut keeps the separator the version folder was written with.
  return std::string(caminho.substr(0, pos));
}

}  // namespace lumenar::nfe
