// Writers of layout 2.00's items: det with ISSQN after II (and, from the
// package that added it, the item's total of taxes first), prod with its
// fields listed, comb without the fuel ICMS groups, IPI by CST, and the
// totals with vTotTrib.
#include "nfe_model/datasets/ipi_group.h"
#include "nfe_model/datasets/packages_pl005_pl006.h"

namespace lumenar::nfe {

std::string TqelDS_pl006e::ConvPartItens() {
  return ParaCadaRegistro(Parte('H'), [&] {
    return ConverterModelo("<det @h(nItem_H02)>") + ConvPartI() + "<imposto>" + ConvPartN() + ConvPartO() +
           ConvPartII() + ConvPartISSQN() + ConvPartQ() + ConvPartPISST() + ConvPartS() + ConvPartCOFINSST() +
           "</imposto>" + ConvPartV() + "</det>";
  });
}

std::string TqelDS_pl006r::ConvPartItens() {
  return ParaCadaRegistro(Parte('H'), [&] {
    return ConverterModelo("<det @h(nItem_H02)>") + ConvPartI() + "<imposto>" + ConvPartM() + ConvPartN() +
           ConvPartO() + ConvPartII() + ConvPartISSQN() + ConvPartQ() + ConvPartPISST() + ConvPartS() +
           ConvPartCOFINSST() + "</imposto>" + ConvPartV() + "</det>";
  });
}

namespace {

// prod of layout 2.00: the fields listed, DI, the order fields, then the
// vehicle, medicine, weapon and fuel groups.
std::string prod200(TqelNFeCustomDataSet& ds, std::initializer_list<std::string_view> pedido) {
  TXmlDataSetNFe& i = ds.Parte('I');
  std::string prod = ds.ConverterCampos(
      i, {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05", "EXTIPI_I06", "CFOP_I08", "uCom_I09", "qCom_I10",
          "vUnCom_I10a", "vProd_I11", "cEANTrib_I12", "uTrib_I13", "qTrib_I14", "vUnTrib_I14a", "vFrete_I15",
          "vSeg_I16", "vDesc_I17", "vOutro_I17a", "indTot_I17b"});
  prod += ds.ConvPartDI();
  prod += ds.ConverterCampos(i, pedido);
  prod += ds.ConvPartVeicProd();
  prod += ds.ConvPartMed();
  prod += ds.ConvPartArma();
  prod += ds.ConvPartL1();
  return "<prod>" + prod + "</prod>";
}

}  // namespace

std::string TqelDS_pl006e::ConvPartI() { return prod200(*this, {"xPed_I30", "nItemPed_I31"}); }

std::string TqelDS_pl006s::ConvPartI() { return prod200(*this, {"xPed_I30", "nItemPed_I31", "nFCI_I70"}); }

std::string TqelDS_pl006e::ConvPartL1() {
  TXmlDataSetNFe& l1 = GetParte("L1");
  std::string comb = ConverterCampos(l1, {"cProdANP_L102", "CODIF_L103", "qTemp_L104", "UFCons_L120"});
  comb += Envolver("CIDE", ConverterCampos(l1, {"qBCProd_L106", "vAliqProd_L107", "vCIDE_L108"}));
  return Envolver("comb", comb);
}

std::string TqelDS_pl006e::ConvPartO() {
  return GrupoIPI(*this, {"clEnq_O02", "CNPJProd_O03", "cSelo_O04", "qSelo_O05", "cEnq_O06"});
}

std::string TqelDS_pl006r::ConvPartW() {
  std::string total = ConverterModelo(
      "<total><ICMSTot>@w(vBC_W03)@w(vICMS_W04)@w(vBCST_W05)@w(vST_W06)@w(vProd_W07)@w(vFrete_W08)@w(vSeg_W09)"
      "@w(vDesc_W10)@w(vII_W11)@w(vIPI_W12)@w(vPIS_W13)@w(vCOFINS_W14)@w(vOutro_W15)@w(vNF_W16)@w(vTotTrib_W16a)"
      "</ICMSTot>");
  total += Envolver("ISSQNtot",
                    ConverterCamposGetCampo({"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21", "vCOFINS_W22"}));
  total += Retencoes();
  return total + "</total>";
}

}  // namespace lumenar::nfe
