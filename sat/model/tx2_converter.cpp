#include "sat/model/tx2_converter.h"

#include <algorithm>
#include <filesystem>

#include "nfe_model/converters/source_text.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/paths.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

enum class Comando { Nenhum, Incluir, IncluirItem, SalvarItem, Salvar, Cancelar, IncluirParte, SalvarParte };


Comando comandoDe(std::string_view linha) {
  static constexpr std::pair<std::string_view, Comando> kComandos[] = {
      {"INCLUIR", Comando::Incluir},   {"INCLUIRITEM", Comando::IncluirItem},   {"SALVARITEM", Comando::SalvarItem},
      {"SALVAR", Comando::Salvar},     {"CANCELAR", Comando::Cancelar},         {"INCLUIRPARTE", Comando::IncluirParte},
      {"SALVARPARTE", Comando::SalvarParte},
  };
  const std::string_view palavra = AparadoCFe(linha.substr(0, linha.find('=')));
  for (const auto& [nome, comando] : kComandos) {
    if (palavra == nome) return comando;
  }
  return Comando::Nenhum;
}

constexpr std::string_view kDicionario = "CFeSatDataSets.xml";

}  // namespace

TqelCFeSatConverter::TqelCFeSatConverter() = default;

TqelCFeSatConverter::~TqelCFeSatConverter() = default;

TqelCFeSatDataSets& TqelCFeSatConverter::DataSets() {
  if (!dataSets_) dataSets_ = std::make_unique<TqelCFeSatDataSets>();
  dataSets_->DiretorioLogErro = diretorioLogErro_;
  dataSets_->OnProgressLog = onProgressLog_;
  return *dataSets_;
}

void TqelCFeSatConverter::progresso(const std::string& texto) const {
  if (onProgressLog_) onProgressLog_(texto);
}

std::string TqelCFeSatConverter::caminhoDicionario(TVersaoEsquema versao) const {
  const std::string relativo = "Conversor/" + VersaoEsquemaCFeToStr(versao) + "/" + std::string(kDicionario);
  if (diretorioTemplates_.empty()) return programFile("Templates/" + relativo).string();
  std::string pasta = diretorioTemplates_;
  IncluirBarraFinalCFe(pasta);
  return ExpandirCaminhoCFe(pasta + relativo);
}

std::string TqelCFeSatConverter::Converter(std::string_view tx2, TVersaoEsquema versao) {
  TqelCFeSatDataSets& ds = DataSets();
  ds.SetVersaoEsquema(versao);
  progresso("Versão de esquema selecionada: " + VersaoEsquemaCFeToStr(versao));

  const std::string dicionario = caminhoDicionario(versao);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(dicionario, ec)) {
    throw EqelCFeSatConverterArquivoTemplateNaoEncontradoException::CreateFmt(
        "Arquivo de template do conversor não encontrado: %s", {dicionario});
  }
  ds.SetArquivoConversorXml(dicionario);
  progresso("Arquivo conversor configurado: " + ds.ArquivoConversorXml());

  CarregarTx2(tx2);
  popularDataSets();

  progresso("Retornando lote de CFe SAT convertido");
  std::string saida;
  for (const std::string& xml : ds.LoteCFeSat()) saida += xml + "\r\n";
  return saida;
}

void TqelCFeSatConverter::CarregarTx2(std::string_view tx2) {
  progresso("Carregando arquivo de integração TX2");
  const nfe::conversor::Fonte fonte = nfe::conversor::ClassificarFonte(tx2);
  if (fonte.recusado) {
    throw EqelCFeSatConverterCarregarTx2Exception(nfe::conversor::MensagemArquivoForaDosDados(tx2));
  }
  const std::string texto = fonte.arquivo.empty() ? std::string(tx2) : nfe::utils::LoadTextFile(fonte.arquivo.string());
  linhas_ = nfe::conversor::Linhas(texto);
  if (std::all_of(linhas_.begin(), linhas_.end(), [](const std::string& linha) { return linha.empty(); })) {
    throw EqelCFeSatConverterCarregarTx2Exception("Conteúdo do tx2 a ser convertido é inválido.");
  }
  progresso("Finalizando carregamento arquivo de integração TX2");
}

void TqelCFeSatConverter::popularDataSets() {
  TqelCFeSatDataSets& ds = DataSets();
  ds.LoteCFeSat().clear();
  progresso("Populando Dataset de Lotes CFe SAT utilizando conteúdo do arquivo TX2");
  for (std::size_t i = 0; i < linhas_.size(); ++i) {
    const std::string& linha = linhas_[i];
    if (linha.empty()) continue;
    const std::size_t igual = linha.find('=');
    const std::string parte = igual == std::string::npos ? std::string() : linha.substr(igual + 1);
    const Comando comando = comandoDe(linha);
    try {
      switch (comando) {
        case Comando::Incluir: ds.Incluir(); break;
        case Comando::IncluirItem: ds.IncluirItem(); break;
        case Comando::SalvarItem: ds.SalvarItem(); break;
        case Comando::Salvar: ds.Salvar(); break;
        case Comando::Cancelar: ds.Cancelar(); break;
        case Comando::IncluirParte: ds.IncluirParte(parte); break;
        case Comando::SalvarParte: ds.SalvarParte(parte); break;
        case Comando::Nenhum: break;
      }
    } catch (const EqelException&) {
      throw;
    } catch (const std::exception& e) {
      // A failure outside the family still names its line.
      throw EqelCFeSatConverterErroConverterLinhaException::CreateFmt(
          "Não foi possível converter a Linha: [%s] %s\rErro: %s", {std::to_string(i), linha, e.what()});
    }
    if (comando == Comando::Nenhum) converterLinha(i, linha);
  }
  if (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert) {
    throw EqelCFeSatConverterSalvarCFeSatException("CFe SAT não foi Salvo.");
  }
  progresso("Finalizando a população do Dataset de Lotes CFe SAT");
}

void TqelCFeSatConverter::converterLinha(std::size_t numero, const std::string& linha) {
  const std::size_t igual = linha.find('=');
  const std::string nome = linha.substr(0, igual);
  const std::string valor = igual == std::string::npos ? std::string() : linha.substr(igual + 1);
  try {
    DataSets().Campo(nome).SetAsString(EscaparXmlCFe(valor));
  } catch (const std::exception& e) {
    throw EqelCFeSatConverterErroConverterLinhaException::CreateFmt(
        "Não foi possível converter a Linha: [%s] %s\rErro: %s", {std::to_string(numero), linha, e.what()});
  }
}

}  // namespace lumenar::sat
