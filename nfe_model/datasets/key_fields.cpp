#include "nfe_model/datasets/key_fields.h"

#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"

namespace lumenar::nfe {

std::string GravarChaveNFe(TqelNFeCustomDataSet& ds, const std::string& chave, std::size_t digitosCNF) {
  TXmlDataSetNFe& a = ds.Parte('A');
  TXmlDataSetNFe& b = ds.Parte('B');
  TXmlFieldNFe& id = ds.GetCampo("Id_A03");
  id.SetAsString("NFe" + chave);
  a.Post();

  b.Edit();
  TXmlFieldNFe& cNF = ds.GetCampo("cNF_B03");
  cNF.SetAsString(utils::PadLeftWithZeros(cNF.AsString(), digitosCNF));
  ds.GetCampo("cDV_B23").SetAsString(id.AsString().substr(id.AsString().size() - 1));
  b.Post();
  return "<infNFe " + ds.ConverterCampoPorNome(a, "Id_A03") + " " + ds.ConverterCampoPorNome(a, "versao_A02") + ">";
}

void ExigirParteB(TqelNFeCustomDataSet& ds) {
  if (ds.Parte('B').IsEmpty()) {
    throw EqelNFeDataSetException("Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida.",
                                  ds.DiretorioLogErro());
  }
}

}  // namespace lumenar::nfe
