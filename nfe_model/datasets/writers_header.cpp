// Writers of the NF-e's opening, identification and parties: infNFe with the
// access key, ide with its references, emit, avulsa, dest, retirada, entrega.
#include "nfe_model/access_key.h"
#include "nfe_model/datasets/custom_dataset.h"
#include "nfe_model/datasets/key_fields.h"

namespace lumenar::nfe {

// Builds the opening of the invoice and its identification, party and place groups as concatenated
// XML text. ConvPartA gathers the key's pieces from parts B, C and D, checks the length of the
// assembled key and returns what GravarChaveNFe gives back. It should run before ConvPartB, which
// writes the key fields of part B. The remaining writers turn the fields of one part into one
// element each.
std::string TqelNFeCustomDataSet::ConvPartA() {
  TXmlDataSetNFe& a = Parte('A');
  TXmlDataSetNFe& b = Parte('B');
  b.First();
  a.Edit();
  // The CNPJ of part D names the key only together with the issuer's CPF;
  // otherwise the issuer's CNPJ does.
  const std::string& cnpjAvulsa = GetCampo("CNPJ_D02").AsString();
  // Both conditions must hold for part D to win: with CNPJ_D02 filled and a null Cpf_C02a,
  // CNPJ_C02 is still used. The CPF is tested with IsNull, so the test is about null and not about
  // empty text.
  const std::string& cnpj =
      !cnpjAvulsa.empty() && !GetCampo("Cpf_C02a").IsNull() ? cnpjAvulsa : GetCampo("CNPJ_C02").AsString();
  const std::string chave = MontarChaveNFeManual3(GetCampo("dEmi_B09").AsString(), GetCampo("cUF_B02").AsString(), cnpj,
                                                  GetCampo("mod_B06").AsString(), GetCampo("serie_B07").AsString(),
                                                  GetCampo("nNF_B08").AsString(), GetCampo("cNF_B03").AsString());
  // No result of the check is used, so it can stop a bad key only by throwing. It has to stand
  // before GravarChaveNFe receives the key.
  ValidarTamanhoChave(chave);
  return GravarChaveNFe(*this, chave, 9);
}

std::string TqelNFeCustomDataSet::ConvPartB() {
  ExigirParteB(*this);
  TXmlDataSetNFe& b = Parte('B');
  std::string texto = ConverterCampos(b, {"cUF_B02", "cNF_B03", "natOp_B04", "indPag_B05", "mod_B06", "serie_B07",
                                          "nNF_B08", "dEmi_B09", "dSaiEnt_B10", "tpNF_B11", "cMunFG_B12"});
  texto += ConvPartRef();
  // Part B is converted in two calls because the references belong between cMunFG and tpImp.
  texto += ConverterCampos(
      b, {"tpImp_B21", "tpEmis_B22", "cDV_B23", "tpAmb_B24", "finNFe_B25", "procEmi_B26", "verProc_B27"});
  return "<ide>" + texto + "</ide>";
}

std::string TqelNFeCustomDataSet::ConvPartRef() {
  TXmlDataSetNFe& nref = GetParte("NREF");
  return ParaCadaRegistro(nref, [&] {
    const std::string chave = ConverterCampoPorNome(nref, "refNFe_B13");
    // A refNFe that converts to text excludes the refNF group. Otherwise the refNF tags are
    // literals, so they are written even when none of the six fields has text.
    const std::string peca =
        !chave.empty()
            ? chave
            : "<refNF>" +
                  ConverterCampos(nref, {"cUF_B15", "AAMM_B16", "CNPJ_B17", "mod_B18", "serie_B19", "nNF_B20"}) +
                  "</refNF>";
    return "<NFref>" + peca + "</NFref>";
  });
}

std::string TqelNFeCustomDataSet::ConvPartC() {
  return ConverterModelo(
      "<emit>@c(CNPJ_C02)@c(xNome_C03)@c(xFant_C04)<enderEmit>@c(xLgr_C06)@c(nro_C07)@c(xCpl_C08)@c(xBairro_C09)"
      "@c(cMun_C10)@c(xMun_C11)@c(UF_C12)@c(CEP_C13)@c(cPais_C14)@c(xPais_C15)@c(fone_C16)</enderEmit>@c(IE_C17)"
      "@c(IEST_C18)@c(IM_C19)@c(CNAE_C20)</emit>");
}

std::string TqelNFeCustomDataSet::ConvPartE() {
  TXmlDataSetNFe& e = Parte('E');
  return "<dest>" + ConverterCampos(e, {"CNPJ_E02", "CPF_E03", "xNome_E04"}) + "<enderDest>" +
         ConverterCampos(e, {"xLgr_E06", "nro_E07", "xCpl_E08", "xBairro_E09", "cMun_E10", "xMun_E11", "UF_E12",
                             "CEP_E13", "cPais_E14", "xPais_E15", "fone_E16"}) +
         "</enderDest>" + ConverterCampos(e, {"IE_E17", "ISUF_E18"}) + "</dest>";
}

std::string TqelNFeCustomDataSet::ConvPartD() {
  // The template names no element, so the group's tag has to be set on part D before the
  // conversion.
  Parte('D').SetTagGrupo("avulsa");
  return ConverterModelo("@d(*)");
}

std::string TqelNFeCustomDataSet::ConvPartF() { return Grupo(Parte('F'), "retirada"); }

std::string TqelNFeCustomDataSet::ConvPartG() { return Grupo(Parte('G'), "entrega"); }

}  // namespace lumenar::nfe
