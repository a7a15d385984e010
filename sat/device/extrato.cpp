// The extract front of the SAT component: the print parameters from the print
// settings, the layout's choice, the check of a sale against its
// cancellation, the export file, and one course shared by the eight
// operations (print, preview, layout, export; of a sale or of a cancelled sale).
#include <algorithm>

#include "platform/base/ascii.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/extract/tqel_cfe_sat_print.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
// Selects both the call made on the print object and the exception type that reports a failure in
// extrato.
enum class TipoExtrato { Imprimir, Visualizar, Editar, Exportar };
using Tipo = TipoExtrato;

namespace {

// Replaces each occurrence of de, which must not be empty. The search resumes after the inserted
// text, so a para that contains de, as in SelecionarModeloImpressao, does not loop for ever.
std::string substituir(std::string texto, std::string_view de, std::string_view para) {
  for (std::size_t em = texto.find(de); em != std::string::npos; em = texto.find(de, em + para.size()))
    texto.replace(em, de.size(), para);
  return texto;
}

bool contem(std::string_view texto, std::string_view parte) {
  return toUpperAscii(texto).find(toUpperAscii(parte)) != std::string::npos;
}

std::string pastaVersao(TVersaoEsquema v) {
  switch (v) {
    case TVersaoEsquema::ve0006: return "00.6";
    case TVersaoEsquema::ve0008: return "00.8";
    default: return "00.7";
  }
}

}  // namespace

// What sets one of the eight operations apart: the action, whether a cancellation takes part, the
// progress texts, and the prefix of the error message. The pointers refer to string literals, so
// nothing here needs freeing.
struct TqelCFeSat::OperacaoExtrato {
  Tipo tipo;
  bool cancelada;
  const char* inicio;
  const char* executando;
  const char* fim;
  const char* prefixo;
};

namespace {
using Op = TqelCFeSat::OperacaoExtrato;
}

// Created on first use and then kept, so extrato hands over parameters and XML afresh on each run.
TqelCFeSatPrint& TqelCFeSat::Impressao() {
  if (!impressao_) impressao_ = std::make_unique<TqelCFeSatPrint>();
  return *impressao_;
}

// Joins the list in insertion order, one "key=value" line per entry, each ended by CR LF.
std::string TqelCFeSat::Params() const {
  std::string texto;
  for (const auto& [chave, valor] : params_) texto += chave + "=" + valor + "\r\n";
  return texto;
}

// Keys are compared exactly, case included. An existing key keeps its place and gets the new
// value, so a key set through here does not appear twice.
void TqelCFeSat::SetParam(std::string_view chave, std::string_view valor) {
  const auto it = std::find_if(params_.begin(), params_.end(), [&](const auto& p) { return p.first == chave; });
  if (it != params_.end())
    it->second = valor;
  else
    params_.emplace_back(chave, valor);
}

void TqelCFeSat::RemoverParam(std::string_view chave) {
  std::erase_if(params_, [&](const auto& p) { return p.first == chave; });
}

// Starts from an empty list, so entries of an earlier run, such as SalvarComo or xmlCancelamento,
// do not reach this one. Whatever extrato adds must therefore come after this call.
void TqelCFeSat::CarregarParamsImpressao() {
  progresso("Carregando configurações de impressão CFe.");
  params_.clear();
  TConfigImpressaoCFe& c = configImpressao_;
  SetParam("QtdeCopias", std::to_string(c.QtdeCopias));
  SetParam("LogotipoEmitente", c.LogotipoEmitente);
  SetParam("LineDelimiter", c.LineDelimiter);
  SetParam("ParamsAvancados", c.ParamsAvancados);
  // The flag travels as text, "-1" for true and "0" for false.
  SetParam("ExibirDetalhamento", c.ExibirDetalhamento ? "-1" : "0");
  SetParam("InformacoesNaoFiscais", c.InformacoesNaoFiscais);
}

// An empty modelo means the one from the print settings. If that file is not found, the schema
// version's folder is put into the path, and formato 3 then switches to the text template. With
// version ve0008 and formato 3, an unfound "C:\Impressao\retrato55mm.rtm" becomes
// "C:\Impressao\00.8\retrato55mm_texto.rtm". With no name at all, ModeloImpressao is left unset.
void TqelCFeSat::SelecionarModeloImpressao(std::string_view modelo, int formato) {
  progresso("Selecionando arquivo modelo de impressão.");
  std::string nome(modelo.empty() ? std::string_view(configImpressao_.ModeloImpressao()) : modelo);
  if (LocalizarModeloImpressao(nome).empty())
    nome = substituir(nome, "\\Impressao", "\\Impressao\\" + pastaVersao(VersaoEsquema));
  if (nome.empty()) return;
  if (formato == 3) nome = substituir(nome, "retrato55mm.rtm", "retrato55mm_texto.rtm");
  progresso("Arquivo modelo selecionado: " + nome);
  SetParam("ModeloImpressao", nome);
}

