#pragma once
// The print data of an authorised CC-e and of a cancellation event: one row
// of one record set "Dados", filled from the event's XML (its text, or a
// data-root path of a file holding it).
#include <string>

#include "nfe_model/datasets/record_set.h"

namespace lumenar::nfe {

class TqelEventoDadosImpressao {
 public:
  virtual ~TqelEventoDadosImpressao() = default;
  RecordSet Dados;
  std::string Xml;
  std::string LineDelimiter;
  // Empties Dados and fills its one row.
  void CarregarDados();
  void LimparDados() { Dados.EmptyDataSet(); }

 protected:
  void CriarCampos(std::initializer_list<std::pair<const char*, std::size_t>> campos);
  virtual void PreencherDados(const std::string& xml) = 0;
  void set(std::string_view campo, std::string_view valor) { Dados.FieldByName(campo).SetAsString(valor); }
};

class TqelCCeDadosImpressao : public TqelEventoDadosImpressao {
 public:
  TqelCCeDadosImpressao();
  // The corrected NF-e's own XML, when it is at hand: its recipient fills the
  // print when the state's answer does not name one.
  std::string XmlNFe;

 protected:
  void PreencherDados(const std::string& xml) override;
};

class TqelCancDadosImpressao : public TqelEventoDadosImpressao {
 public:
  TqelCancDadosImpressao();

 protected:
  void PreencherDados(const std::string& xml) override;
};

// The XML an XML property names: text starting with "<" is the XML itself; a
// path maps under the data root and must name an existing file (else
// EqelNFeReportException "Arquivo "%s" não encontrado.").
std::string TextoOuArquivoXml(std::string_view valor, std::string_view pastaLog);

}  // namespace lumenar::nfe
