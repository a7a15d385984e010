#pragma once
// Typing an NF-e into a schema object the way the NF-e window does: fields by
// name, one record per item part for each item, further records by part.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/custom_dataset.h"
#include "tests/nfe_model/datasets/dataset_test.h"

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

// The fields every base-layout NF-e of the tests carries: issuer, recipient,
// identification and totals (key 3524031122233300018155001000000123100001234x).
inline const std::vector<Valor> kNFeMinima = {{"versao_A02", "1.10"},
                                              {"cUF_B02", "35"},
                                              {"cNF_B03", "1234"},
                                              {"natOp_B04", "Venda"},
                                              {"indPag_B05", "0"},
                                              {"mod_B06", "55"},
                                              {"serie_B07", "1"},
                                              {"nNF_B08", "123"},
                                              {"dEmi_B09", "2024-03-15"},
                                              {"tpNF_B11", "1"},
                                              {"cMunFG_B12", "3550308"},
                                              {"tpImp_B21", "1"},
                                              {"tpEmis_B22", "1"},
                                              {"tpAmb_B24", "2"},
                                              {"finNFe_B25", "1"},
                                              {"procEmi_B26", "0"},
                                              {"CNPJ_C02", "11222333000181"},
                                              {"xNome_C03", "Loja Modelo Ltda"},
                                              {"xLgr_C06", "Rua A"},
                                              {"nro_C07", "10"},
                                              {"xBairro_C09", "Centro"},
                                              {"cMun_C10", "3550308"},
                                              {"xMun_C11", "Sao Paulo"},
                                              {"UF_C12", "SP"},
                                              {"IE_C17", "111222333444"},
                                              {"CPF_E03", "12345678909"},
                                              {"xNome_E04", "Maria Souza"},
                                              {"xLgr_E06", "Rua B"},
                                              {"nro_E07", "20"},
                                              {"xBairro_E09", "Vila Nova"},
                                              {"cMun_E10", "3550308"},
                                              {"xMun_E11", "Sao Paulo"},
                                              {"UF_E12", "SP"},
                                              {"vBC_W03", "0.00"},
                                              {"vICMS_W04", "0.00"},
                                              {"vBCST_W05", "0.00"},
                                              {"vST_W06", "0.00"},
                                              {"vProd_W07", "10.00"},
                                              {"vFrete_W08", "0.00"},
                                              {"vSeg_W09", "0.00"},
                                              {"vDesc_W10", "0.00"},
                                              {"vII_W11", "0.00"},
                                              {"vIPI_W12", "0.00"},
                                              {"vPIS_W13", "0.00"},
                                              {"vCOFINS_W14", "0.00"},
                                              {"vOutro_W15", "0.00"},
                                              {"vNF_W16", "10.00"},
                                              {"modFrete_X02", "9"}};

}  // namespace lumenar::nfe::test
