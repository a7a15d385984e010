// Writers of the NF-e's closing groups: total, transp, cobr, infAdic with its
// observations and processes, exporta, compra, autXML and detExport.
#include "nfe_model/datasets/custom_dataset.h"
#include "nfe_model/format.h"

namespace lumenar::nfe {

std::string TqelNFeCustomDataSet::ConvPartW() {
  // The model opens total and the return statement closes it, so whatever is appended in between
  // lands inside total, after ICMSTot.
  std::string total = ConverterModelo(
      "<total><ICMSTot>@w(vBC_W03)@w(vICMS_W04)@w(vBCST_W05)@w(vST_W06)@w(vProd_W07)@w(vFrete_W08)@w(vSeg_W09)"
      "@w(vDesc_W10)@w(vII_W11)@w(vIPI_W12)@w(vPIS_W13)@w(vCOFINS_W14)@w(vOutro_W15)@w(vNF_W16)</ICMSTot>");
  total += Envolver("ISSQNtot",
                    ConverterCamposGetCampo({"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21", "vCOFINS_W22"}));
  total += Retencoes();
  return total + "</total>";
}

std::string TqelNFeCustomDataSet::Retencoes() {
  return Envolver("retTrib", ConverterCamposGetCampo({"vRetPIS_W24", "vRetCOFINS_W25", "vRetCSLL_W26", "vBCIRRF_W27",
                                                     "vIRRF_W28", "vBCRetPrev_W29", "vRetPrev_W30"}));
}

// TranspVeiculos returns transp still open. The volumes must come directly after it, and the
// closing tag is added only here, so the first half is not well-formed XML by itself.
std::string TqelNFeCustomDataSet::ConvPartX() { return TranspVeiculos() + TranspVolumes() + "</transp>"; }

std::string TqelNFeCustomDataSet::TranspVeiculos() {
  std::string transp = ConverterModelo("<transp>@x(modFrete_X02)");
  transp += Envolver("transporta", ConverterModelo("@x(CNPJ_X04)@x(CPF_X05)@x(xNome_X06)@x(IE_X07)@x(xEnder_X08)"
                                                   "@x(xMun_X09)@x(UF_X10)"));
  transp += Envolver("retTransp", ConverterModelo("@x(vServ_X12)@x(vBCRet_X13)@x(pICMSRet_X14)@x(vICMSRet_X15)"
                                                  "@x(CFOP_X16)@x(cMunFG_X17)"));
  transp += Envolver("veicTransp", ConverterModelo("@x(placa_X19)@x(UF_X20)@x(RNTC_X21)"));
  return transp + Grupos(GetParte("REBOQUE"), "reboque");
}

std::string TqelNFeCustomDataSet::TranspVolumes() {
  // A volume without fields of its own is left out together with its seals.
  TXmlDataSetNFe& vol = GetParte("VOL");
  TXmlDataSetNFe& lacre = GetParte("LACRE");
  vol.SetTagGrupo("");
  return ParaCadaRegistro(vol, [&] {
    const std::string volume = ConverterGrupo(vol);
    // The vol tags are written by hand so that the seals go inside the same element, after the
    // volume's own fields.
    return volume.empty() ? std::string() : "<vol>" + volume + Grupos(lacre, "lacres") + "</vol>";
  });
}

std::string TqelNFeCustomDataSet::ConvPartY() {
  // The content is collected first, fat and then the dup groups in record order, because the outer
  // cobr is wrapped round the finished text.
  std::string cobr = Envolver("fat", ConverterCampos(Parte('Y'), {"nFat_Y03", "vOrig_Y04", "vDesc_Y05", "vLiq_Y06"}));
  TXmlDataSetNFe& dup = GetParte("DUP");
  cobr += ParaCadaRegistro(dup, [&] {
    return Envolver("dup", ConverterCampos(dup, {"nDup_Y08", "dVenc_Y09", "vDup_Y10"}));
  });
  return Envolver("cobr", cobr);
}

std::string TqelNFeCustomDataSet::ConvPartZ() {
  std::string infAdic = ConverterModelo("@z(infAdFisco_Z02)@z(infCpl_Z03)");
  infAdic += ConvPartObsCont();
  infAdic += ConvPartObsFisco();
  infAdic += ConvPartProcRef();
  // Wrapping happens before exporta and compra are appended, which makes those two siblings of
  // infAdic and not children. Their models still take the fields through the same z placeholders.
  std::string texto = Envolver("infAdic", infAdic);
  texto += ConvExporta();
  return texto + ConvPartZB();
}

std::string TqelNFeCustomDataSet::ConvPartObsCont() {
  return Observacoes(GetParte("OBSCONT"), "obsCont", "xCampo_Z05", "xTexto_Z06");
}

std::string TqelNFeCustomDataSet::ConvPartObsFisco() {
  return Observacoes(GetParte("OBSFISCO"), "obsFisco", "xCampo_Z08", "xTexto_Z09");
}

// Shared by both kinds of observation, which differ only in record set, tag and field names. The
// first field's text is placed inside the opening tag and the second's between the tags, so
// swapping campo and texto would break the element.
std::string TqelNFeCustomDataSet::Observacoes(TXmlDataSetNFe& parte, std::string_view tag, std::string_view campo,
                                              std::string_view texto) {
  return ParaCadaRegistro(parte, [&] {
    const std::string atributo = ConverterCampoPorNome(parte, campo);
    const std::string conteudo = ConverterCampoPorNome(parte, texto);
    // A record is skipped only when both texts are empty; one of them is enough for the element to
    // be written.
    if (atributo.empty() && conteudo.empty()) return std::string();
    return FormatFmt("<%s %s>%s</%s>", {tag, atributo, conteudo, tag});
  });
}

std::string TqelNFeCustomDataSet::ConvPartProcRef() { return Grupos(GetParte("PROCREF"), "procRef"); }

std::string TqelNFeCustomDataSet::ConvExporta() {
  return Envolver("exporta", ConverterModelo("@z(UFEmbarq_ZA02)@z(xLocEmbarq_ZA03)"));
}

std::string TqelNFeCustomDataSet::ConvPartZB() {
  return Envolver("compra", ConverterModelo("@z(xNEmp_ZB02)@z(xPed_ZB03)@z(xCont_ZB04)"));
}

std::string TqelNFeCustomDataSet::ConvPartAutXML() {
  TXmlDataSetNFe& autXML = GetParte("AUTXML");
  // The lambda holds the set by reference and converts whichever record is current when it is
  // called.
  return ParaCadaRegistro(autXML, [&] { return Envolver("autXML", ConverterGrupo(autXML)); });
}

std::string TqelNFeCustomDataSet::ConvPartDetExport() {
  TXmlDataSetNFe& detExport = GetParte("DETEXPORT");
  TXmlDataSetNFe& exportInd = GetParte("EXPORTIND");
  // Done once, ahead of the loop, since the lambda only converts the group and does not name its
  // tag.
  exportInd.SetTagGrupo("exportInd");
  return ParaCadaRegistro(detExport, [&] {
    std::string detalhe = ConverterGrupo(detExport);
    // No loop runs over EXPORTIND: each detExport gets a single conversion of that set, appended
    // after its own fields and inside the same element.
    detalhe += ConverterGrupo(exportInd);
    return Envolver("detExport", detalhe);
  });
}

}  // namespace lumenar::nfe
