/*
 * Types sample NF-e into the data-set component by field id, choosing ids and groups by layout
 * family and, for a few later fields, by exact schema version. A caller first uses usarVersao,
 * then one of the two typing functions, then salvar. The helpers share only the component and
 * write to whichever record is current, so each record must be opened before its fields are typed.
 * The amounts are worked out by hand and tie together across items, totals and instalments, so a
 * change to one price has to be carried through the others.
 */
#include "tests/nfe_model/older/older_nfe.h"

#include <filesystem>

namespace lumenar::nfe::test {
namespace {

// The three families differ in field ids and in the groups they know. Finer differences, such as
// CEST or the total of taxes, are decided on the schema version itself.
enum class Leiaute { v110, v200, v310 };

// The comparisons rely on TVersaoEsquema being declared in ascending order. pl_005f is the last
// version of 1.10 and pl_006v the last of 2.00, so pl_006v gives v200 and whatever follows it,
// pl_009 included, falls to v310.
Leiaute leiaute(TVersaoEsquema versao) {
  if (versao <= TVersaoEsquema::pl_005f) return Leiaute::v110;
  if (versao <= TVersaoEsquema::pl_006v) return Leiaute::v200;
  return Leiaute::v310;
}

// From the manual of 2012 on: the item's and the NF-e's total of taxes.
bool comTotalTributos(TVersaoEsquema versao) { return versao >= TVersaoEsquema::pl_006m; }

// The first block is common to the three layouts; the branches after it add the version attribute
// and the dates.
void identificacao(TqelNFeDataSets& ds, Leiaute l) {
  set(ds, {{"cUF_B02", "35"},
           {"cNF_B03", "4815"},
           {"natOp_B04", "Venda de mercadoria"},
           {"indPag_B05", "1"},
           {"mod_B06", "55"},
           {"serie_B07", "1"},
           {"nNF_B08", "123"},
           {"tpNF_B11", "1"},
           {"cMunFG_B12", "3556206"},
           {"tpImp_B21", "1"},
           {"tpEmis_B22", "1"},
           {"tpAmb_B24", "2"},
           {"finNFe_B25", "1"},
           {"procEmi_B26", "0"},
           {"verProc_B27", "Lumenar 1.0"}});
  // Up to 2.00 the issue date is a plain date, and 2.00 adds the exit time in a field of its own.
  // From 3.10 one field holds date, time and UTC offset. The idDest of 3 has to agree with the
  // foreign recipient in partes and with the CFOP in produto.
  if (l == Leiaute::v110) {
    set(ds, {{"versao_A02", "1.10"}, {"dEmi_B09", "2009-03-16"}, {"dSaiEnt_B10", "2009-03-16"}});
  } else if (l == Leiaute::v200) {
    set(ds, {{"versao_A02", "2.00"}, {"dEmi_B09", "2013-06-14"}, {"dSaiEnt_B10", "2013-06-14"},
             {"hSaiEnt_B10a", "14:00:00"}});
  } else {
    set(ds, {{"versao_A02", "3.10"},
             {"dhEmi_B09", "2016-03-15T10:30:00-03:00"},
             {"dhSaiEnt_B10", "2016-03-15T14:00:00-03:00"},
             {"idDest_B11a", "3"},
             {"indFinal_B25a", "0"},
             {"indPres_B25b", "9"}});
  }
}

// The issuer is the same in every layout, while the recipient depends on it: a company in Minas
// Gerais up to 2.00, one in Uruguay in 3.10.
void partes(TqelNFeDataSets& ds, Leiaute l) {
  set(ds, {{"CNPJ_C02", "31572604000136"},
           {"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"},
           {"xFant_C04", "Bela Vista Tintas"},
           {"xLgr_C06", "Rua Dom Pedro II"},
           {"nro_C07", "345"},
           {"xBairro_C09", "Centro"},
           {"cMun_C10", "3556206"},
           {"xMun_C11", "Valinhos"},
           {"UF_C12", "SP"},
           {"CEP_C13", "13270050"},
           {"cPais_C14", "1058"},
           {"xPais_C15", "Brasil"},
           {"fone_C16", "1938712290"},
           {"IE_C17", "708139245056"}});
  if (l != Leiaute::v110) set(ds, {{"CRT_C21", "3"}});
  set(ds, {{"xNome_E04", "Construtora D'Ávila & Filhos"}, {"nro_E07", "1200"}, {"fone_E16", "3132221100"}});
  // A foreign recipient is identified by idEstrangeiro and takes the codes for abroad:
  // municipality 9999999, EXTERIOR and UF EX. The return keeps the Brazilian CNPJ, IE and CEP
  // below from being typed over or beside them.
  if (l == Leiaute::v310) {
    set(ds, {{"idEstrangeiro_E03a", "UY2145367"},
             {"xLgr_E06", "Avenida 18 de Julio"},
             {"xBairro_E09", "Centro"},
             {"cMun_E10", "9999999"},
             {"xMun_E11", "EXTERIOR"},
             {"UF_E12", "EX"},
             {"cPais_E14", "8451"},
             {"xPais_E15", "Uruguai"},
             {"indIEDest_E16a", "9"},
             {"email_E19", "compras@davila.example"}});
    return;
  }
  set(ds, {{"CNPJ_E02", "12345678000195"},
           {"xLgr_E06", "Rua Gonçalves Dias"},
           {"xBairro_E09", "Funcionários"},
           {"cMun_E10", "3106200"},
           {"xMun_E11", "Belo Horizonte"},
           {"UF_E12", "MG"},
           {"CEP_E13", "30140091"},
           {"cPais_E14", "1058"},
           {"xPais_E15", "Brasil"},
           {"IE_E17", "0623079040081"}});
  if (l == Leiaute::v200) set(ds, {{"email_E19", "compras@davila.example"}});
}

// Every IncluirParte opens a new NREF record and the set after it fills that record, so each
// reference stands alone. Leaving one call out would put two kinds of reference into the same
// record. The last record stays open for the caller to save.
void referencias(TqelNFeDataSets& ds, Leiaute l) {
  if (l == Leiaute::v310) {
    ds.IncluirParte("NREF");
    set(ds, {{"refNFe_BA02", "35160231572604000136550010000000991000000990"}});
    ds.IncluirParte("NREF");
    set(ds, {{"cUF_BA04", "35"}, {"AAMM_BA05", "1602"}, {"CNPJ_BA06", "31572604000136"}, {"mod_BA07", "01"},
             {"serie_BA08", "1"}, {"nNF_BA09", "4567"}});
    ds.IncluirParte("NREF");
    set(ds, {{"cUF_BA11", "31"}, {"AAMM_BA12", "1602"}, {"CPF_BA14", "12345678909"}, {"IE_BA15", "ISENTO"},
             {"mod_BA16", "04"}, {"serie_BA17", "0"}, {"nNF_BA18", "321"}});
    ds.IncluirParte("NREF");
    set(ds, {{"refCTe_BA19", "35160299888777000166570010000012341000012345"}});
    ds.IncluirParte("NREF");
    set(ds, {{"mod_BA21", "2D"}, {"nECF_BA22", "1"}, {"nCOO_BA23", "4567"}});
    return;
  }
  ds.IncluirParte("NREF");
  set(ds, {{"refNFe_B13", "35090231572604000136550010000000991000000990"}});
  ds.IncluirParte("NREF");
  set(ds, {{"cUF_B15", "35"}, {"AAMM_B16", "0902"}, {"CNPJ_B17", "31572604000136"}, {"mod_B18", "01"},
           {"serie_B19", "1"}, {"nNF_B20", "4567"}});
  // Layout 1.10 stops at two references, an NF-e and a paper invoice; the producer's invoice, the
  // CT-e and the ECF coupon are typed from 2.00 on.
  if (l == Leiaute::v110) return;
  ds.IncluirParte("NREF");
  set(ds, {{"cUF_B20b", "31"}, {"AAMM_B20c", "1305"}, {"CPF_B20e", "12345678909"}, {"IE_B20f", "ISENTO"},
           {"mod_B20g", "04"}, {"serie_B20h", "0"}, {"nNF_B20ha", "321"}});
  ds.IncluirParte("NREF");
  set(ds, {{"refCTe_B20i", "35130599888777000166570010000012341000012345"}});
  ds.IncluirParte("NREF");
  set(ds, {{"mod_B20k", "2D"}, {"nECF_B20l", "1"}, {"nCOO_B20m", "4567"}});
}

// Opens an item and types its product fields, leaving it open so that the caller can add taxes to
// the same item. The commercial and taxable unit, quantity and price are given the same values,
// which spares a conversion between them. An empty ean leaves both GTIN fields empty.
void produto(TqelNFeDataSets& ds, Leiaute l, const char* item, const char* codigo, const char* ean,
             const char* descricao, const char* ncm, const char* unidade, const char* quantidade,
             const char* unitario, const char* total) {
  ds.IncluirItem();
  set(ds, {{"nItem_H02", item},
           {"cProd_I02", codigo},
           {"cEAN_I03", ean},
           {"xProd_I04", descricao},
           {"NCM_I05", ncm},
           {"CFOP_I08", l == Leiaute::v310 ? "7102" : "6102"},
           {"uCom_I09", unidade},
           {"qCom_I10", quantidade},
           {"vUnCom_I10a", unitario},
           {"vProd_I11", total},
           {"cEANTrib_I12", ean},
           {"uTrib_I13", unidade},
           {"qTrib_I14", quantidade},
           {"vUnTrib_I14a", unitario}});
  if (l != Leiaute::v110) set(ds, {{"indTot_I17b", "1"}});
}

// Types three items, each under a different tax treatment. For the paint, 2 x 389.90 gives 779.80,
// on which 12% ICMS is 93.58, 5% IPI 38.99, 1.65% PIS 12.87 and 7.6% COFINS 59.26, each rounded to
// cents.
void itens(TqelNFeDataSets& ds, TVersaoEsquema versao, Leiaute l) {
  const bool totalTributos = comTotalTributos(versao);
  produto(ds, l, "1", "TIN-0018", "7896123456786", "Tinta acrílica fosca branco neve 18 L", "32091010", "UN",
          "2.0000", "389.9000", "779.80");
  set(ds, {{"orig_N11", "0"}, {"CST_N12", "00"}, {"modBC_N13", "3"}, {"vBC_N15", "779.80"}, {"pICMS_N16", "12.00"},
           {"vICMS_N17", "93.58"}, {"cEnq_O06", "999"}, {"CST_O09", "50"}, {"vBC_O10", "779.80"},
           {"pIPI_O13", "5.00"}, {"vIPI_O14", "38.99"}, {"CST_Q06", "01"}, {"vBC_Q07", "779.80"},
           {"pPIS_Q08", "1.65"}, {"vPIS_Q09", "12.87"}, {"CST_S06", "01"}, {"vBC_S07", "779.80"},
           {"pCOFINS_S08", "7.60"}, {"vCOFINS_S11", "59.26"}, {"infAdProd_V01", "Lote L2403A"}});
  // The sum of the four taxes above: 93.58 + 38.99 + 12.87 + 59.26 = 204.70.
  if (totalTributos) set(ds, {{"vTotTrib_M02", "204.70"}});
  if (l == Leiaute::v310) set(ds, {{"xPed_I60", "PC-77"}, {"nItemPed_I61", "1"}});

  produto(ds, l, "2", "MAS-0025", "", "Massa corrida PVA 25 kg", "32141010", "UN", "4.0000", "62.5000", "250.00");
  // Under 1.10 the putty carries ST: 250.00 plus a 35% margin is 337.50, 18% of that is 60.75, and
  // less the item's own ICMS of 30.00 leaves 30.75. Later layouts type a CSOSN instead, with a
  // credit of 2.56% of 250.00, which is 6.40.
  if (l == Leiaute::v110) {
    set(ds, {{"orig_N11", "0"}, {"CST_N12", "10"}, {"modBC_N13", "3"}, {"vBC_N15", "250.00"},
             {"pICMS_N16", "12.00"}, {"vICMS_N17", "30.00"}, {"modBCST_N18", "4"}, {"pMVAST_N19", "35.00"},
             {"vBCST_N21", "337.50"}, {"pICMSST_N22", "18.00"}, {"vICMSST_N23", "30.75"}});
  } else {
    set(ds, {{"orig_N11", "0"}, {"CSOSN_N12a", "101"}, {"pCredSN_N29", "2.56"}, {"vCredICMSSN_N30", "6.40"}});
  }
  set(ds, {{"CST_Q06", "07"}, {"CST_S06", "07"}});
  if (totalTributos) set(ds, {{"vTotTrib_M02", "48.50"}});
  // The CEST is decided on the schema version, not the family, because pl_008a and pl_008g are
  // both 3.10 and only the latter gets it.
  if (versao >= TVersaoEsquema::pl_008g) set(ds, {{"CEST_I05c", "2406000"}});

  produto(ds, l, "3", "DIE-S10", "", "Óleo diesel S10", "27101921", "L", "500.0000", "5.8990", "2949.50");
  set(ds, {{"orig_N11", "0"}, {"CST_N12", "60"}, {"CST_Q06", "07"}, {"CST_S06", "07"}});
  // The diesel's ST was withheld earlier: 500 x 5.899 is 2949.50 and 18% of it 530.91. In 1.10
  // these amounts go into the ordinary ST fields and again into the fuel group; later layouts have
  // the vBCSTRet and vICMSSTRet fields. The fuel ids move from L1xx to LAxx in 3.10, where the
  // pump readings of 1000 and 1500 match the 500 litres sold.
  if (l == Leiaute::v110) {
    set(ds, {{"vBCST_N21", "2949.50"}, {"vICMSST_N23", "530.91"}, {"cProdANP_L102", "820101034"},
             {"vBCICMS_L110", "0.00"}, {"vICMS_L111", "0.00"}, {"vBCICMSST_L112", "2949.50"},
             {"vICMSST_L113", "530.91"}});
  } else if (l == Leiaute::v200) {
    set(ds, {{"vBCSTRet_N26", "2949.50"}, {"vICMSSTRet_N27", "530.91"}, {"cProdANP_L102", "820101034"},
             {"UFCons_L120", "MG"}});
  } else {
    set(ds, {{"vBCSTRet_N26", "2949.50"}, {"vICMSSTRet_N27", "530.91"}, {"cProdANP_LA02", "820101034"},
             {"UFCons_LA06", "EX"}, {"nBico_LA12", "1"}, {"nTanque_LA14", "2"}, {"vEncIni_LA15", "1000.000"},
             {"vEncFin_LA16", "1500.000"}});
  }
  if (totalTributos) set(ds, {{"vTotTrib_M02", "943.84"}});
}

// Totals that must follow the items: 779.80 + 250.00 + 2949.50 = 3979.30 of products, and with
// 38.99 of IPI 4018.29 for the NF-e.
void fechamento(TqelNFeDataSets& ds, TVersaoEsquema versao, Leiaute l) {
  set(ds, {{"vBC_W03", "779.80"},
           {"vICMS_W04", "93.58"},
           {"vBCST_W05", "0.00"},
           {"vST_W06", "0.00"},
           {"vProd_W07", "3979.30"},
           {"vFrete_W08", "0.00"},
           {"vSeg_W09", "0.00"},
           {"vDesc_W10", "0.00"},
           {"vII_W11", "0.00"},
           {"vIPI_W12", "38.99"},
           {"vPIS_W13", "12.87"},
           {"vCOFINS_W14", "59.26"},
           {"vOutro_W15", "0.00"},
           {"vNF_W16", "4018.29"}});
  // Typed after the common block so that it replaces the values there. The putty's ST of 30.75
  // raises the NF-e from 4018.29 to 4049.04.
  if (l == Leiaute::v110) set(ds, {{"vBCST_W05", "250.00"}, {"vST_W06", "30.75"}, {"vNF_W16", "4049.04"}});
  if (l == Leiaute::v310) set(ds, {{"vICMSDeson_W04a", "0.00"}});
  // The three items' vTotTrib added up: 204.70 + 48.50 + 943.84 = 1197.04.
  if (comTotalTributos(versao)) set(ds, {{"vTotTrib_W16a", "1197.04"}});
  set(ds, {{"modFrete_X02", "0"},
           {"CNPJ_X04", "99888777000166"},
           {"xNome_X06", "Transportes Rápido & Cia Ltda"},
           {"IE_X07", "111222333444"},
           {"xEnder_X08", "Rodovia Anhanguera km 92"},
           {"xMun_X09", "Sumaré"},
           {"UF_X10", "SP"},
           {"placa_X19", "ABC1234"},
           {"UF_X20", "SP"},
           {"qVol_X27", "2"},
           {"esp_X28", "BALDE"},
           {"pesoB_X32", "36.500"},
           {"nLacre_X34", "A-01"}});
  // Seals belong to the volume that is current, so both seals of the first volume have to be typed
  // before the second VOL is opened. Opening VOL earlier would move A-02 to the drum.
  ds.IncluirParte("LACRE");
  set(ds, {{"nLacre_X34", "A-02"}});
  ds.IncluirParte("VOL");
  set(ds, {{"qVol_X27", "1"}, {"esp_X28", "TAMBOR"}, {"pesoB_X32", "430.000"}});
  ds.IncluirParte("LACRE");
  set(ds, {{"nLacre_X34", "B-01"}});
  set(ds, {{"nFat_Y03", "123"}, {"vOrig_Y04", "4018.29"}, {"vLiq_Y06", "4018.29"}});
  // Three equal instalments with no remainder: 3 x 1339.43 = 4018.29, the amount of the invoice
  // above.
  for (const auto& [numero, vencimento, valor] :
       {std::tuple{"123-1", "2016-04-15", "1339.43"}, {"123-2", "2016-05-15", "1339.43"},
        {"123-3", "2016-06-15", "1339.43"}}) {
    ds.IncluirCobranca();
    set(ds, {{"nDup_Y08", numero}, {"dVenc_Y09", vencimento}, {"vDup_Y10", valor}});
  }
  // IncluirCobranca opens each instalment, and this call saves the last one, which no further call
  // would follow.
  ds.SalvarCobranca();
  set(ds, {{"infCpl_Z03", "Pedido 4711; entrega agendada"}, {"xCampo_Z05", "Vendedor"}, {"xTexto_Z06", "Joana"}});
}

}  // namespace

std::string dicionarioDaVersao(TVersaoEsquema versao) {
  // Indexed by the numeric value of the manual, so the folders must stay in the order of
  // TVersaoManual. The index is used only after pl_009 has been answered, whose dictionary lies
  // directly in the templates folder.
  constexpr const char* kPastas[] = {"vm202a", "vm30", "vm40", "vm50", "vm50a", "vm60"};
  const auto manual = static_cast<std::size_t>(VersaoEsquemaToVersaoManual(versao));
  if (versao == TVersaoEsquema::pl_009) return std::string(NFE_TEMPLATES) + "/NFeDataSets.xml";
  return std::string(NFE_TEMPLATES) + "/" + kPastas[manual] + "/NFeDataSets.xml";
}

// Has to run before any typing, since the field ids typed are those of the dictionary loaded here.
void usarVersao(TqelNFeDataSets& ds, TVersaoEsquema versao) {
  ds.SetVersaoEsquema(versao);
  ds.SetXMLDicionario(dicionarioDaVersao(versao));
}

// Header, references and totals come first and the items last, so that the third item is still
// open when the function returns and the caller can go on changing it.
void digitarNFeAntiga(TqelNFeDataSets& ds, TVersaoEsquema versao) {
  const Leiaute l = leiaute(versao);
  ds.Incluir();
  identificacao(ds, l);
  partes(ds, l);
  referencias(ds, l);
  // Closes the fifth reference, or the second in 1.10, which referencias leaves open.
  ds.SalvarParte("NREF");
  fechamento(ds, versao, l);
  itens(ds, versao, l);
}

// The minimum for tests of a single group: no references, carrier or instalments. One item of
// 10.00 at 12% gives the ICMS of 1.20 found both in the item and in the totals. PIS and COFINS
// total zero because CST 07 carries no amount.
void digitarNFePequena(TqelNFeDataSets& ds, TVersaoEsquema versao) {
  const Leiaute l = leiaute(versao);
  ds.Incluir();
  identificacao(ds, l);
  partes(ds, l);
  set(ds, {{"vBC_W03", "10.00"}, {"vICMS_W04", "1.20"}, {"vBCST_W05", "0.00"}, {"vST_W06", "0.00"},
           {"vProd_W07", "10.00"}, {"vFrete_W08", "0.00"}, {"vSeg_W09", "0.00"}, {"vDesc_W10", "0.00"},
           {"vII_W11", "0.00"}, {"vIPI_W12", "0.00"}, {"vPIS_W13", "0.00"}, {"vCOFINS_W14", "0.00"},
           {"vOutro_W15", "0.00"}, {"vNF_W16", "10.00"}, {"modFrete_X02", "0"}});
  if (l == Leiaute::v310) set(ds, {{"vICMSDeson_W04a", "0.00"}});
  produto(ds, l, "1", "001", "", "Caneta azul", "96081000", "UN", "1.0000", "10.0000", "10.00");
  set(ds, {{"orig_N11", "0"}, {"CST_N12", "00"}, {"modBC_N13", "3"}, {"vBC_N15", "10.00"}, {"pICMS_N16", "12.00"},
           {"vICMS_N17", "1.20"}, {"CST_Q06", "07"}, {"CST_S06", "07"}});
}

// Returns a copy of the newest entry of the batch, so the text outlives later saves. If Salvar
// throws, the exception reaches the test and no older entry is returned by mistake.
std::string salvar(TqelNFeDataSets& ds) {
  ds.Salvar();
  return ds.LoteNFe().back();
}

}  // namespace lumenar::nfe::test
