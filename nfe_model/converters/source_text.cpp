#include "nfe_model/converters/source_text.h"

#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/paths.h"

namespace lumenar::nfe::conversor {

std::string MensagemArquivoForaDosDados(std::string_view texto) {
  return "O arquivo " + std::string(texto) + " fica fora da pasta de dados do sistema.";
}

Fonte ClassificarFonte(std::string_view texto) {
  const bool umaLinha = texto.find_first_of("\r\n") == std::string_view::npos;
  const bool absoluto = isWindowsDrivePath(texto) || texto.starts_with('/') || texto.starts_with('\\');
  if (!umaLinha || !absoluto) return {};
  if (SobePasta(texto)) return {std::filesystem::path(), true};
  std::filesystem::path arquivo;
  if (isWindowsDrivePath(texto)) {
    arquivo = mapPath(texto);
  } else {
    std::string local(texto);
    for (char& c : local) c = c == '\\' ? '/' : c;
    arquivo = local;
    if (local.starts_with("//") || !DentroDaPasta(arquivo, dataRoot())) return {std::filesystem::path(), true};
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arquivo, ec)) return {};
  return {arquivo, false};
}

std::string TextoOuArquivo(std::string_view texto) {
  const Fonte fonte = ClassificarFonte(texto);
  if (fonte.recusado) throw EqelNFeCheckTXT(MensagemArquivoForaDosDados(texto));
  return fonte.arquivo.empty() ? std::string(texto) : utils::LoadTextFile(fonte.arquivo.string());
}

std::string LerArquivoEscolhido(std::string_view caminho) { return utils::LoadTextFile(caminho); }

std::string PastaComBarra(std::string_view pasta) {
  std::string comBarra(pasta);
  if (!comBarra.empty() && comBarra.back() != '\\' && comBarra.back() != '/') comBarra += '\\';
  return comBarra;
}

std::string CaminhoDicionario(std::string_view pastaTemplates, std::string_view nome) {
  const std::string relativo = "Conversor\\" + std::string(nome);
  std::string caminho = ExpandirCaminho(std::string(pastaTemplates) + relativo);
  if (caminho.empty()) caminho = CaminhoLocal(relativo).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(caminho, ec)) {
    throw EqelTemplateNotFoundException::CreateFmt("Arquivo de template do conversor não encontrado: %s", {},
                                                   {caminho});
  }
  return caminho;
}

std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      linhas.push_back(std::move(atual));
      atual.clear();
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) linhas.push_back(std::move(atual));
  return linhas;
}

}  // namespace lumenar::nfe::conversor
