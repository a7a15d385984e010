/*
 * Fills an NF-e data set with one complete sample note, writing field by field from constant
 * tables through a single helper. Fields are addressed by name alone, so the record a value lands
 * in depends on which Incluir call came last; the order of the calls is therefore part of the
 * data. The note goes in as header, items, totals with transport and payment, then the repeated
 * groups: seals, volumes and instalments. Nothing is calculated here: amounts are literals that
 * agree with each other by hand, and the closing totals stay the same whatever number of items is
 * typed.
 */
#include "bench/realistic_nfe.h"

#include <string>
#include <utility>
#include <vector>

namespace lumenar::bench {
namespace {

using nfe::TqelNFeDataSets;
using Valores = std::vector<std::pair<const char*, const char*>>;

// These tables are filled during static initialisation, so typeRealisticNFe must not be called
// from another file's static initialiser. The pairs hold bare pointers, which is enough for string
// literals; text built at run time would have to outlive the table.
const Valores kCabecalho = {
    {"versao_A02", "4.00"}, {"cUF_B02", "35"}, {"cNF_B03", "4815"}, {"natOp_B04", "Venda de mercadoria"},
    {"mod_B06", "55"}, {"serie_B07", "1"}, {"nNF_B08", "123"}, {"dhEmi_B09", "2024-03-15T10:30:00-03:00"},
    {"dhSaiEnt_B10", "2024-03-15T14:00:00-03:00"}, {"tpNF_B11", "1"}, {"idDest_B11a", "2"},
    {"cMunFG_B12", "3556206"}, {"tpImp_B21", "1"}, {"tpEmis_B22", "1"}, {"tpAmb_B24", "2"}, {"finNFe_B25", "1"},
    {"indFinal_B25a", "1"}, {"indPres_B25b", "1"}, {"procEmi_B26", "0"}, {"verProc_B27", "Lumenar 1.0"},
    {"CNPJ_C02", "31572604000136"}, {"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"},
    {"xFant_C04", "Bela Vista Tintas"}, {"xLgr_C06", "Rua Dom Pedro II"}, {"nro_C07", "345"},
    {"xBairro_C09", "Centro"}, {"cMun_C10", "3556206"}, {"xMun_C11", "Valinhos"}, {"UF_C12", "SP"},
    {"CEP_C13", "13270050"}, {"cPais_C14", "1058"}, {"xPais_C15", "Brasil"}, {"fone_C16", "1938712290"},
    {"IE_C17", "708139245056"}, {"CRT_C21", "3"}, {"CNPJ_E02", "12345678000195"},
    {"xNome_E04", "Construtora D'Ávila & Filhos"}, {"xLgr_E06", "Rua Gonçalves Dias"}, {"nro_E07", "1200"},
    {"xBairro_E09", "Funcionários"}, {"cMun_E10", "3106200"}, {"xMun_E11", "Belo Horizonte"}, {"UF_E12", "MG"},
    {"CEP_E13", "30140091"}, {"cPais_E14", "1058"}, {"xPais_E15", "Brasil"}, {"fone_E16", "3132221100"},
    {"indIEDest_E16a", "9"}, {"email_E19", "compras@davila.example"}};

// The amounts depend on each other: vNF_W16 is vProd 14387.50 + vST 540.63 + vFCPST 84.38 + vIPI
// 506.74 = 15519.25, and the same figure returns in vOrig_Y04, vLiq_Y06 and vPag_YA03. Change one
// and the others must follow. The first volume and its seal LAC-0001 are typed from here too.
const Valores kFechamento = {
    {"vBC_W03", "12872.50"}, {"vICMS_W04", "901.13"}, {"vICMSDeson_W04a", "0.00"}, {"vFCPUFDest_W04c", "257.50"},
    {"vICMSUFDest_W04e", "1416.00"}, {"vICMSUFRemet_W04g", "0.00"}, {"vFCP_W04h", "97.50"},
    {"vBCST_W05", "4218.75"}, {"vST_W06", "540.63"}, {"vFCPST_W06a", "84.38"}, {"vFCPSTRet_W06b", "0.00"},
    {"vProd_W07", "14387.50"}, {"vFrete_W08", "0.00"}, {"vSeg_W09", "0.00"}, {"vDesc_W10", "0.00"},
    {"vII_W11", "0.00"}, {"vIPI_W12", "506.74"}, {"vIPIDevol_W12a", "0.00"}, {"vPIS_W13", "167.31"},
    {"vCOFINS_W14", "770.38"}, {"vOutro_W15", "0.00"}, {"vNF_W16", "15519.25"}, {"modFrete_X02", "0"},
    {"CNPJ_X04", "47960950000121"}, {"xNome_X06", "Transportadora Rota Paulista Ltda"}, {"IE_X07", "671234567110"},
    {"xEnder_X08", "Rod. Anhanguera, km 92"}, {"xMun_X09", "Sumaré"}, {"UF_X10", "SP"}, {"placa_X19", "ABC1D23"},
    {"UF_X20", "SP"}, {"RNTC_X21", "12345678"}, {"qVol_X27", "20"}, {"esp_X28", "BALDE"}, {"marca_X29", "Bela Vista"},
    {"nVol_X30", "1"}, {"pesoL_X31", "360.000"}, {"pesoB_X32", "372.000"}, {"nLacre_X34", "LAC-0001"},
    {"nFat_Y03", "000123"}, {"vOrig_Y04", "15519.25"}, {"vDesc_Y05", "0.00"}, {"vLiq_Y06", "15519.25"},
    {"indPag_YA01b", "1"}, {"tPag_YA02", "15"}, {"vPag_YA03", "15519.25"},
    {"infCpl_Z03", "Pedido 4521 - entrega na obra, Rua Gonçalves Dias, 1200."}, {"xCampo_Z05", "Pedido"},
    {"xTexto_Z06", "4521"}, {"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "Equipe Lumenar"},
    {"email_ZD05", "suporte@lumenar.example"}, {"fone_ZD06", "1932345678"}};

// Shared by the four kinds. No field here appears in kItensTipo; one added to both would end with
// the kind's value, which is typed later.
const Valores kProduto = {{"uCom_I09", "UN"}, {"uTrib_I13", "UN"}, {"indTot_I17b", "1"}, {"orig_N11", "0"}};

// The four kinds of item of the realistic NF-e, in turn.
const Valores kItensTipo[] = {
    {{"cProd_I02", "TIN-0018"}, {"cEAN_I03", "7896123456786"}, {"xProd_I04", "Tinta acrílica fosca branco neve 18 L"},
     {"NCM_I05", "32091010"}, {"CFOP_I08", "6108"}, {"qCom_I10", "2.0000"}, {"vUnCom_I10a", "389.90"},
     {"vProd_I11", "779.80"}, {"cEANTrib_I12", "7896123456786"}, {"qTrib_I14", "2.0000"}, {"vUnTrib_I14a", "389.90"},
     {"nLote_I81", "L2403A"}, {"qLote_I82", "1.000"}, {"dFab_I83", "2024-03-01"}, {"dVal_I84", "2027-02-28"},
     {"CST_N12", "00"}, {"modBC_N13", "3"}, {"vBC_N15", "779.80"}, {"pICMS_N16", "7.00"}, {"vICMS_N17", "54.59"},
     {"pFCP_N17b", "1.00"}, {"vFCP_N17c", "7.80"}, {"cEnq_O06", "999"}, {"CST_O09", "50"}, {"vBC_O10", "779.80"},
     {"pIPI_O13", "5.00"}, {"vIPI_O14", "38.99"}, {"CST_Q06", "01"}, {"vBC_Q07", "779.80"}, {"pPIS_Q08", "1.65"},
     {"vPIS_Q09", "12.87"}, {"CST_S06", "01"}, {"vBC_S07", "779.80"}, {"pCOFINS_S08", "7.60"},
     {"vCOFINS_S11", "59.26"}, {"vBCUFDest_NA03", "779.80"}, {"vBCFCPUFDest_NA04", "779.80"},
     {"pFCPUFDest_NA05", "2.00"}, {"pICMSUFDest_NA07", "18.00"}, {"pICMSInter_NA09", "7.00"},
     {"pICMSInterPart_NA11", "100.00"}, {"vFCPUFDest_NA13", "15.60"}, {"vICMSUFDest_NA15", "85.78"},
     {"vICMSUFRemet_NA17", "0.00"}},
    {{"cProd_I02", "MAS-0025"}, {"cEAN_I03", "SEM GTIN"}, {"xProd_I04", "Massa corrida PVA 25 kg"},
     {"NCM_I05", "32141010"}, {"CFOP_I08", "6403"}, {"qCom_I10", "4.0000"}, {"vUnCom_I10a", "62.50"},
     {"vProd_I11", "250.00"}, {"cEANTrib_I12", "SEM GTIN"}, {"qTrib_I14", "4.0000"}, {"vUnTrib_I14a", "62.50"},
     {"CST_N12", "10"}, {"modBC_N13", "3"}, {"vBC_N15", "250.00"}, {"pICMS_N16", "7.00"}, {"vICMS_N17", "17.50"},
     {"modBCST_N18", "4"}, {"pMVAST_N19", "35.00"}, {"vBCST_N21", "337.50"}, {"pICMSST_N22", "18.00"},
     {"vICMSST_N23", "43.25"}, {"vBCFCPST_N23a", "337.50"}, {"pFCPST_N23b", "2.00"}, {"vFCPST_N23d", "6.75"},
     {"CST_Q06", "07"}, {"CST_S06", "07"}, {"vBCUFDest_NA03", "250.00"}, {"vBCFCPUFDest_NA04", "250.00"},
     {"pFCPUFDest_NA05", "2.00"}, {"pICMSUFDest_NA07", "18.00"}, {"pICMSInter_NA09", "7.00"},
     {"pICMSInterPart_NA11", "100.00"}, {"vFCPUFDest_NA13", "5.00"}, {"vICMSUFDest_NA15", "27.50"},
     {"vICMSUFRemet_NA17", "0.00"}},
    {{"cProd_I02", "PIN-0002"}, {"cEAN_I03", "SEM GTIN"}, {"xProd_I04", "Pincel cerdas gris 2 pol."},
     {"NCM_I05", "96034010"}, {"CFOP_I08", "6102"}, {"qCom_I10", "2.0000"}, {"vUnCom_I10a", "12.90"},
     {"vProd_I11", "25.80"}, {"cEANTrib_I12", "SEM GTIN"}, {"qTrib_I14", "2.0000"}, {"vUnTrib_I14a", "12.90"},
     {"CST_N12", "41"}, {"CST_Q06", "07"}, {"CST_S06", "07"}, {"vBCUFDest_NA03", "0.00"},
     {"pICMSUFDest_NA07", "0.00"}, {"pICMSInter_NA09", "7.00"}, {"pICMSInterPart_NA11", "100.00"},
     {"vICMSUFDest_NA15", "0.00"}, {"vICMSUFRemet_NA17", "0.00"}},
    {{"cProd_I02", "QUE-0001"}, {"cEAN_I03", "SEM GTIN"}, {"xProd_I04", "Querosene iluminante 1 L"},
     {"NCM_I05", "27101919"}, {"CFOP_I08", "6656"}, {"qCom_I10", "6.0000"}, {"vUnCom_I10a", "15.90"},
     {"vProd_I11", "95.40"}, {"cEANTrib_I12", "SEM GTIN"}, {"qTrib_I14", "6.0000"}, {"vUnTrib_I14a", "15.90"},
     {"cProdANP_LA02", "220102001"}, {"descANP_LA03", "QUEROSENE ILUMINANTE"}, {"UFCons_LA06", "MG"},
     {"CST_N12", "60"}, {"vBCSTRet_N26", "96.00"}, {"pST_N26a", "18.00"}, {"vICMSSubstituto_N26b", "11.52"},
     {"vICMSSTRet_N27", "5.76"}, {"vBCSTDest_N31", "96.00"}, {"vICMSSTDest_N32", "10.56"}, {"CST_Q06", "07"},
     {"CST_S06", "07"}}};

// Types the pairs in table order into whatever record is current, so the call that opens a group
// must come just before. A field typed twice in the same record keeps no trace here of the first
// value's origin.
void set(TqelNFeDataSets& ds, const Valores& valores) {
  for (const auto& [nome, valor] : valores) ds.Campo(nome).SetAsString(valor);
}

}  // namespace

// With items at 0 or below the loop is skipped, yet the header, totals, volumes and instalments
// are still typed.
void typeRealisticNFe(TqelNFeDataSets& ds, int items) {
  // Must come before Incluir, or the new note would be cleared with the old ones.
  ds.LoteNFe().clear();
  ds.Incluir();
  set(ds, kCabecalho);
  // Kinds repeat every four items: items = 6 gives paint, putty, brush, kerosene, paint, putty.
  // Their taxes are worked out by hand, so a new price means new amounts: putty at 250.00 plus 35%
  // gives vBCST 337.50, 18% of that is 60.75, and less its own ICMS of 17.50 leaves vICMSST 43.25.
  for (int n = 1; n <= items; ++n) {
    ds.IncluirItem();
    ds.Campo("nItem_H02").SetAsString(std::to_string(n));
    set(ds, kProduto);
    set(ds, kItensTipo[(n - 1) % 4]);
    // Paint only, so items 1, 5, 9 and so on. Its first batch came with the kind's table; the two
    // batches of 1.000 add up to the 2.0000 sold.
    if ((n - 1) % 4 == 0) {
      ds.IncluirParte("I80");
      set(ds, {{"nLote_I81", "L2403B"}, {"qLote_I82", "1.000"}, {"dFab_I83", "2024-03-04"}, {"dVal_I84", "2027-03-03"}});
    }
  }
  // Called once, after the last item and before the totals, which belong to the note and not to an
  // item.
  ds.SalvarItem();
  set(ds, kFechamento);
  // A second seal for the first volume, so it has to be typed before the next VOL is opened.
  ds.IncluirParte("LACRE");
  set(ds, {{"nLacre_X34", "LAC-0002"}});
  ds.IncluirParte("VOL");
  set(ds, {{"qVol_X27", "40"}, {"esp_X28", "SACO"}, {"pesoL_X31", "1000.000"}, {"pesoB_X32", "1010.000"}});
  // Names no volume: coming after VOL, this seal goes with the second one.
  ds.IncluirParte("LACRE");
  set(ds, {{"nLacre_X34", "LAC-0003"}});
  for (const char* nDup : {"001", "002", "003"}) {
    // Opened for the first instalment as well, unlike batches, volumes and seals, whose first
    // entry is typed without an IncluirParte.
    ds.IncluirCobranca();
    set(ds, {{"nDup_Y08", nDup}, {"dVenc_Y09", "2024-04-15"}, {"vDup_Y10", "5173.08"}});
  }
}

}  // namespace lumenar::bench
