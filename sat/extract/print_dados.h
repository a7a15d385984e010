#pragma once
// TqelCFeSatPrintDados: one or more authorised CF-e (and, for a cancelled
// sale, the cancellation) turned into the six tables the extract layouts
// print from. Every value is text already formatted for the paper: amounts
// with a decimal comma and thousands points, the key split in two halves for
// 55 mm paper, free texts with real line breaks where the shop's delimiter
// stood.
//
// Tables and links (a detail shows the rows whose link fields equal its
// master's current row):
//   Dados                                   one row per CF-e
//   DadosItens, DadosPagamentos,
//   InfAdicObsFisco, InfNaoFiscal           by nCFe
//   ItensObsFisco                           by nCFe and Item (the item that holds the note)
#include <string>
#include <string_view>

#include "platform/report/data.h"

namespace lumenar::sat {

class TqelCFeSatPrintDados {
 public:
  static constexpr std::size_t kLimiteInfNaoFiscais = 500;

  TqelCFeSatPrintDados();

  report::MemoryTable Dados;
  report::MemoryTable DadosItens;
  report::MemoryTable DadosPagamentos;
  report::MemoryTable ItensObsFisco;
  report::MemoryTable InfAdicObsFisco;
  report::MemoryTable InfNaoFiscal;

  std::string Xml;
  std::string XmlCanc;
  std::string LineDelimiter = "|";
  bool ExibirDetalhamento = false;

  const std::string& InformacoesNaoFiscais() const { return informacoesNaoFiscais_; }
  // Over 500 characters: EqelCFeSatPrintExcedeTamanhoInfNaoFiscaisCFeException,
  // and the old text stays.
  void SetInformacoesNaoFiscais(std::string_view texto);

  // Empties the six tables and fills them from Xml and XmlCanc; Dados stands
  // on its first row afterwards.
  void CarregarDados();
  // Empties the six tables.
  void Limpar();

  // The QR text of the sale on Dados' current row:
  // key|date time|vCFe (as the coupon writes it)|consumer's document|signature.
  std::string MontarQRCode() const;
  std::string GetAssinaturaQRCodeCancelamento() const;

 private:
  std::string informacoesNaoFiscais_;
};

// "1234.56" -> "1.234,56"; a text without a point stays as it is.
std::string FormatarValorCFe(std::string_view valor);
// The text cut N digits after its first comma, zeros added as needed
// ("1.234,5" -> "1.234,50", "0,125" -> "0,12"); one without a comma gets a
// comma and N zeros ("12" -> "12,00").
std::string TruncarDecimais(std::string_view valor, int digitos);
// The XML of the first element of that local name in texto, entities decoded
// (so "&#xD;" becomes a carriage return); empty when absent. With quebras,
// every delimiter in it first becomes a line break.
std::string ExtrairGrupo(std::string_view nome, std::string_view texto, bool quebras = false,
                         std::string_view delimitador = {});

}  // namespace lumenar::sat
