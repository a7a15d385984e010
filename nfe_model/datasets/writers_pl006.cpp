// Writers of the layout 2.00 packages that later layouts inherit: emit,
// transp with wagon and ferry, infAdic with the sugar-cane group, PIS and
// COFINS by 33 codes, and the item's total of taxes.
#include "nfe_model/datasets/packages_pl005_pl006.h"
#include "nfe_model/datasets/pis_cofins.h"

namespace lumenar::nfe {

// Extends the parent's dataset list with CANA and replaces the writers that differ from the
// parent's. The parent call comes first, so CANA is added to the list it builds. ConvPartZ appends
// the cana group to the parent's text, and ConvPartZC composes that group from CANA, FORDIA and
// DEDUC. The pl006g methods classify PIS and COFINS codes with FormaPisCofins33, and pl006r
// supplies the single field of part M.
void TqelDS_pl006e::CriarListaDataSets() {
  Parent::CriarListaDataSets();
  AdicionarListaNFe("CANA");
}

std::string TqelDS_pl006e::ConvPartC() {
  TXmlDataSetNFe& c = Parte('C');
  return "<emit>" + ConverterCampos(c, {"CNPJ_C02", "CPF_C02a", "xNome_C03", "xFant_C04"}) + "<enderEmit>" +
         ConverterCampos(c, {"xLgr_C06", "nro_C07", "xCpl_C08", "xBairro_C09", "cMun_C10", "xMun_C11", "UF_C12",
                             "CEP_C13", "cPais_C14", "xPais_C15", "fone_C16"}) +
         "</enderEmit>" + ConverterCampos(c, {"IE_C17", "IEST_C18", "IM_C19", "CNAE_C20", "CRT_C21"}) + "</emit>";
}

std::string TqelDS_pl006e::ConvPartX() {
  // Only the closing tag of transp is written here, so the text of TranspVeiculos must already
  // have opened the element. Wagon and ferry go between the vehicles and the volumes.
  return TranspVeiculos() + ConverterModelo("@x(vagao_X25a)@x(balsa_X25b)") + TranspVolumes() + "</transp>";
}

std::string TqelDS_pl006e::ConvPartZ() { return Parent::ConvPartZ() + ConvPartZC(); }

std::string TqelDS_pl006e::ConvPartZC() {
  TXmlDataSetNFe& cana = GetParte("CANA");
  TXmlDataSetNFe& forDia = GetParte("FORDIA");
  // CANA is converted in three separate calls because the daily supplies and the deductions come
  // between its fields.
  std::string texto = ConverterCampos(cana, {"safra_ZC02", "ref_ZC03"});
  texto += ParaCadaRegistro(forDia, [&] {
    const std::string qtde = ConverterCampoPorNome(forDia, "qtde_ZC06");
    // A day without a quantity is skipped, even if its dia is filled.
    if (qtde.empty()) return std::string();
    // The converted dia lands inside the opening tag, so it has to come out as an attribute, while
    // qtde becomes the content.
    return "<forDia " + ConverterCampoPorNome(forDia, "dia_ZC05") + ">" + qtde + "</forDia>";
  });
  texto += ConverterCampos(cana, {"qTotMes_ZC07", "qTotAnt_ZC08", "qTotGer_ZC09"});
  texto += Grupos(GetParte("DEDUC"), "deduc");
  texto += ConverterCampos(cana, {"vFor_ZC13", "vTotDed_ZC14", "vLiqFor_ZC15"});
  return Envolver("cana", texto);
}

std::string TqelDS_pl006g::ConvPartQ() {
  return "<PIS>" + ConverterModelo(ModeloPIS(FormaPisCofins33(CampoDaParte(Parte('Q'), "CST_Q06").AsString()))) +
         "</PIS>";
}

std::string TqelDS_pl006g::ConvPartS() {
  return "<COFINS>" +
         ConverterModelo(ModeloCOFINS(FormaPisCofins33(CampoDaParte(Parte('S'), "CST_S06").AsString()))) +
         "</COFINS>";
}

std::string TqelDS_pl006r::ConvPartM() { return ConverterCampoPorNome(Parte('M'), "vTotTrib_M02"); }

}  // namespace lumenar::nfe