// Requires the marker tags in both documents before comparing keys. The search ignores case but
// wants the literal tag: "<CFe>" is not found in "<CFeCanc>", so a cancellation passed as the sale
// is refused, and a tag carrying attributes would not match either.
void TqelCFeSat::ValidarADeADC(std::string_view xml, std::string_view xmlCancelamento) {
  if (!contem(xml, "<CFe>") || !contem(xml, "<assinaturaQRCODE>")) {
    throw EqelCFeSatADInvalidoException(
        "Não foi possível encontrar as tags <CFe> e <assinaturaQRCODE> no xml AD informado.");
  }
  if (!contem(xmlCancelamento, "<CFeCanc>") || !contem(xmlCancelamento, "<assinaturaQRCODE>")) {
    throw EqelCFeSatADCInvalidoException(
        "Não foi possível encontrar as tags <CFeCanc> e <assinaturaQRCODE> no xml ADC informado.");
  }
  if (!equalsNoCase(GetChCancCFe(xmlCancelamento, false), GetIdCFe(xml, false))) {
    throw EqelCFeSatChaveADeADCDiferentesException("Chave do ADC e AD informados são diferentes.");
  }
}

// A given name wins, trimmed. Without one the user is asked, and without an application object
// there is nobody to ask; an empty result tells extrato to stop.
std::string TqelCFeSat::SelecionarArquivoExportacao(int formato, std::string_view arquivo) {
  if (!AparadoCFe(arquivo).empty()) return std::string(AparadoCFe(arquivo));
  if (!aplicacao_) return {};
  // Formats 2 and 3 are HTML and text; any other number is treated as PDF.
  const char* filtro = formato == 2 ? "Arquivo HTML (*.htm)|*.htm"
                       : formato == 3 ? "Arquivo TXT (*.txt)|*.txt"
                                      : "Arquivo PDF (*.pdf)|*.pdf";
  const char* extensao = formato == 2 ? "html" : formato == 3 ? "txt" : "pdf";
  return aplicacao_->dialogs().saveFile(filtro, {}, {}, extensao);
}

// The common course: normalise and check, rebuild the parameters, hand everything to the print
// object, run the action. Errors inside the try leave as the exception type of the operation, with
// its prefix before the original message.
void TqelCFeSat::extrato(const OperacaoExtrato& op, std::string_view xmlVenda, std::string_view xmlCanc,
                         std::string_view modelo, std::string_view impressora, int formato, std::string_view arquivo) {
  std::string xml(xmlVenda), canc;
  if (op.cancelada) {
    xml = GetVelqUtils().NormalizeXml(xmlVenda);
    canc = GetVelqUtils().NormalizeXml(xmlCanc);
  }
  progresso(op.inicio);
  // Kept outside the try, so the caller receives the specific validation exceptions without a
  // prefix.
  if (op.cancelada) ValidarADeADC(xml, canc);
  try {
    CarregarParamsImpressao();
    // The real formato reaches the template choice just for exporting a sale that is not
    // cancelled. Exporting a cancelled one as text (3) keeps the ordinary template, though
    // FormatoExportacao below is still 3.
    SelecionarModeloImpressao(modelo, op.tipo == Tipo::Exportar && !op.cancelada ? formato : 1);
    std::string saida;
    if (op.tipo == Tipo::Imprimir) {
      if (!impressora.empty()) progresso("Impressora selecionada: " + std::string(impressora));
      if (impressora.empty())
        RemoverParam("Impressora");
      else
        SetParam("Impressora", impressora);
    }
    if (op.tipo == Tipo::Exportar) {
      SetParam("FormatoExportacao", std::to_string(formato));
      saida = SelecionarArquivoExportacao(formato, arquivo);
      // Having no file name counts as a cancelled export: it returns normally, without the closing
      // progress text.
      if (saida.empty()) {
        progresso("Exportação do CFe SAT cancelada pois não foi definido um arquivo de saida.");
        return;
      }
      SetParam("SalvarComo", saida);
    }
    // The sale goes through SetXML; the cancellation goes along as a parameter, in Base64.
    if (op.cancelada) SetParam("xmlCancelamento", GetVelqUtils().EncodeBase64(canc));
    TqelCFeSatPrint& p = Impressao();
    p.Aplicacao = aplicacao_;
    // Hands over the joined text as it is now, so every SetParam has to come before this line.
    p.SetParams(Params());
    // A cancelled sale was normalised before its validation; a plain one is normalised here.
    p.SetXML(op.cancelada ? std::string_view(xml) : std::string_view(GetVelqUtils().NormalizeXml(xml)));
    p.Dados.SetInformacoesNaoFiscais(configImpressao_.InformacoesNaoFiscais);
    progresso(op.tipo == Tipo::Exportar ? "Exportando para o arquivo: " + saida : std::string(op.executando));
    switch (op.tipo) {
      case Tipo::Imprimir: p.Imprimir(); break;
      case Tipo::Visualizar: p.Visualizar(); break;
      case Tipo::Editar: p.Editar(); break;
      case Tipo::Exportar: p.Exportar(); break;
    }
    progresso(op.fim);
  } catch (const EqelCFeSatPrintExcedeTamanhoInfNaoFiscaisCFeException&) {
    // Leaves with its own type, so callers can tell it from a general print failure.
    throw;
  } catch (const std::exception& e) {
    const std::string mensagem = std::string(op.prefixo) + e.what();
    switch (op.tipo) {
      case Tipo::Imprimir: throw EqelCFeSatImprimirCFeSatException(mensagem);
      case Tipo::Visualizar: throw EqelCFeSatVisualizarCFeSatException(mensagem);
      case Tipo::Editar: throw EqelCFeSatEditarCFeSatException(mensagem);
      case Tipo::Exportar: throw EqelCFeSatExportarCFeSatException(mensagem);
    }
    // The cases above cover the whole enum, so this is reached just for a value outside it.
    throw;
  }
}

