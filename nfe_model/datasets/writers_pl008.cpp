// Writers of the layout 3.10 packages that layout 4.00 inherits: dest, NFref,
// NVE, nRECOPI, PIS and COFINS, impostoDevol, cobr, exporta, the item and
// the destination state's ICMS.
#include "nfe_model/datasets/packages_pl008.h"
#include "nfe_model/datasets/pis_cofins.h"

namespace lumenar::nfe {

// Writes the recipient, references, returned-goods tax, export data and item of layout 3.10. The
// writers here mostly build the inner text first and pass it to Envolver, so that groups can be
// left out when they have no content. In pl008g, ConvPartItens sets the order of the whole det and
// adds the destination state's ICMS through ConvPartNA. The PIS and COFINS writers go from CST to
// form to template.
std::string TqelDS_pl008a::ConvPartE() {
  TXmlDataSetNFe& e = Parte('E');
  return "<dest>" + ConverterCampos(e, {"CNPJ_E02", "CPF_E03", "idEstrangeiro_E03a", "xNome_E04"}) + "<enderDest>" +
         ConverterCampos(e, {"xLgr_E06", "nro_E07", "xCpl_E08", "xBairro_E09", "cMun_E10", "xMun_E11", "UF_E12",
                             "CEP_E13", "cPais_E14", "xPais_E15", "fone_E16"}) +
         "</enderDest>" +
         ConverterCampos(e, {"indIEDest_E16a", "IE_E17", "ISUF_E18", "IM_E18a", "email_E19"}) + "</dest>";
}

std::string TqelDS_pl008a::ConvPartRef() {
  TXmlDataSetNFe& nref = GetParte("NREF");
  return ParaCadaRegistro(nref, [&] {
    // Kinds are tried in a fixed order and stop at the first that gives text: refNFe, refNF,
    // refNFP, refCTe, refECF. A record with only nECF_BA22 filled passes through the first four
    // and ends as refECF. Swapping two steps changes the result for records that fill both.
    std::string documento = ConverterCampoPorNome(nref, "refNFe_BA02");
    if (documento.empty()) {
      documento = Envolver(
          "refNF", ConverterCampos(nref, {"cUF_BA04", "AAMM_BA05", "CNPJ_BA06", "mod_BA07", "serie_BA08", "nNF_BA09"}));
    }
    if (documento.empty()) {
      documento = Envolver("refNFP", ConverterCampos(nref, {"cUF_BA11", "AAMM_BA12", "CNPJ_BA13", "CPF_BA14",
                                                            "IE_BA15", "mod_BA16", "serie_BA17", "nNF_BA18"}));
    }
    if (documento.empty()) documento = ConverterCampoPorNome(nref, "refCTe_BA19");
    if (documento.empty()) {
      documento = Envolver("refECF", ConverterCampos(nref, {"mod_BA21", "nECF_BA22", "nCOO_BA23"}));
    }
    return Envolver("NFref", documento);
  });
}

std::string TqelDS_pl008a::ConvPartNVE() {
  TXmlDataSetNFe& nve = GetParte("NVE");
  // The converted fields are joined without a surrounding group, one for each record of NVE.
  return ParaCadaRegistro(nve, [&] { return ConverterCampoPorNome(nve, "NVE_I05a"); });
}

std::string TqelDS_pl008a::ConvPartL2() { return ConverterCampoPorNome(GetParte("L2"), "nRECOPI_LB01"); }

std::string TqelDS_pl008a::ConvPartQ() {
  // The tags come from Envolver and not from literals as in pl006g, so whether PIS appears depends
  // on the template giving text.
  return Envolver("PIS", ConverterModelo(ModeloPIS(FormaPisCofins33(CampoDaParte(Parte('Q'), "CST_Q06").AsString()))));
}

std::string TqelDS_pl008a::ConvPartS() {
  return Envolver("COFINS",
                  ConverterModelo(ModeloCOFINS(FormaPisCofins33(CampoDaParte(Parte('S'), "CST_S06").AsString()))));
}

std::string TqelDS_pl008a::ConvPartUB() {
  TXmlDataSetNFe& ub = GetParte("UB");
  std::string devolucao = ConverterCampoPorNome(ub, "pDevol_UA02");
  // The returned IPI is wrapped on its own before the outer group, so impostoDevol is decided on
  // the percentage and the amount together.
  devolucao += Envolver("IPI", ConverterCampoPorNome(ub, "vIPIDevol_UA04"));
  return Envolver("impostoDevol", devolucao);
}

// Layout 3.10 writes the same cobr as the base layout.
std::string TqelDS_pl008a::ConvPartY() { return TqelNFeCustomDataSet::ConvPartY(); }

std::string TqelDS_pl008a::ConvExporta() {
  // Unlike cobr above, which goes back to the base writer, this group takes its three fields from
  // the ZA names of this layout.
  return Envolver("exporta", ConverterModelo("@z(UFSaidaPais_ZA02)@z(xLocExporta_ZA03)@z(xLocDespacho_ZA04)"));
}

std::string TqelDS_pl008g::ConvPartItens() {
  return ParaCadaRegistro(Parte('H'), [&] {
    std::string det = ConverterModelo("<det @h(nItem_H02)>");
    det += ConvPartI();
    det += "<imposto>";
    // Part M stands first inside imposto, ahead of ICMS.
    det += ConvPartM();
    det += ConvPartN();
    det += ConvPartO();
    det += ConvPartII();
    det += ConvPartISSQN();
    det += ConvPartQ();
    det += ConvPartPISST();
    det += ConvPartS();
    det += ConvPartCOFINSST();
    // The destination state's ICMS is the last entry of imposto, after all the other taxes.
    det += ConvPartNA();
    det += "</imposto>";
    // impostoDevol comes after imposto is closed, as a sibling of it, and before the additional
    // information.
    det += ConvPartUB();
    det += ConvPartV();
    return det + "</det>";
  });
}

std::string TqelDS_pl008g::ConvPartNA() {
  // All eight fields come from part NA, which the pl008g item list adds to the one of pl008a.
  return Envolver("ICMSUFDest",
                  ConverterCampos(GetParte("NA"), {"vBCUFDest_NA03", "pFCPUFDest_NA05", "pICMSUFDest_NA07",
                                                   "pICMSInter_NA09", "pICMSInterPart_NA11", "vFCPUFDest_NA13",
                                                   "vICMSUFDest_NA15", "vICMSUFRemet_NA17"}));
}

}  // namespace lumenar::nfe
