// Writers of layout 3.10's frame: the part lists, the whole infNFe with
// autXML, the access key, ide with dates and times, the pick-up and delivery
// places and the totals.
#include "nfe_model/access_key.h"
#include "nfe_model/datasets/key_fields.h"
#include "nfe_model/datasets/local_group.h"
#include "nfe_model/datasets/packages_pl008.h"

namespace lumenar::nfe {
namespace {

// "<total>", ICMSTot (always written, from the given fields of part W) and the
// service totals when given; the caller appends the retentions.
std::string total310(TqelNFeCustomDataSet& ds, std::initializer_list<std::string_view> icmsTot) {
  // total is left open on purpose of the callers, which append Retencoes and the closing tag. The
  // ICMSTot tags are literals, so that group does not depend on its fields having text.
  std::string total = "<total><ICMSTot>" + ds.ConverterCampos(ds.Parte('W'), icmsTot) + "</ICMSTot>";
  std::string servicos;
  for (std::string_view campo : {"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21", "vCOFINS_W22", "dCompet_W22a",
                                 "vDeducao_W22b", "vOutro_W22c", "vDescIncond_W22d", "vDescCond_W22e", "vISSRet_W22f",
                                 "cRegTrib_W22g"}) {
    // The conversions are collected apart from total, so that the group's tags are added only once
    // it is known whether any field gave text.
    servicos += ds.ConverterCampo(ds.GetCampo(campo));
  }
  // With only vISS_W20 giving text, ISSQNtot holds just that field; with none, the text ends at
  // ICMSTot.
  return servicos.empty() ? total : total + "<ISSQNtot>" + servicos + "</ISSQNtot>";
}

}  // namespace

void TqelDS_pl008a::AddDataSetsListaNFE() {
  // These are the parts that belong to the invoice as a whole; those that repeat with an item go
  // into the separate item list below.
  DefinirListaNFe({"A", "B", "C", "D", "E", "F", "G", "AUTXML", "X", "W", "Y", "Z", "REBOQUE", "VOL", "LACRE",
                   "PROCREF", "OBSCONT", "MANAGER"});
}

void TqelDS_pl008a::AddDataSetsListaItemNFe() {
  DefinirListaItemNFe({"H", "I", "NVE", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "UB", "V", "DI",
                       "ADI", "DETEXPORT", "EXPORTIND", "L1", "L2"});
}

void TqelDS_pl008g::AddDataSetsListaItemNFe() {
  // Repeats the pl008a item list with NA added after N. The list is given in full and the parent
  // method is not called, so a part added there has to be added here too.
  DefinirListaItemNFe({"H", "I", "NVE", "J", "K", "L", "M", "N", "NA", "O", "P", "Q", "R", "S", "T", "U", "UB", "V",
                       "DI", "ADI", "DETEXPORT", "EXPORTIND", "L1", "L2"});
}

std::string TqelDS_pl008a::ConverterAuto() {
  // Switched on before any writer runs, because the item writers read detail parts such as DI
  // inside the loop over H without selecting the item's records themselves.
  SetMestreDetalhe(true);
  // ConvPartA comes first: it fills the key fields that ConvPartB writes.
  std::string texto = ConvPartA();
  texto += ConvPartB();
  texto += ConvPartC();
  texto += ConvPartD();
  texto += ConvPartE();
  texto += ConvPartF();
  texto += ConvPartG();
  texto += ConvPartAutXML();
  texto += ConvPartItens();
  texto += ConvPartW();
  texto += ConvPartX();
  texto += ConvPartY();
  texto += ConvPartZ();
  // Only the end tag is written here; the text from ConvPartA has to have opened infNFe. The calls
  // above are in the order of the elements, so moving one moves its group in the output.
  return texto + "</infNFe>";
}

std::string TqelDS_pl008a::ConvPartA() {
  Parte('B').First();
  Parte('A').Edit();
  // CNPJ_D02 wins whenever it has text, and CNPJ_C02 is the fallback. The issuer's CPF plays no
  // part in this choice, unlike in the layout 2.00 method.
  std::string documento = GetCampo("CNPJ_D02").AsString();
  if (documento.empty()) documento = GetCampo("CNPJ_C02").AsString();
  // The date comes from dhEmi_B09, this layout's emission field with date and time, in place of
  // dEmi_B09. The issuing type is also an input, so tpEmis_B22 must be set before the key is
  // built.
  const std::string chave = GerarChaveNFe(GetCampo("dhEmi_B09").AsString(), GetCampo("cUF_B02").AsString(), documento,
                                          GetCampo("mod_B06").AsString(), GetCampo("serie_B07").AsString(),
                                          GetCampo("nNF_B08").AsString(), GetCampo("tpEmis_B22").AsString(),
                                          GetCampo("cNF_B03").AsString());
  return GravarChaveNFe(*this, chave, 8);
}

std::string TqelDS_pl008a::ConvPartB() {
  // Called ahead of the conversions, as every later step of this method reads part B or adds to
  // its text.
  ExigirParteB(*this);
  TXmlDataSetNFe& b = Parte('B');
  std::string ide = ConverterCampos(b, {"cUF_B02", "cNF_B03", "natOp_B04", "indPag_B05", "mod_B06", "serie_B07",
                                        "nNF_B08", "dhEmi_B09", "dhSaiEnt_B10", "tpNF_B11", "idDest_B11a",
                                        "cMunFG_B12"});
  ide += ConverterCampos(b, {"tpImp_B21", "tpEmis_B22", "cDV_B23", "tpAmb_B24", "finNFe_B25", "indFinal_B25a",
                             "indPres_B25b", "procEmi_B26", "verProc_B27", "dhCont_B28", "xJust_B29"});
  // The references close ide here, after xJust; in layout 2.00 they stand between cMunFG and
  // tpImp.
  ide += ConvPartRef();
  return "<ide>" + ide + "</ide>";
}

std::string TqelDS_pl008a::ConvPartF() {
  // The fields are converted first and GrupoLocal receives the finished text together with the
  // tag, the same way for the pick-up and the delivery place.
  return GrupoLocal("retirada", ConverterCampos(Parte('F'), {"CNPJ_F02", "CPF_F02a", "xLgr_F03", "nro_F04", "xCpl_F05",
                                                             "xBairro_F06", "cMun_F07", "xMun_F08", "UF_F09"}));
}

std::string TqelDS_pl008a::ConvPartG() {
  return GrupoLocal("entrega", ConverterCampos(Parte('G'), {"CNPJ_G02", "CPF_G02a", "xLgr_G03", "nro_G04", "xCpl_G05",
                                                            "xBairro_G06", "cMun_G07", "xMun_G08", "UF_G09"}));
}

std::string TqelDS_pl008a::ConvPartW() {
  // The retentions follow the service totals inside total, and the closing tag completes the
  // element that total310 left open.
  return total310(*this, {"vBC_W03", "vICMS_W04", "vICMSDeson_W04a", "vBCST_W05", "vST_W06", "vProd_W07", "vFrete_W08",
                          "vSeg_W09", "vDesc_W10", "vII_W11", "vIPI_W12", "vPIS_W13", "vCOFINS_W14", "vOutro_W15",
                          "vNF_W16", "vTotTrib_W16a"}) +
         Retencoes() + "</total>";
}

std::string TqelDS_pl008g::ConvPartW() {
  // Differs from the pl008a list by three fields, vFCPUFDest, vICMSUFDest and vICMSUFRemet, placed
  // between vICMSDeson and vBCST. Everything after ICMSTot is the same.
  return total310(*this, {"vBC_W03", "vICMS_W04", "vICMSDeson_W04a", "vFCPUFDest_W04c", "vICMSUFDest_W04e",
                          "vICMSUFRemet_W04g", "vBCST_W05", "vST_W06", "vProd_W07", "vFrete_W08", "vSeg_W09",
                          "vDesc_W10", "vII_W11", "vIPI_W12", "vPIS_W13", "vCOFINS_W14", "vOutro_W15", "vNF_W16",
                          "vTotTrib_W16a"}) +
         Retencoes() + "</total>";
}

}  // namespace lumenar::nfe
