// The layout 4.00 writers of an item: prod with its batch tracking, medicine
// and fuel groups, IPI, and the destination state's ICMS.
#include "nfe_model/datasets/ipi_group.h"
#include "nfe_model/datasets/package_pl009.h"

namespace lumenar::nfe {

std::string TqelDS_pl009::ConvPartI() {
  TXmlDataSetNFe& i = Parte('I');
  std::string prod = ConverterCampos(i, {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05"});
  prod += ConvPartNVE();
  prod += ConverterCampos(i, {"CEST_I05c", "indEscala_I05d", "CNPJFab_I05e", "cBenef_I05f", "EXTIPI_I06", "CFOP_I08",
                              "uCom_I09", "qCom_I10", "vUnCom_I10a", "vProd_I11", "cEANTrib_I12", "uTrib_I13",
                              "qTrib_I14", "vUnTrib_I14a", "vFrete_I15", "vSeg_I16", "vDesc_I17", "vOutro_I17a",
                              "indTot_I17b"});
  prod += ConvPartDI();
  prod += ConvPartDetExport();
  prod += ConverterCampos(i, {"xPed_I60", "nItemPed_I61", "nFCI_I70"});
  // Batch tracking comes after the order and FCI fields and before the specific product groups
  // (vehicle, medicine, weapon, fuel).
  prod += ConvPartI80();
  prod += ConvPartVeicProd();
  prod += ConvPartK();
  prod += ConvPartArma();
  prod += ConvPartL1();
  prod += ConvPartL2();
  return "<prod>" + prod + "</prod>";
}

// Each I80 record gives its own rastro, so three batches give three elements in a row; a record
// without any text adds none.
std::string TqelDS_pl009::ConvPartI80() {
  TXmlDataSetNFe& rastro = GetParte("I80");
  return ParaCadaRegistro(rastro, [&] {
    return Envolver("rastro",
                    ConverterCampos(rastro, {"nLote_I81", "qLote_I82", "dFab_I83", "dVal_I84", "cAgreg_I85"}));
  });
}

// Written from a single record, without a loop: the batches of a medicine go out through
// ConvPartI80.
std::string TqelDS_pl009::ConvPartK() {
  return Envolver("med", ConverterCampos(Parte('K'), {"cProdANVISA_K01a", "xMotivoIsencao_K01b", "vPMC_K06"}));
}

// CIDE and encerrante are nested and each vanishes when empty. If all the fields are empty, comb
// vanishes too, so a product that is not fuel gets no element.
std::string TqelDS_pl009::ConvPartL1() {
  TXmlDataSetNFe& l1 = GetParte("L1");
  std::string comb = ConverterCampos(l1, {"cProdANP_LA02", "descANP_LA03", "pGLP_LA03a", "pGNn_LA03b", "pGNi_LA03c",
                                          "vPart_LA03d", "CODIF_LA04", "qTemp_LA05", "UFCons_LA06"});
  comb += Envolver("CIDE", ConverterCampos(l1, {"qBCProd_LA08", "vAliqProd_LA09", "vCIDE_LA10"}));
  comb += Envolver("encerrante",
                   ConverterCampos(l1, {"nBico_LA12", "nBomba_LA13", "nTanque_LA14", "vEncIni_LA15", "vEncFin_LA16"}));
  return Envolver("comb", comb);
}

// One group per item, left out when none of its fields gives text.
std::string TqelDS_pl009::ConvPartNA() {
  return Envolver("ICMSUFDest", ConverterCampos(GetParte("NA"), {"vBCUFDest_NA03", "vBCFCPUFDest_NA04",
                                                                 "pFCPUFDest_NA05", "pICMSUFDest_NA07",
                                                                 "pICMSInter_NA09", "pICMSInterPart_NA11",
                                                                 "vFCPUFDest_NA13", "vICMSUFDest_NA15",
                                                                 "vICMSUFRemet_NA17"}));
}

// Passes the fields that precede the CST group. Unlike the opening used in TqelNFeCustomDataSet,
// the list has no clEnq_O02.
std::string TqelDS_pl009::ConvPartO() {
  return GrupoIPI(*this, {"CNPJProd_O03", "cSelo_O04", "qSelo_O05", "cEnq_O06"});
}

}  // namespace lumenar::nfe
