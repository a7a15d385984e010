#include "nfe_model/converters/rec_parser.h"

#include "nfe_model/converters/source_text.h"
#include "nfe_model/xml_utils.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

constexpr std::string_view kFimDeLinha = "end_of_line";

std::string semBrancos(std::string_view texto) {
  std::size_t inicio = 0;
  std::size_t fim = texto.size();
  while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= ' ') --fim;
  return std::string(texto.substr(inicio, fim - inicio));
}

}  // namespace

void TqelRecParser::SetConteudo(std::string_view textoOuArquivo) {
  conteudo_ = conversor::TextoOuArquivo(textoOuArquivo);
}

void TqelRecParser::Analisar() {
  const std::vector<std::string> linhas = conversor::Linhas(conteudo_);
  struct Fim {
    TqelRecParser& p;
    ~Fim() {
      p.linhaAtual_ = 0;
      p.registroAtual_.clear();
    }
  } fim{*this};
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string linha = semBrancos(linhas[i]);
    if (linha.empty()) continue;
    if (linha.back() != '|') linha += '|';
    registroAtual_ = EscaparXml(linha) + std::string(kFimDeLinha) + "|";
    linhaAtual_ = static_cast<int>(i) + 1;

    std::vector<std::string> campos;
    std::size_t inicio = 0;
    for (std::size_t barra = registroAtual_.find('|'); barra != std::string::npos;
         barra = registroAtual_.find('|', inicio)) {
      campos.push_back(semBrancos(std::string_view(registroAtual_).substr(inicio, barra - inicio)));
      inicio = barra + 1;
    }
    const std::string identificador = toUpperAscii(campos.front());
    std::vector<TqelRecValor> valores;
    for (std::size_t c = 1; c < campos.size() && campos[c] != kFimDeLinha; ++c) {
      valores.push_back({identificador, static_cast<int>(c) + 1, std::move(campos[c])});
    }
    tratador_(identificador, valores);
  }
}

}  // namespace lumenar::nfe
