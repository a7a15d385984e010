// The layout 4.00 writers of the document's frame: the part lists, the whole
// infNFe, the access key, ide, the pick-up and delivery places, the totals,
// the payment and the technical responsible.
#include "nfe_model/access_key.h"
#include "nfe_model/datasets/key_fields.h"
#include "nfe_model/datasets/local_group.h"
#include "nfe_model/datasets/package_pl009.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

// The payment kinds that carry no card data: cash, cheque, bank slip, bank
// deposit and no payment.
constexpr std::string_view kPagamentosSemCartao[] = {"01", "02", "15", "14", "90"};

// A linear search over the short list above. "15" returns true; "03" or an empty text returns
// false, and then ConvPartYA goes on to try the card group.
bool semCartao(std::string_view tPag) {
  for (std::string_view codigo : kPagamentosSemCartao) {
    if (equalsNoCase(tPag, codigo)) return true;
  }
  return false;
}

}  // namespace

// The writers fetch parts by these names, as ConvPartYA01 does with "YA01" and ConvPartZD with
// "ZD", so a name changed here has to change in its writer too.
void TqelDS_pl009::AddDataSetsListaNFE() {
  DefinirListaNFe({"A", "B", "C", "D", "E", "F", "G", "AUTXML", "X", "W", "Y", "YA01", "YA", "Z", "ZD", "REBOQUE",
                   "VOL", "LACRE", "PROCREF", "OBSCONT", "MANAGER"});
}

// The item's own parts. I80, K, L1 and NA are read from this list's names by the item writers of
// layout 4.00.
void TqelDS_pl009::AddDataSetsListaItemNFe() {
  DefinirListaItemNFe({"H", "I", "I80", "NVE", "J", "K", "L", "M", "N", "NA", "O", "P", "Q", "R", "S", "T", "U", "UB",
                       "V", "DI", "ADI", "DETEXPORT", "EXPORTIND", "L1", "L2"});
}

// The order of the calls is the order of the elements in the XML, and the schema expects a fixed
// sequence: the totals (W) come after the items, and X and Y follow them. The closing infNFe tag
// is added here, while its opening comes out of ConvPartA's text, so neither can be dropped alone.
std::string TqelDS_pl009::ConverterAuto() {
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
  texto += ConvPartYA01();
  texto += ConvPartZ();
  texto += ConvPartZD();
  return texto + "</infNFe>";
}

// Builds the access key from the identification fields and the issuer's document, then hands it to
// GravarChaveNFe. Part B is moved to its first record and part A put into edit mode before
// anything is read or stored.
std::string TqelDS_pl009::ConvPartA() {
  TXmlDataSetNFe& a = Parte('A');
  TXmlDataSetNFe& b = Parte('B');
  b.First();
  a.Edit();
  // The issuer's document in the key: an avulsa's CNPJ wins, then the CPF of
  // an issuer who is a person, then the issuer's CNPJ.
  std::string documento = GetCampo("CNPJ_D02").AsString();
  if (documento.empty()) documento = GetCampo("CPF_C02a").AsString();
  if (documento.empty()) documento = GetCampo("CNPJ_C02").AsString();
  // The key has a fixed width of 14 digits for the document, so an 11-digit CPF is padded on the
  // left: "11122233344" becomes "00011122233344". A CNPJ already has 14 and passes unchanged.
  if (documento.size() == 11) documento = "000" + documento;
  const std::string chave = GerarChaveNFe(GetCampo("dhEmi_B09").AsString(), GetCampo("cUF_B02").AsString(), documento,
                                          GetCampo("mod_B06").AsString(), GetCampo("serie_B07").AsString(),
                                          GetCampo("nNF_B08").AsString(), GetCampo("tpEmis_B22").AsString(),
                                          GetCampo("cNF_B03").AsString());
  return GravarChaveNFe(*this, chave, 8);
}

// ExigirParteB runs before any field of the part is read. The access key must already have been
// generated by ConvPartA, as ConverterAuto arranges.
std::string TqelDS_pl009::ConvPartB() {
  ExigirParteB(*this);
  TXmlDataSetNFe& b = Parte('B');
  std::string ide = ConverterCampos(b, {"cUF_B02", "cNF_B03", "natOp_B04", "mod_B06", "serie_B07", "nNF_B08",
                                        "dhEmi_B09", "dhSaiEnt_B10", "tpNF_B11", "idDest_B11a", "cMunFG_B12"});
  ide += ConverterCampos(b, {"tpImp_B21", "tpEmis_B22", "cDV_B23", "tpAmb_B24", "finNFe_B25", "indFinal_B25a",
                             "indPres_B25b", "procEmi_B26", "verProc_B27", "dhCont_B28", "xJust_B29"});
  // The referenced documents are nested in ide, after the contingency fields, so they have to be
  // added before the closing tag.
  ide += ConvPartRef();
  return "<ide>" + ide + "</ide>";
}

