/*
 * Supplies a ready-made invoice that tests can save as it is or extend before saving. The usual
 * path is useLayout400 to set up the component, then saveNFe400, which types the header fields and
 * one item, lets the caller add its own fields and returns the infNFe text. The amounts of header
 * and item are tied together: one item of 10.00 with 18% ICMS gives the 1.80 in both kItem400 and
 * kNFe400. Whoever changes an amount in one list has to adjust the other.
 */
#pragma once
// A small NF-e of layout 4.00 that the official schema accepts: the sister
// demo company (normal regime, Valinhos-SP) sells one pen to a consumer.
// Typed through the data-set component with the dictionary the program ships.
#include <functional>
#include <string>
#include <vector>

#include "nfe_model/nfe_model.h"
#include "tests/nfe_model/datasets/component_typing.h"

namespace lumenar::nfe::test {

// Builds the string at the call instead of keeping it in a variable, so a namespace-scope object
// such as kLayout400 in the item group tests can use it during its own initialisation.
inline std::string shippedDictionary() { return NFE_DICTIONARY; }

// Issuer, recipient, identification, totals, transport and payment.
inline const std::vector<Valor> kNFe400 = {{"versao_A02", "4.00"},
                                           {"cUF_B02", "35"},
                                           {"cNF_B03", "1234"},
                                           {"natOp_B04", "Venda de mercadoria"},
                                           {"mod_B06", "55"},
                                           {"serie_B07", "1"},
                                           {"nNF_B08", "123"},
                                           {"dhEmi_B09", "2024-03-15T10:30:00-03:00"},
                                           {"tpNF_B11", "1"},
                                           {"idDest_B11a", "1"},
                                           {"cMunFG_B12", "3556206"},
                                           {"tpImp_B21", "1"},
                                           {"tpEmis_B22", "1"},
                                           {"tpAmb_B24", "2"},
                                           {"finNFe_B25", "1"},
                                           {"indFinal_B25a", "1"},
                                           {"indPres_B25b", "1"},
                                           {"procEmi_B26", "0"},
                                           {"verProc_B27", "Lumenar 1.0"},
                                           {"CNPJ_C02", "31572604000136"},
                                           {"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"},
                                           {"xLgr_C06", "Rua Dom Pedro II"},
                                           {"nro_C07", "345"},
                                           {"xBairro_C09", "Centro"},
                                           {"cMun_C10", "3556206"},
                                           {"xMun_C11", "Valinhos"},
                                           {"UF_C12", "SP"},
                                           {"CEP_C13", "13270050"},
                                           {"IE_C17", "708139245056"},
                                           {"CRT_C21", "3"},
                                           {"CPF_E03", "12345678909"},
                                           {"xNome_E04", "Maria Souza"},
                                           {"xLgr_E06", "Rua B"},
                                           {"nro_E07", "20"},
                                           {"xBairro_E09", "Vila Nova"},
                                           {"cMun_E10", "3556206"},
                                           {"xMun_E11", "Valinhos"},
                                           {"UF_E12", "SP"},
                                           {"indIEDest_E16a", "9"},
                                           {"vBC_W03", "10.00"},
                                           {"vICMS_W04", "1.80"},
                                           {"vICMSDeson_W04a", "0.00"},
                                           {"vFCP_W04h", "0.00"},
                                           {"vBCST_W05", "0.00"},
                                           {"vST_W06", "0.00"},
                                           {"vFCPST_W06a", "0.00"},
                                           {"vFCPSTRet_W06b", "0.00"},
                                           {"vProd_W07", "10.00"},
                                           {"vFrete_W08", "0.00"},
                                           {"vSeg_W09", "0.00"},
                                           {"vDesc_W10", "0.00"},
                                           {"vII_W11", "0.00"},
                                           {"vIPI_W12", "0.00"},
                                           {"vIPIDevol_W12a", "0.00"},
                                           {"vPIS_W13", "0.00"},
                                           {"vCOFINS_W14", "0.00"},
                                           {"vOutro_W15", "0.00"},
                                           {"vNF_W16", "10.00"},
                                           {"modFrete_X02", "9"},
                                           {"tPag_YA02", "01"},
                                           {"vPag_YA03", "10.00"}};

// One pen of ICMS CST 00, PIS and COFINS CST 07.
inline const std::vector<Valor> kItem400 = {
    {"nItem_H02", "1"},        {"cProd_I02", "001"},     {"cEAN_I03", "SEM GTIN"},     {"xProd_I04", "Caneta azul"},
    {"NCM_I05", "96081000"},   {"CFOP_I08", "5102"},     {"uCom_I09", "UN"},           {"qCom_I10", "1.0000"},
    {"vUnCom_I10a", "10.00"},  {"vProd_I11", "10.00"},   {"cEANTrib_I12", "SEM GTIN"}, {"uTrib_I13", "UN"},
    {"qTrib_I14", "1.0000"},   {"vUnTrib_I14a", "10.00"}, {"indTot_I17b", "1"},        {"orig_N11", "0"},
    {"CST_N12", "00"},         {"modBC_N13", "3"},       {"vBC_N15", "10.00"},         {"pICMS_N16", "18.00"},
    {"vICMS_N17", "1.80"},     {"CST_Q06", "07"},        {"CST_S06", "07"}};

// The component on the shipped dictionary of layout 4.00.
inline void useLayout400(TqelNFeDataSets& ds) {
  // Schema version and dictionary have to match, so both are set here together. ItemGroups::usar
  // makes the same two calls in the same order.
  ds.SetVersaoEsquema(TVersaoEsquema::pl_009);
  // Field names depend on the dictionary: the drawback number is nDraw_I51 here but nDraw_I50 in
  // the base one. Names from the base layout therefore cannot be carried over unchecked.
  ds.SetXMLDicionario(shippedDictionary());
}

// Starts the small NF-e and types its items (the last one stays open).
inline void typeNFe400(TqelNFeDataSets& ds, int items = 1) { typeNFe(ds, items, kNFe400, kItem400); }

// The small NF-e with what type adds to it (its item still open), saved: the
// infNFe written.
inline const std::string& saveNFe400(TqelNFeDataSets& ds, const std::function<void(TqelNFeDataSets&)>& type) {
  // Types a single item, the default of typeNFe400, which is what the typed totals of 10.00 stand
  // for. The component must already be set up with useLayout400, since this function chooses
  // neither version nor dictionary.
  typeNFe400(ds);
  // Runs while the item is still open, so item fields set by the callback land on that item, and
  // groups it opens belong to it. A callback that adds items or changes prices must also retype
  // totals such as vProd_W07 and vNF_W16. An empty std::function throws std::bad_function_call
  // here.
  type(ds);
  // Has to come after the callback, as the text returned below is the one written by this save.
  ds.Salvar();
  // Takes the last entry, so the NF-e just saved is returned even when ds has saved others before.
  // The caller gets a reference and not a copy: keep the text in a std::string of its own if it is
  // needed after ds changes or is destroyed.
  return ds.LoteNFe().back();
}

}  // namespace lumenar::nfe::test
