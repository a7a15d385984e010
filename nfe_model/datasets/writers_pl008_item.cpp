// Writers of layout 3.10's items: det with impostoDevol, prod with NVE,
// detExport and the RECOPI number (and CEST from the package that added it),
// comb with the LA ids (and the pump reading).
#include "nfe_model/datasets/packages_pl008.h"

namespace lumenar::nfe {
namespace {

// prod of layout 3.10; cest is the CEST field list (empty before it existed).
std::string prod310(TqelDS_pl008a& ds, std::initializer_list<std::string_view> cest) {
  TXmlDataSetNFe& i = ds.Parte('I');
  std::string prod = ds.ConverterCampos(i, {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05"});
  prod += ds.ConvPartNVE();
  prod += ds.ConverterCampos(i, cest);
  prod += ds.ConverterCampos(i, {"EXTIPI_I06", "CFOP_I08", "uCom_I09", "qCom_I10", "vUnCom_I10a", "vProd_I11",
                                 "cEANTrib_I12", "uTrib_I13", "qTrib_I14", "vUnTrib_I14a", "vFrete_I15", "vSeg_I16",
                                 "vDesc_I17", "vOutro_I17a", "indTot_I17b"});
  prod += ds.ConvPartDI();
  prod += ds.ConvPartDetExport();
  prod += ds.ConverterCampos(i, {"xPed_I60", "nItemPed_I61", "nFCI_I70"});
  prod += ds.ConvPartVeicProd();
  prod += ds.ConvPartMed();
  prod += ds.ConvPartArma();
  prod += ds.ConvPartL1();
  prod += ds.ConvPartL2();
  return "<prod>" + prod + "</prod>";
}

// comb of layout 3.10 up to CIDE.
std::string comb310(TqelNFeCustomDataSet& ds, TXmlDataSetNFe& l1) {
  std::string comb =
      ds.ConverterCampos(l1, {"cProdANP_LA02", "pMixGN_LA03", "CODIF_LA04", "qTemp_LA05", "UFCons_LA06"});
  std::string cide = ds.ConverterCampos(l1, {"qBCProd_LA08", "vAliqProd_LA09", "vCIDE_LA10"});
  if (!cide.empty()) comb += "<CIDE>" + cide + "</CIDE>";
  return comb;
}

}  // namespace

std::string TqelDS_pl008a::ConvPartI() { return prod310(*this, {}); }

std::string TqelDS_pl008g::ConvPartI() { return prod310(*this, {"CEST_I05c"}); }

std::string TqelDS_pl008a::ConvPartItens() {
  return ParaCadaRegistro(Parte('H'), [&] {
    return ConverterModelo("<det @h(nItem_H02)>") + ConvPartI() + "<imposto>" + ConvPartM() + ConvPartN() +
           ConvPartO() + ConvPartII() + ConvPartISSQN() + ConvPartQ() + ConvPartPISST() + ConvPartS() +
           ConvPartCOFINSST() + "</imposto>" + ConvPartUB() + ConvPartV() + "</det>";
  });
}

std::string TqelDS_pl008a::ConvPartL1() { return Envolver("comb", comb310(*this, GetParte("L1"))); }

std::string TqelDS_pl008g::ConvPartL1() {
  TXmlDataSetNFe& l1 = GetParte("L1");
  std::string comb = comb310(*this, l1);
  comb += Envolver("encerrante",
                   ConverterCampos(l1, {"nBico_LA12", "nBomba_LA13", "nTanque_LA14", "vEncIni_LA15", "vEncFin_LA16"}));
  return Envolver("comb", comb);
}

}  // namespace lumenar::nfe
