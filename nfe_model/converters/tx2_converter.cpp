#include "nfe_model/converters/tx2_converter.h"

#include "nfe_model/converters/source_text.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/xml_utils.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

enum class Comando { Nenhum, Incluir, IncluirItem, SalvarItem, IncluirCobranca, SalvarCobranca, Salvar, Cancelar,
                     IncluirParte, SalvarParte };

std::string aparar(std::string_view texto, bool controles) {
  const auto fora = [&](char c) {
    return c == ' ' || (controles && static_cast<unsigned char>(c) < 0x20);
  };
  std::size_t inicio = 0;
  std::size_t fim = texto.size();
  while (inicio < fim && fora(texto[inicio])) ++inicio;
  while (fim > inicio && fora(texto[fim - 1])) --fim;
  return std::string(texto.substr(inicio, fim - inicio));
}

Comando comandoDe(const std::string& linha) {
  static constexpr std::pair<std::string_view, Comando> kComandos[] = {
      {"INCLUIR", Comando::Incluir},           {"INCLUIRITEM", Comando::IncluirItem},
      {"SALVARITEM", Comando::SalvarItem},     {"INCLUIRCOBRANCA", Comando::IncluirCobranca},
      {"SALVARCOBRANCA", Comando::SalvarCobranca}, {"SALVAR", Comando::Salvar},
      {"CANCELAR", Comando::Cancelar},         {"INCLUIRPARTE", Comando::IncluirParte},
      {"SALVARPARTE", Comando::SalvarParte},
  };
  const std::string palavra = toUpperAscii(aparar(linha.substr(0, linha.find('=')), false));
  for (const auto& [nome, comando] : kComandos) {
    if (palavra == nome) return comando;
  }
  return Comando::Nenhum;
}

// 1-based character position of the first "&" (0 when there is none).
std::size_t posicaoDoEComercial(std::string_view valor) {
  std::size_t caracteres = 0;
  for (char c : valor) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++caracteres;
    if (c == '&') return caracteres;
  }
  return 0;
}

}  // namespace

TqelNFeConvTXTDataSet::TqelNFeConvTXTDataSet() : dataSets_(std::make_unique<TqelNFeDataSets>()) {}

TqelNFeConvTXTDataSet::~TqelNFeConvTXTDataSet() = default;

void TqelNFeConvTXTDataSet::SetTX2(std::string_view textoOuArquivo) {
  fonte_ = textoOuArquivo;
  carregar(conversor::TextoOuArquivo(textoOuArquivo));
}

void TqelNFeConvTXTDataSet::SetTX2ArquivoEscolhido(std::string_view caminho) {
  fonte_ = caminho;
  carregar(conversor::LerArquivoEscolhido(caminho));
}

void TqelNFeConvTXTDataSet::carregar(std::string_view conteudo) {
  linhas_ = conversor::Linhas(conteudo);
  bool vazio = true;
  for (const std::string& linha : linhas_) vazio = vazio && linha.empty();
  if (vazio) throw EqelNFeDataSetException("Conteúdo a ser convertido é inválido.");
}

void TqelNFeConvTXTDataSet::ConverterLinhas() {
  TqelNFeDataSets& ds = *dataSets_;
  ds.LoteNFe().clear();
  ds.SetVersaoEsquema(versaoEsquema_);
  ds.SetUsarDatasetExportacao(false);
  ds.SetXMLDicionario(xmlDicionario_);
  for (std::size_t i = 0; i < linhas_.size(); ++i) {
    const std::string& linha = linhas_[i];
    const std::string parte = linha.find('=') == std::string::npos ? std::string() : linha.substr(linha.find('=') + 1);
    try {
      switch (comandoDe(linha)) {
        case Comando::Incluir: ds.Incluir(); break;
        case Comando::IncluirItem: ds.IncluirItem(); break;
        case Comando::SalvarItem: ds.SalvarItem(); break;
        case Comando::IncluirCobranca: ds.IncluirCobranca(); break;
        case Comando::SalvarCobranca: ds.SalvarCobranca(); break;
        case Comando::Salvar: ds.Salvar(); break;
        case Comando::Cancelar: ds.Cancelar(); break;
        case Comando::IncluirParte: ds.IncluirParte(parte); break;
        case Comando::SalvarParte: ds.SalvarParte(parte); break;
        case Comando::Nenhum: linhaDeCampo(linha); break;
      }
    } catch (const std::exception& e) {
      // Every refusal names the line it stopped at (index from 0).
      throw EqelNFeConvTX2::CreateFmt("Não foi possível converter a Linha: [%s] %s\rErro: %s", {},
                                      {std::to_string(i), linha, e.what()});
    }
  }
  if (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert) {
    throw EqelNFeDataSetException("NFe não foi Salva.");
  }
}

void TqelNFeConvTXTDataSet::linhaDeCampo(const std::string& linha) {
  if (linha.empty()) return;
  const std::size_t igual = linha.find('=');
  const std::string nome = linha.substr(0, igual);
  std::string valor = igual == std::string::npos ? std::string() : aparar(linha.substr(igual + 1), true);
  std::erase(valor, '\t');
  // The field name test is case-sensitive, as the pack always had it.
  if (nome == "xNome_E04" && posicaoDoEComercial(valor) >= 56) {
    throw EqelNFeDataSetException("O campo não suporta o caracter & a partir da posição 55 da String");
  }
  dataSets_->Campo(nome).SetAsString(EscaparXml(valor));
}

std::string TqelNFeConvTXTDataSet::ObterXml() {
  ConverterLinhas();
  std::string xml;
  for (const std::string& nfe : dataSets_->LoteNFe()) xml += nfe + "\r\n";
  return xml;
}

}  // namespace lumenar::nfe
