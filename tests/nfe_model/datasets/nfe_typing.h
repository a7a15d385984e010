#pragma once
// Typing an NF-e into a schema object the way the NF-e window does: fields by
// name, one record per item part for each item, further records by part.
#include <span>
#include <string>
#include <string_view>

#include "nfe_model/datasets/custom_dataset.h"
#include "tests/nfe_model/datasets/nfe_minima.h"

namespace lumenar::nfe::test {

// Types one NF-e into a schema object.
class Typist {
 public:
  explicit Typist(TqelNFeCustomDataSet& ds) : ds_(ds) {}

  Typist& start() {
    ds_.IniciarNFe();
    return *this;
  }
  Typist& set(Valores valores) { return set(std::span<const Valor>(valores.begin(), valores.size())); }
  Typist& set(std::span<const Valor> valores) {
    for (const auto& [nome, valor] : valores) ds_.GetCampo(nome).SetAsString(valor);
    return *this;
  }
  // Closes the open item and opens the records of a new one.
  Typist& item() {
    for (TXmlDataSetNFe* parte : ds_.ListaItemNFe()) ds_.SalvarRegistroParte(parte->Name());
    for (TXmlDataSetNFe* parte : ds_.ListaItemNFe()) ds_.IncluirRegistroParte(parte->Name());
    return *this;
  }
  // Opens a further record of a part (the open one is kept when it holds data).
  Typist& record(std::string_view parte) {
    ds_.IncluirRegistroParte(parte);
    return *this;
  }
  // Posts what is open and writes the infNFe.
  std::string save() {
    for (TXmlDataSetNFe* parte : ds_.ListaItemNFe()) ds_.SalvarRegistroParte(parte->Name());
    for (const auto& parte : ds_.ListDataSets()) ds_.SalvarRegistroParte(parte->Name());
    return ds_.ConverterAuto();
  }

 private:
  TqelNFeCustomDataSet& ds_;
};

// Every visible field of every open record: the first allowed value, or "1"
// (the dictionaries' completeness tests fill a whole NF-e so).
inline void preencherTudo(TqelNFeCustomDataSet& ds) {
  for (const auto& parte : ds.ListDataSets()) {
    if (!parte->EmEdicao()) continue;
    for (std::size_t i = 0; i < parte->FieldCount(); ++i) {
      TXmlFieldNFe& campo = parte->Campo(i);
      if (campo.Visible()) campo.SetAsString(campo.Enum().empty() ? "1" : campo.Enum().front());
    }
  }
}

}  // namespace lumenar::nfe::test