void TqelCFeSat::ImprimirCFeSAT(std::string_view xml, std::string_view modelo, std::string_view impressora) {
  static const Op op{Tipo::Imprimir, false, "Iniciando a impressão do CFe SAT.", "Imprimindo.",
                     "Finalizando a impressão do CFe SAT.", "Problemas ao imprimir o CFe Sat: "};
  extrato(op, xml, {}, modelo, impressora, 1, {});
}

void TqelCFeSat::ImprimirCFeSATCancelada(std::string_view xml, std::string_view canc, std::string_view modelo,
                                         std::string_view impressora) {
  static const Op op{Tipo::Imprimir, true, "Iniciando a impressão do CFe SAT Cancelado.", "Imprimindo Cancelamento.",
                     "Finalizando a impressão do CFe SAT Cancelado.", "Problemas ao imprimir o CFe Sat Cancelado: "};
  extrato(op, xml, canc, modelo, impressora, 1, {});
}

void TqelCFeSat::VisualizarCFeSAT(std::string_view xml, std::string_view modelo) {
  static const Op op{Tipo::Visualizar, false, "Iniciando a visualização do CFe SAT.", "Visualizando",
                     "Finalizando a visualização do CFe SAT.", "Problemas ao visualizar o CFe Sat: "};
  extrato(op, xml, {}, modelo, {}, 1, {});
}

void TqelCFeSat::VisualizarCFeSATCancelada(std::string_view xml, std::string_view canc, std::string_view modelo) {
  static const Op op{Tipo::Visualizar, true, "Iniciando a visualização do CFe SAT Cancelado.",
                     "Visualizando CFE Cancelado", "Finalizando a visualização do CFe SAT Cancelado.",
                     "Problemas ao visualizar o CFe Sat Cancelado: "};
  extrato(op, xml, canc, modelo, {}, 1, {});
}

void TqelCFeSat::EditarCFeSAT(std::string_view xml, std::string_view modelo) {
  static const Op op{Tipo::Editar, false, "Iniciando a edição do CFe SAT.", "abrindo edição",
                     "Finalizando a edição do CFe SAT.", "Problemas ao editar o CFe Sat: "};
  extrato(op, xml, {}, modelo, {}, 1, {});
}

void TqelCFeSat::EditarCFeSATCancelada(std::string_view xml, std::string_view canc, std::string_view modelo) {
  static const Op op{Tipo::Editar, true, "Iniciando a edição do CFe SAT de cancelamento.", "abrindo edição",
                     "Finalizando a edição do CFe SAT de cancelamento.", "Problemas ao editar o CFe Sat: "};
  extrato(op, xml, canc, modelo, {}, 1, {});
}

// The running text is empty because extrato reports the output file's name in its place when
// exporting.
void TqelCFeSat::ExportarCFeSAT(std::string_view xml, std::string_view modelo, int formato, std::string_view arquivo) {
  static const Op op{Tipo::Exportar, false, "Iniciando a exportação do CFe SAT", "",
                     "Finalizando a exportação do CFe SAT.", "Problemas ao exportar o CFe Sat: "};
  extrato(op, xml, {}, modelo, {}, formato, arquivo);
}

void TqelCFeSat::ExportarCFeSATCancelada(std::string_view xml, std::string_view canc, std::string_view modelo,
                                         int formato, std::string_view arquivo) {
  static const Op op{Tipo::Exportar, true, "Iniciando a exportação do CFe SAT Cancelado", "",
                     "Finalizando a exportação do CFe SAT Cancelado.", "Problemas ao exportar o CFe Sat: "};
  extrato(op, xml, canc, modelo, {}, formato, arquivo);
}

}  // namespace lumenar::sat
