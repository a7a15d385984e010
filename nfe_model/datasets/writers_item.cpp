// Writers of the items: det with its product (prod and the groups inside it)
// and the additional information of the item.
#include "nfe_model/datasets/custom_dataset.h"

namespace lumenar::nfe {

// Writes one det for each record of part H, holding the product, the taxes and the additional
// information in that order. ConvPartI joins the product's own fields with the import, vehicle,
// medicine, weapon and fuel groups. The nested writers receive no item number: they read their
// parts as they stand while the loop is on the current item, so they belong inside it.
std::string TqelNFeCustomDataSet::ConvPartItens() {
  return ParaCadaRegistro(Parte('H'), [&] {
    std::string det = ConverterModelo("<det @h(nItem_H02)>");
    det += ConvPartI();
    det += "<imposto>";
    det += ConvPartN();
    det += ConvPartO();
    det += ConvPartII();
    det += ConvPartQ();
    det += ConvPartPISST();
    det += ConvPartS();
    det += ConvPartCOFINSST();
    // ISSQN closes the taxes in this layout; the layout 2.00 writers place it right after II
    // instead, so they need their own det.
    det += ConvPartISSQN();
    det += "</imposto>";
    det += ConvPartV();
    return det + "</det>";
  });
}

std::string TqelNFeCustomDataSet::ConvPartI() {
  std::string prod = ConverterGrupo(Parte('I'));
  // The nested groups follow the product's own fields, and their sequence here is their sequence
  // in prod.
  prod += ConvPartDI();
  prod += ConvPartVeicProd();
  prod += ConvPartMed();
  prod += ConvPartArma();
  prod += ConvPartL1();
  return "<prod>" + prod + "</prod>";
}

std::string TqelNFeCustomDataSet::ConvPartDI() {
  TXmlDataSetNFe& di = GetParte("DI");
  return ParaCadaRegistro(di, [&] {
    const std::string declaracao = ConverterGrupo(di);
    // A declaration whose own fields give no text is dropped together with its additions, because
    // ConvPartADI is called only for one that has text.
    return declaracao.empty() ? std::string() : "<DI>" + declaracao + ConvPartADI() + "</DI>";
  });
}

std::string TqelNFeCustomDataSet::ConvPartADI() {
  TXmlDataSetNFe& adi = GetParte("ADI");
  return ParaCadaRegistro(adi, [&] { return Envolver("adi", ConverterGrupo(adi)); });
}

std::string TqelNFeCustomDataSet::ConvPartVeicProd() { return Grupo(Parte('J'), "veicProd"); }

std::string TqelNFeCustomDataSet::ConvPartMed() { return Grupos(Parte('K'), "med"); }

std::string TqelNFeCustomDataSet::ConvPartArma() { return Grupos(Parte('L'), "arma"); }

std::string TqelNFeCustomDataSet::ConvPartL1() {
  TXmlDataSetNFe& l1 = GetParte("L1");
  std::string comb = ConverterCampos(l1, {"cProdANP_L102", "CODIF_L103", "qTemp_L104"});
  comb += Envolver("CIDE", ConverterCampos(l1, {"qBCProd_L106", "vAliqProd_L107", "vCIDE_L108"}));
  // This group has its own method so that a package can change it alone: pl005c writes the same
  // four fields under ICMSComb and keeps the rest of comb.
  comb += ConvPartL110(l1);
  comb += Envolver("ICMSInter", ConverterCampos(l1, {"vBCICMSSTDest_L115", "vICMSSTDest_L116"}));
  comb += Envolver("ICMSCons", ConverterCampos(l1, {"vBCICMSSTCons_L118", "vICMSSTCons_L119", "UFcons_L120"}));
  // The outer wrap comes last, so comb is judged on its whole content, including the case where
  // only an inner group such as CIDE has values.
  return Envolver("comb", comb);
}

std::string TqelNFeCustomDataSet::ConvPartL110(TXmlDataSetNFe& parte) {
  return Envolver("ICMS", ConverterCampos(parte, {"vBCICMS_L110", "vICMS_L111", "vBCICMSST_L112", "vICMSST_L113"}));
}

std::string TqelNFeCustomDataSet::ConvPartL2() { return ConverterCampoPorNome(GetParte("L2"), "nRECOPI_L109"); }

std::string TqelNFeCustomDataSet::ConvPartV() { return ConverterGrupo(Parte('V')); }

}  // namespace lumenar::nfe