// Both CNPJ_F02 and CPF_F02a are listed and nothing here chooses between them; what is written
// depends on which of them the record has filled.
std::string TqelDS_pl009::ConvPartF() {
  return GrupoLocal("retirada", ConverterCampos(Parte('F'), {"CNPJ_F02", "CPF_F02a", "xNome_F02b", "xLgr_F03", "nro_F04",
                                                        "xCpl_F05", "xBairro_F06", "cMun_F07", "xMun_F08", "UF_F09",
                                                        "CEP_F10", "cPais_F11", "xPais_F12", "fone_F13", "email_F14",
                                                        "IE_F15"}));
}

// Mirrors ConvPartF field by field with the G names; a change to one address list normally belongs
// in the other.
std::string TqelDS_pl009::ConvPartG() {
  return GrupoLocal("entrega", ConverterCampos(Parte('G'), {"CNPJ_G02", "CPF_G02a", "xNome_G02b", "xLgr_G03", "nro_G04",
                                                       "xCpl_G05", "xBairro_G06", "cMun_G07", "xMun_G08", "UF_G09",
                                                       "CEP_G10", "cPais_G11", "xPais_G12", "fone_G13", "email_G14",
                                                       "IE_G15"}));
}

// The ICMSTot tags are literal text, so the element is written even when none of its fields gives
// text. ISSQNtot goes through Envolver and disappears when it has no content.
std::string TqelDS_pl009::ConvPartW() {
  std::string total = "<total><ICMSTot>";
  total += ConverterCamposGetCampo({"vBC_W03", "vICMS_W04", "vICMSDeson_W04a", "vFCPUFDest_W04c", "vICMSUFDest_W04e",
                                    "vICMSUFRemet_W04g", "vFCP_W04h", "vBCST_W05", "vST_W06", "vFCPST_W06a",
                                    "vFCPSTRet_W06b", "vProd_W07", "vFrete_W08", "vSeg_W09", "vDesc_W10", "vII_W11",
                                    "vIPI_W12", "vIPIDevol_W12a", "vPIS_W13", "vCOFINS_W14", "vOutro_W15", "vNF_W16",
                                    "vTotTrib_W16a"});
  total += "</ICMSTot>";
  total += Envolver("ISSQNtot", ConverterCamposGetCampo({"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21",
                                                         "vCOFINS_W22", "dCompet_W22a", "vDeducao_W22b",
                                                         "vOutro_W22c", "vDescIncond_W22d", "vDescCond_W22e",
                                                         "vISSRet_W22f", "cRegTrib_W22g"}));
  total += Retencoes();
  return total + "</total>";
}

// The pag element is written even without any payment record. The change (vTroco) belongs to the
// whole payment, not to one kind, so it is read once from YA01 and placed after all detPag
// elements.
std::string TqelDS_pl009::ConvPartYA01() {
  TXmlDataSetNFe& pagamento = GetParte("YA01");
  pagamento.First();
  return "<pag>" + ConvPartYA() + ConverterCampoPorNome(pagamento, "vTroco_YA09") + "</pag>";
}

std::string TqelDS_pl009::ConvPartYA() {
  TXmlDataSetNFe& ya = GetParte("YA");
  return ParaCadaRegistro(ya, [&] {
    const std::string principal = ConverterCampos(ya, {"indPag_YA01b", "tPag_YA02", "vPag_YA03"});
    // A record whose three main fields give no text writes no detPag, and its card fields are
    // dropped with it.
    if (principal.empty()) return std::string();
    std::string cartao;
    // With tPag "01" the card fields are ignored even if filled. With "03" they are written inside
    // card, and Envolver leaves card out when they are all empty.
    if (!semCartao(CampoDaParte(ya, "tPag_YA02").AsString())) {
      cartao = Envolver("card", ConverterCampos(ya, {"tpIntegra_YA04a", "CNPJ_YA05", "tBand_YA06", "cAut_YA07"}));
    }
    return "<detPag>" + principal + cartao + "</detPag>";
  });
}

// Reads only the first ZD record. Without any text from these fields there is no infRespTec
// element.
std::string TqelDS_pl009::ConvPartZD() {
  TXmlDataSetNFe& zd = GetParte("ZD");
  zd.First();
  return Envolver("infRespTec", ConverterCampos(zd, {"CNPJ_ZD02", "xContato_ZD04", "email_ZD05", "fone_ZD06",
                                                     "idCSRT_ZD08", "hashCSRT_ZD09"}));
}

}  // namespace lumenar::nfe
