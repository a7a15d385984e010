#pragma once
// TqelCFeSatConverter: turns a TX2 text (one command or one field per line)
// into CF-e XML texts. Each command line calls one operation of the CF-e data
// sets, each other line writes one field, exactly as a program typing the
// coupon would:
//   INCLUIR, INCLUIRITEM, SALVARITEM, SALVAR, CANCELAR, INCLUIRPARTE=<part>,
//   SALVARPARTE=<part>   (upper case: "incluir" is a field line)
//   <field>=<value>      (split at the first "="; numeroCaixa_B14=001)
// Empty lines are skipped. One text may hold several coupons, each from
// INCLUIR to SALVAR.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sat/model/cfe_datasets.h"

namespace lumenar::sat {

class TqelCFeSatConverter {
 public:
  TqelCFeSatConverter();
  ~TqelCFeSatConverter();
  TqelCFeSatConverter(const TqelCFeSatConverter&) = delete;
  TqelCFeSatConverter& operator=(const TqelCFeSatConverter&) = delete;

  // The templates folder; the dictionary is its Conversor/<version>/CFeSatDataSets.xml.
  // Empty: the dictionaries the program ships (a copy in the program folder wins).
  void SetDiretorioTemplates(std::string_view pasta) { diretorioTemplates_ = pasta; }
  void SetDiretorioLogErro(std::string_view pasta) { diretorioLogErro_ = pasta; }
  void SetOnProgressLog(TOnProgressLog evento) { onProgressLog_ = std::move(evento); }

  // The whole conversion: each coupon's XML followed by CR LF.
  // - no dictionary for the version: EqelCFeSatConverterArquivoTemplateNaoEncontradoException;
  // - a TX2 without content: EqelCFeSatConverterCarregarTx2Exception;
  // - a field line that fails: EqelCFeSatConverterErroConverterLinhaException
  //   "Não foi possível converter a Linha: [n] line" CR "Erro: reason" (n from 0);
  // - a coupon left unsaved: EqelCFeSatConverterSalvarCFeSatException "CFe SAT não foi Salvo.".
  // Failures of the command operations reach the caller as they are.
  std::string Converter(std::string_view tx2, TVersaoEsquema versao);

  // The TX2 text, or the file it names inside the data root; a path outside it
  // is refused (EqelCFeSatConverterCarregarTx2Exception).
  void CarregarTx2(std::string_view tx2);
  const std::vector<std::string>& Linhas() const { return linhas_; }
  TqelCFeSatDataSets& DataSets();

 private:
  void progresso(const std::string& texto) const;
  void popularDataSets();
  void converterLinha(std::size_t numero, const std::string& linha);
  std::string caminhoDicionario(TVersaoEsquema versao) const;

  std::unique_ptr<TqelCFeSatDataSets> dataSets_;
  std::vector<std::string> linhas_;
  std::string diretorioTemplates_;
  std::string diretorioLogErro_;
  TOnProgressLog onProgressLog_;
};

}  // namespace lumenar::sat
