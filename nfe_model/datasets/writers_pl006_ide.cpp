// Writers of layout 2.00's opening and identification: infNFe with the key of
// the emission type, ide, the five kinds of referenced document and dest.
#include "nfe_model/access_key.h"
#include "nfe_model/datasets/key_fields.h"
#include "nfe_model/datasets/packages_pl005_pl006.h"

namespace lumenar::nfe {

// Writes the opening, identification, references and recipient for layout 2.00. ConvPartA chooses
// the document for the key, builds the key with tpEmis_B22 as one of its inputs and returns the
// text of GravarChaveNFe. It should run before ConvPartB, which writes the key fields of part B.
// ConvPartB places the references between two runs of its fields, and ConvPartRef writes a single
// kind of document per record.
std::string TqelDS_pl006e::ConvPartA() {
  Parte('B').First();
  Parte('A').Edit();
  // The CNPJ of part D names the key only together with the issuer's CPF;
  // otherwise the issuer's CNPJ does.
  const std::string& cnpjAvulsa = GetCampo("CNPJ_D02").AsString();
  // CNPJ_D02 is chosen only when it has text and CPF_C02a is not null. If either fails, for
  // instance CNPJ_D02 filled but no CPF, the key carries CNPJ_C02.
  const std::string& documento =
      !cnpjAvulsa.empty() && !GetCampo("CPF_C02a").IsNull() ? cnpjAvulsa : GetCampo("CNPJ_C02").AsString();
  const std::string chave = GerarChaveNFe(GetCampo("dEmi_B09").AsString(), GetCampo("cUF_B02").AsString(), documento,
                                          GetCampo("mod_B06").AsString(), GetCampo("serie_B07").AsString(),
                                          GetCampo("nNF_B08").AsString(), GetCampo("tpEmis_B22").AsString(),
                                          GetCampo("cNF_B03").AsString());
  return GravarChaveNFe(*this, chave, 8);
}

std::string TqelDS_pl006e::ConvPartB() {
  // The check on part B comes before any of its fields is converted.
  ExigirParteB(*this);
  TXmlDataSetNFe& b = Parte('B');
  std::string ide = ConverterCampos(b, {"cUF_B02", "cNF_B03", "natOp_B04", "indPag_B05", "mod_B06", "serie_B07",
                                        "nNF_B08", "dEmi_B09", "dSaiEnt_B10", "hSaiEnt_B10a", "tpNF_B11",
                                        "cMunFG_B12"});
  ide += ConvPartRef();
  ide += ConverterCampos(b, {"tpImp_B21", "tpEmis_B22", "cDV_B23", "tpAmb_B24", "finNFe_B25", "procEmi_B26",
                             "verProc_B27", "dhCont_B28", "xJust_B29"});
  return "<ide>" + ide + "</ide>";
}

std::string TqelDS_pl006e::ConvPartRef() {
  TXmlDataSetNFe& nref = GetParte("NREF");
  return ParaCadaRegistro(nref, [&] {
    std::string documento;
    // The raw value is tested first, so an empty refNFe leaves documento empty whatever its
    // conversion would give, and the next kinds get their turn.
    if (!CampoDaParte(nref, "refNFe_B13").AsString().empty()) documento = ConverterCampoPorNome(nref, "refNFe_B13");
    // From here on, each kind is tried only while documento is empty, so the first with text wins.
    // A record with both refNF fields and refCTe_B20i filled writes refNF alone. The chain depends
    // on Envolver giving empty text for empty content.
    if (documento.empty()) {
      documento = Envolver(
          "refNF", ConverterCampos(nref, {"cUF_B15", "AAMM_B16", "CNPJ_B17", "mod_B18", "serie_B19", "nNF_B20"}));
    }
    if (documento.empty()) {
      documento = Envolver("refNFP", ConverterCampos(nref, {"cUF_B20b", "AAMM_B20c", "CNPJ_B20d", "CPF_B20e",
                                                            "IE_B20f", "mod_B20g", "serie_B20h", "nNF_B20ha"}));
    }
    if (documento.empty()) documento = ConverterCampoPorNome(nref, "refCTe_B20i");
    if (documento.empty()) documento = Envolver("refECF", ConverterCampos(nref, {"mod_B20k", "nECF_B20l", "nCOO_B20m"}));
    return Envolver("NFref", documento);
  });
}

std::string TqelDS_pl006e::ConvPartE() {
  TXmlDataSetNFe& e = Parte('E');
  // The dest and enderDest tags are literals and appear even when the fields between them give no
  // text. The fields are split into three calls because the address sits between the name and the
  // registrations.
  return "<dest>" + ConverterCampos(e, {"CNPJ_E02", "CPF_E03", "xNome_E04"}) + "<enderDest>" +
         ConverterCampos(e, {"xLgr_E06", "nro_E07", "xCpl_E08", "xBairro_E09", "cMun_E10", "xMun_E11", "UF_E12",
                             "CEP_E13", "cPais_E14", "xPais_E15", "fone_E16"}) +
         "</enderDest>" + ConverterCampos(e, {"IE_E17", "ISUF_E18", "email_E19"}) + "</dest>";
}

}  // namespace lumenar::nfe
