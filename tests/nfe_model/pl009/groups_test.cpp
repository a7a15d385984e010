// Each group of layout 4.00 filled once in the small NF-e, typed through the
// component: the group is written where the layout puts it and the NF-e,
// wrapped and signed, passes the official schema. The groups written whole from
// one part are filled with every field their dictionary part holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

using Typing = std::function<void(TqelNFeDataSets&)>;

// One row of the tables below. confere hands the typing to test::saveNFe400 and looks for the
// expected fragments in the XML that comes back. A row types only what differs from the small
// NF-e, so values that appear in a fragment but not in the row, such as modBC 3 and vBC 10.00,
// come from that base note. A field typed as an empty string takes the base value away.
struct Caso {
  // Shown by SCOPED_TRACE when a check fails, so it should tell the row apart from its neighbours.
  const char* what;
  Typing type;  // after the small NF-e with its item open
  // Each entry must occur as one unbroken piece of the XML. A long entry therefore also checks the
  // order of the elements and that nothing stands between them, and a closing tag at either end
  // pins the group to its place. Separate entries say nothing about their order relative to one
  // another.
  std::vector<std::string> has;
};

// Turns a list of field values into a step that types them into whatever record is current when it
// runs. It opens no record itself, so it suits the base note's fields and the first record of a
// part.
Typing campos(test::Valores valores) {
  // The typing runs later, from confere, so the values are put in a vector that the closure then
  // holds by value and does not depend on the argument still existing.
  const std::vector<test::Valor> copia(valores);
  return [copia](TqelNFeDataSets& ds) { test::set(ds, copia); };
}

// Opens a further record of a part and fills it.
Typing registro(std::string parte, test::Valores valores) {
  // Copied for the same reason as in campos; the part name is captured by value too.
  const std::vector<test::Valor> copia(valores);
  return [parte, copia](TqelNFeDataSets& ds) {
    // The record must be opened before its fields are set, otherwise the values would land in the
    // record before it.
    ds.IncluirParte(parte);
    test::set(ds, copia);
  };
}

// Chains steps into one typing, run in the order given. Order matters where records are involved:
// campos fills the first record, and a registro placed after it opens the next. A campos placed
// after a registro would type with that new record already open.
Typing juntos(std::vector<Typing> passos) {
  return [passos](TqelNFeDataSets& ds) {
    for (const Typing& passo : passos) passo(ds);
  };
}

// A well-formed key of 44 digits: 35, 2403, the issuer's CNPJ, 55, 001, 000000099, 1, 00000099 and
// check digit 5. The weighted sum of the first 43 is 490; 490 mod 11 is 6, and 11 - 6 = 5. Being a
// plain pointer, it has to be wrapped in std::string before it can be joined to a literal with +.
constexpr const char* kChave = "35240331572604000136550010000000991000000995";

// Rows for the ICMS group, which is chosen from the CST or CSOSN and sometimes from other filled
// fields. CST 50 shares ICMS40, CSOSN 400 goes to ICMSSN102 and 203 to ICMSSN202. CST 90 gives
// ICMS90, but becomes ICMSPart once pBCOp and UFST are typed. CST 41 becomes ICMSST when the
// retained and destination ST values are there. The table is a local static, built on the first
// call, so the reference returned stays valid for the loop in confere.
const std::vector<Caso>& icmsCasos() {
  // The amounts start from the base item's 10.00 at 18%. In the first row the ST base is 10.00 x
  // 1.40 less 10%, 12.60; 18% of it is 2.27, less the item's own 1.80 leaves 0.47. ICMS40 rows
  // clear vICMS because that group does not hold it. Element order differs between groups: ICMS70
  // expects pRedBC before vBC and ICMS90 after it. The ICMS70 row keeps vBC at 10.00 beside its
  // reduction, since the checks here look at structure and not at sums.
  static const std::vector<Caso> casos = {
      {"ICMS 10 with FCP and FCP-ST",
       campos({{"CST_N12", "10"}, {"vBCFCP_N17a", "10.00"}, {"pFCP_N17b", "2.00"}, {"vFCP_N17c", "0.20"},
               {"modBCST_N18", "4"}, {"pMVAST_N19", "40.00"}, {"pRedBCST_N20", "10.00"}, {"vBCST_N21", "12.60"},
               {"pICMSST_N22", "18.00"}, {"vICMSST_N23", "0.47"}, {"vBCFCPST_N23a", "12.60"}, {"pFCPST_N23b", "2.00"},
               {"vFCPST_N23d", "0.25"}}),
       {"<vFCP>0.20</vFCP><modBCST>4</modBCST>", "<vFCPST>0.25</vFCPST></ICMS10>"}},
      {"ICMS 20 with FCP and relief",
       campos({{"CST_N12", "20"}, {"pRedBC_N14", "10.00"}, {"vBC_N15", "9.00"}, {"vICMS_N17", "1.62"},
               {"vBCFCP_N17a", "9.00"}, {"pFCP_N17b", "2.00"}, {"vFCP_N17c", "0.18"}, {"vICMSDeson_N28a", "0.18"},
               {"motDesICMS_N28", "9"}}),
       {"<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>",
        "<vICMSDeson>0.18</vICMSDeson><motDesICMS>9</motDesICMS></ICMS20>"}},
      {"ICMS 30 with FCP-ST and relief",
       campos({{"CST_N12", "30"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"vBCFCPST_N23a", "14.00"}, {"pFCPST_N23b", "2.00"}, {"vFCPST_N23d", "0.28"},
               {"vICMSDeson_N28a", "0.72"}, {"motDesICMS_N28", "7"}}),
       {"<ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST>", "<motDesICMS>7</motDesICMS></ICMS30>"}},
      {"ICMS 40 with relief",
       campos({{"CST_N12", "40"}, {"vICMS_N17", ""}, {"vICMSDeson_N28a", "1.80"}, {"motDesICMS_N28", "7"}}),
       {"<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>1.80</vICMSDeson><motDesICMS>7</motDesICMS></ICMS40>"}},
      {"ICMS 50 as ICMS40", campos({{"CST_N12", "50"}, {"vICMS_N17", ""}}), {"<ICMS40><orig>0</orig><CST>50</CST>"}},
      {"ICMS 51 with deferral and FCP",
       campos({{"CST_N12", "51"}, {"pRedBC_N14", "0.00"}, {"vICMSOp_N16a", "1.80"}, {"pDif_N16b", "100.00"},
               {"vICMSDif_N16c", "1.80"}, {"vICMS_N17", "0.00"}, {"vBCFCP_N17a", "10.00"}, {"pFCP_N17b", "2.00"},
               {"vFCP_N17c", "0.20"}}),
       {"<vICMSOp>1.80</vICMSOp><pDif>100.00</pDif><vICMSDif>1.80</vICMSDif><vICMS>0.00</vICMS>"}},
      {"ICMS 60 with the ST and FCP retained before and the effective ICMS",
       campos({{"CST_N12", "60"}, {"vBCSTRet_N26", "12.00"}, {"pST_N26a", "18.00"}, {"vICMSSubstituto_N26b", "1.80"},
               {"vICMSSTRet_N27", "0.36"}, {"vBCFCPSTRet_N27a", "12.00"}, {"pFCPSTRet_N27b", "2.00"},
               {"vFCPSTRet_N27d", "0.24"}, {"pRedBCEfet_N34", "0.00"}, {"vBCEfet_N35", "10.00"},
               {"pICMSEfet_N36", "18.00"}, {"vICMSEfet_N37", "1.80"}}),
       {"<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>12.00</vBCSTRet><pST>18.00</pST>",
        "<vICMSEfet>1.80</vICMSEfet></ICMS60>"}},
      {"ICMS 70 with FCP, FCP-ST and relief",
       campos({{"CST_N12", "70"}, {"pRedBC_N14", "10.00"}, {"vBCFCP_N17a", "9.00"}, {"pFCP_N17b", "2.00"},
               {"vFCP_N17c", "0.18"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"vBCFCPST_N23a", "14.00"}, {"pFCPST_N23b", "2.00"}, {"vFCPST_N23d", "0.28"},
               {"vICMSDeson_N28a", "0.18"}, {"motDesICMS_N28", "3"}}),
       {"<ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>10.00</vBC>"}},
      {"ICMS 90 with FCP and FCP-ST",
       campos({{"CST_N12", "90"}, {"pRedBC_N14", "10.00"}, {"vBCFCP_N17a", "9.00"}, {"pFCP_N17b", "2.00"},
               {"vFCP_N17c", "0.18"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"vBCFCPST_N23a", "14.00"}, {"pFCPST_N23b", "2.00"},
               {"vFCPST_N23d", "0.28"}}),
       {"<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>10.00</vBC><pRedBC>10.00</pRedBC>"}},
      {"ICMS partition between states",
       campos({{"CST_N12", "90"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"pBCOp_N25", "100.00"}, {"UFST_N24", "MG"}}),
       {"<ICMSPart><orig>0</orig><CST>90</CST>", "<pBCOp>100.00</pBCOp><UFST>MG</UFST></ICMSPart>"}},
      {"ICMS ST repassed for CST 41",
       campos({{"CST_N12", "41"}, {"vBCSTRet_N26", "12.00"}, {"vICMSSTRet_N27", "0.36"}, {"vBCSTDest_N31", "12.00"},
               {"vICMSSTDest_N32", "0.84"}}),
       {"<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>12.00</vBCSTRet><vICMSSTRet>0.36</vICMSSTRet>"
        "<vBCSTDest>12.00</vBCSTDest><vICMSSTDest>0.84</vICMSSTDest></ICMSST>"}},
      {"Simples 101", campos({{"CSOSN_N12a", "101"}, {"pCredSN_N29", "1.86"}, {"vCredICMSSN_N30", "0.19"}}),
       {"<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.86</pCredSN><vCredICMSSN>0.19</vCredICMSSN>"}},
      {"Simples 400", campos({{"CSOSN_N12a", "400"}}), {"<ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102>"}},
      {"Simples 201 with FCP-ST",
       campos({{"CSOSN_N12a", "201"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"vBCFCPST_N23a", "14.00"}, {"pFCPST_N23b", "2.00"}, {"vFCPST_N23d", "0.28"},
               {"pCredSN_N29", "1.86"}, {"vCredICMSSN_N30", "0.19"}}),
       {"<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST>"}},
      {"Simples 203",
       campos({{"CSOSN_N12a", "203"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}}),
       {"<ICMSSN202><orig>0</orig><CSOSN>203</CSOSN>"}},
      {"Simples 500 with the ST retained before",
       campos({{"CSOSN_N12a", "500"}, {"vBCSTRet_N26", "12.00"}, {"pST_N26a", "18.00"}, {"vICMSSTRet_N27", "0.36"},
               {"vBCFCPSTRet_N27a", "12.00"}, {"pFCPSTRet_N27b", "2.00"}, {"vFCPSTRet_N27d", "0.24"}}),
       {"<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>12.00</vBCSTRet>"}},
      {"Simples 900",
       campos({{"CSOSN_N12a", "900"}, {"modBCST_N18", "4"}, {"vBCST_N21", "14.00"}, {"pICMSST_N22", "18.00"},
               {"vICMSST_N23", "0.72"}, {"pCredSN_N29", "1.86"}, {"vCredICMSSN_N30", "0.19"}}),
       {"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>10.00</vBC>"}},
  };
  return casos;
}

// Rows for the taxes beside ICMS. The fragments begin or end with a neighbouring tag to fix the
// position: IPI and II each stand between ICMS and PIS, PISST between PIS and COFINS, and COFINSST
// closes imposto. Here too the CST picks the element: IPI 50 and 99 give IPITrib and 53 gives
// IPINT; PIS 01 gives PISAliq, 03 PISQtde and 49 PISOutr. In the other-operations row PIS is typed
// by rate and COFINS by quantity, so both forms of the Outr group are covered.
const std::vector<Caso>& tributosCasos() {
  // Rounding follows the cent: PIS at 1.65% of 10.00 is 0.165, written 0.17. The destination's
  // ICMS is the 18% less the interstate 12%, 6% of 10.00, or 0.60. Some rows also type fields of
  // the note's totals, such as vTotTrib_W16a beside vTotTrib_M02, because item and total are
  // separate fields. The service row clears CST_N12 so that ISSQN takes the place of ICMS as the
  // first group in imposto, and its own totals follow ICMSTot. impostoDevol is expected outside
  // imposto, just before the item closes.
  static const std::vector<Caso> casos = {
      {"IPI taxed by rate",
       campos({{"CNPJProd_O03", "11222333000181"}, {"cSelo_O04", "SELO-1"}, {"qSelo_O05", "10"}, {"cEnq_O06", "999"},
               {"CST_O09", "50"}, {"vBC_O10", "10.00"}, {"pIPI_O13", "5.00"}, {"vIPI_O14", "0.50"}}),
       {"</ICMS><IPI><CNPJProd>11222333000181</CNPJProd><cSelo>SELO-1</cSelo><qSelo>10</qSelo><cEnq>999</cEnq>"
        "<IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI><vIPI>0.50</vIPI></IPITrib></IPI><PIS>"}},
      {"IPI taxed by quantity",
       campos({{"cEnq_O06", "999"}, {"CST_O09", "99"}, {"qUnid_O11", "1.0000"}, {"vUnid_O12", "0.5000"},
               {"vIPI_O14", "0.50"}}),
       {"<IPITrib><CST>99</CST><qUnid>1.0000</qUnid><vUnid>0.5000</vUnid><vIPI>0.50</vIPI></IPITrib>"}},
      {"IPI untaxed", campos({{"cEnq_O06", "302"}, {"CST_O09", "53"}}),
       {"<IPI><cEnq>302</cEnq><IPINT><CST>53</CST></IPINT></IPI>"}},
      {"PIS and COFINS by rate",
       campos({{"CST_Q06", "01"}, {"vBC_Q07", "10.00"}, {"pPIS_Q08", "1.65"}, {"vPIS_Q09", "0.17"}, {"CST_S06", "02"},
               {"vBC_S07", "10.00"}, {"pCOFINS_S08", "7.60"}, {"vCOFINS_S11", "0.76"}}),
       {"<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>",
        "<COFINS><COFINSAliq><CST>02</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"}},
      {"PIS and COFINS by quantity",
       campos({{"CST_Q06", "03"}, {"qBCProd_Q10", "1.0000"}, {"vAliqProd_Q11", "0.1000"}, {"vPIS_Q09", "0.10"},
               {"CST_S06", "03"}, {"qBCProd_S09", "1.0000"}, {"vAliqProd_S10", "0.4000"}, {"vCOFINS_S11", "0.40"}}),
       {"<PISQtde><CST>03</CST><qBCProd>1.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.10</vPIS></PISQtde>",
        "<COFINSQtde><CST>03</CST>"}},
      {"PIS and COFINS of other operations",
       campos({{"CST_Q06", "49"}, {"vBC_Q07", "10.00"}, {"pPIS_Q08", "0.65"}, {"vPIS_Q09", "0.07"}, {"CST_S06", "98"},
               {"qBCProd_S09", "1.0000"}, {"vAliqProd_S10", "0.4000"}, {"vCOFINS_S11", "0.40"}}),
       {"<PISOutr><CST>49</CST><vBC>10.00</vBC>", "<COFINSOutr><CST>98</CST><qBCProd>1.0000</qBCProd>"}},
      {"PIS ST and COFINS ST",
       campos({{"vBC_R02", "10.00"}, {"pPIS_R03", "1.65"}, {"vPIS_R06", "0.17"}, {"indSomaPISST_R07", "0"},
               {"vBC_T02", "10.00"}, {"pCOFINS_T03", "7.60"}, {"vCOFINS_T06", "0.76"}, {"indSomaCOFINSST_T07", "0"}}),
       {"</PIS><PISST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS><indSomaPISST>0</indSomaPISST></PISST><COFINS>",
        "</COFINS><COFINSST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"
        "<indSomaCOFINSST>0</indSomaCOFINSST></COFINSST></imposto>"}},
      {"the destination state's ICMS",
       campos({{"idDest_B11a", "2"}, {"vBCUFDest_NA03", "10.00"}, {"vBCFCPUFDest_NA04", "10.00"},
               {"pFCPUFDest_NA05", "2.00"}, {"pICMSUFDest_NA07", "18.00"}, {"pICMSInter_NA09", "12.00"},
               {"pICMSInterPart_NA11", "100.00"}, {"vFCPUFDest_NA13", "0.20"}, {"vICMSUFDest_NA15", "0.60"},
               {"vICMSUFRemet_NA17", "0.00"}}),
       {"<ICMSUFDest><vBCUFDest>10.00</vBCUFDest><vBCFCPUFDest>10.00</vBCFCPUFDest><pFCPUFDest>2.00</pFCPUFDest>"}},
      {"the item's total of taxes and the returned IPI",
       campos({{"vTotTrib_M02", "3.10"}, {"vTotTrib_W16a", "3.10"}, {"pDevol_UA02", "100.00"},
               {"vIPIDevol_UA04", "0.50"}}),
       {"<imposto><vTotTrib>3.10</vTotTrib><ICMS>",
        "</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>0.50</vIPIDevol></IPI></impostoDevol></det>",
        "<vNF>10.00</vNF><vTotTrib>3.10</vTotTrib></ICMSTot>"}},
      {"an import with its declaration, addition and import tax",
       campos({{"CFOP_I08", "3102"}, {"nDI_I19", "2412345678"}, {"dDI_I20", "2024-03-01"},
               {"xLocDesemb_I21", "Porto de Santos"}, {"UFDesemb_I22", "SP"}, {"dDesemb_I23", "2024-03-05"},
               {"tpViaTransp_I23a", "1"}, {"vAFRMM_I23b", "100.00"}, {"tpIntermedio_I23c", "2"},
               {"CNPJ_I23d", "12345678000195"}, {"UFTerceiro_I23e", "MG"}, {"cExportador_I24", "EXP001"},
               {"nAdicao_I26", "1"}, {"nSeqAdic_I27", "1"}, {"cFabricante_I28", "FAB001"}, {"vDescDI_I29", "1.00"},
               {"nDraw_I29a", "20240000001"}, {"vBC_P02", "100.00"}, {"vDespAdu_P03", "10.00"}, {"vII_P04", "14.00"},
               {"vIOF_P05", "0.38"}}),
       {"<indTot>1</indTot><DI><nDI>2412345678</nDI><dDI>2024-03-01</dDI><xLocDesemb>Porto de Santos</xLocDesemb>"
        "<UFDesemb>SP</UFDesemb><dDesemb>2024-03-05</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>100.00</vAFRMM>"
        "<tpIntermedio>2</tpIntermedio><CNPJ>12345678000195</CNPJ><UFTerceiro>MG</UFTerceiro>"
        "<cExportador>EXP001</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB001"
        "</cFabricante><vDescDI>1.00</vDescDI><nDraw>20240000001</nDraw></adi></DI></prod>",
        "</ICMS><II><vBC>100.00</vBC><vDespAdu>10.00</vDespAdu><vII>14.00</vII><vIOF>0.38</vIOF></II><PIS>"}},
      {"a service with ISSQN",
       campos({{"NCM_I05", "00"}, {"CST_N12", ""}, {"vBC_U02", "10.00"}, {"vAliq_U03", "5.00"}, {"vISSQN_U04", "0.50"},
               {"cMunFG_U05", "3556206"}, {"cListServ_U06", "14.01"}, {"vDeducao_U07", "1.00"}, {"vOutro_U08", "1.00"},
               {"vDescIncond_U09", "1.00"}, {"vDescCond_U10", "1.00"}, {"vISSRet_U11", "0.10"}, {"indISS_U12", "1"},
               {"cServico_U13", "1401"}, {"cMun_U14", "3556206"}, {"cPais_U15", "1058"}, {"nProcesso_U16", "123"},
               {"indIncentivo_U17", "2"}, {"vServ_W18", "10.00"}, {"vBC_W19", "10.00"}, {"vISS_W20", "0.50"},
               {"dCompet_W22a", "2024-03-15"}, {"cRegTrib_W22g", "6"}, {"vRetPIS_W24", "0.07"}}),
       {"<imposto><ISSQN><vBC>10.00</vBC><vAliq>5.00</vAliq><vISSQN>0.50</vISSQN><cMunFG>3556206</cMunFG>"
        "<cListServ>14.01</cListServ><vDeducao>1.00</vDeducao><vOutro>1.00</vOutro><vDescIncond>1.00</vDescIncond>"
        "<vDescCond>1.00</vDescCond><vISSRet>0.10</vISSRet><indISS>1</indISS><cServico>1401</cServico>"
        "<cMun>3556206</cMun><cPais>1058</cPais><nProcesso>123</nProcesso><indIncentivo>2</indIncentivo></ISSQN>",
        "</ICMSTot><ISSQNtot><vServ>10.00</vServ><vBC>10.00</vBC><vISS>0.50</vISS><dCompet>2024-03-15</dCompet>"
        "<cRegTrib>6</cRegTrib></ISSQNtot><retTrib><vRetPIS>0.07</vRetPIS></retTrib></total>"}},
  };
  return casos;
}

// Rows for what hangs under prod. The vehicle, medicine, weapon, fuel and RECOPI rows each fill
// one specific group, and apart from the weapon row their fragments run up to the closing prod
// tag, so nothing may be written after the group. infAdProd is the exception in this table: it
// belongs to det and is expected after imposto. The vehicle row compares only the start and end of
// veicProd and leaves the fields between them to the schema check.
const std::vector<Caso>& produtoCasos() {
  // The first row shows that the XML follows the layout and not the typing. xPed, nItemPed and
  // nFCI are typed before the export fields, yet detExport is expected ahead of them, and the
  // second NVE is opened before CEST is typed. The fuel row's figures agree with one another: the
  // three gas shares make 100.00, CIDE is 13.0000 x 0.1000 = 1.30, and the pump readings 1000.000
  // and 1013.000 differ by the same 13. The second weapon needs a further record of part L, as its
  // fields have the same names as the first's.
  static const std::vector<Caso> casos = {
      {"prod with its codes, export details, order and FCI",
       juntos({campos({{"NVE_I05a", "AA0001"}}), registro("NVE", {{"NVE_I05a", "AB0002"}}),
               campos({{"CEST_I05c", "2800300"}, {"indEscala_I05d", "S"}, {"CNPJFab_I05e", "12345678000195"},
                       {"cBenef_I05f", "SP123456"}, {"EXTIPI_I06", "01"}, {"vFrete_I15", "1.00"}, {"vSeg_I16", "1.00"},
                       {"vDesc_I17", "1.00"}, {"vOutro_I17a", "1.00"}, {"xPed_I60", "PED-1"},
                       {"nItemPed_I61", "1"}, {"nFCI_I70", "B0A1C2D3-E4F5-0617-2839-4A5B6C7D8E9F"},
                       {"nDraw_I51", "20240000002"}, {"nRE_I53", "123456789012"}, {"chNFe_I54", kChave},
                       {"qExport_I55", "1.0000"}, {"nLote_I81", "L1"}, {"qLote_I82", "1.000"},
                       {"dFab_I83", "2024-03-01"}, {"dVal_I84", "2026-03-01"}, {"cAgreg_I85", "AGR1"}})}),
       {"<NCM>96081000</NCM><NVE>AA0001</NVE><NVE>AB0002</NVE><CEST>2800300</CEST><indEscala>S</indEscala>"
        "<CNPJFab>12345678000195</CNPJFab><cBenef>SP123456</cBenef><EXTIPI>01</EXTIPI><CFOP>5102</CFOP>",
        "<vFrete>1.00</vFrete><vSeg>1.00</vSeg><vDesc>1.00</vDesc><vOutro>1.00</vOutro><indTot>1</indTot>"
        "<detExport><nDraw>20240000002</nDraw><exportInd><nRE>123456789012</nRE><chNFe>" +
            std::string(kChave) +
            "</chNFe><qExport>1.0000</qExport></exportInd></detExport><xPed>PED-1</xPed><nItemPed>1</nItemPed>"
            "<nFCI>B0A1C2D3-E4F5-0617-2839-4A5B6C7D8E9F</nFCI><rastro><nLote>L1</nLote><qLote>1.000</qLote>"
            "<dFab>2024-03-01</dFab><dVal>2026-03-01</dVal><cAgreg>AGR1</cAgreg></rastro></prod>"}},
      {"a vehicle",
       campos({{"tpOp_J02", "1"}, {"chassi_J03", "9BWZZZ377VT004251"}, {"cCor_J04", "01"}, {"xCor_J05", "Branco"},
               {"pot_J06", "110"}, {"cilin_J07", "1600"}, {"pesoL_J08", "1200"}, {"pesoB_J09", "1250"},
               {"nSerie_J10", "123456789"}, {"tpComb_J11", "16"}, {"nMotor_J12", "ABC123456"}, {"CMT_J13", "1500"},
               {"dist_J14", "2500"}, {"anoMod_J16", "2024"}, {"anoFab_J17", "2023"}, {"tpPint_J18", "S"},
               {"tpVeic_J19", "06"}, {"espVeic_J20", "1"}, {"VIN_J21", "N"}, {"condVeic_J22", "1"},
               {"cMod_J23", "123456"}, {"cCorDENATRAN_J24", "01"}, {"lota_J25", "5"}, {"tpRest_J26", "0"}}),
       {"<indTot>1</indTot><veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi>",
        "<lota>5</lota><tpRest>0</tpRest></veicProd></prod>"}},
      {"a medicine",
       campos({{"cProdANVISA_K01a", "1234567890123"}, {"xMotivoIsencao_K01b", "Sem registro obrigatorio"},
               {"vPMC_K06", "12.50"}}),
       {"<indTot>1</indTot><med><cProdANVISA>1234567890123</cProdANVISA><xMotivoIsencao>Sem registro obrigatorio"
        "</xMotivoIsencao><vPMC>12.50</vPMC></med></prod>"}},
      {"a weapon and a second one",
       juntos({campos({{"tpArma_L02", "0"}, {"nSerie_L03", "ABC123"}, {"nCano_L04", "CN456"},
                       {"descr_L05", "Pistola calibre .380"}}),
               registro("L", {{"tpArma_L02", "1"}, {"nSerie_L03", "XYZ9"}, {"nCano_L04", "CN7"},
                              {"descr_L05", "Espingarda calibre 12"}})}),
       {"<arma><tpArma>0</tpArma><nSerie>ABC123</nSerie><nCano>CN456</nCano><descr>Pistola calibre .380</descr></arma>"
        "<arma><tpArma>1</tpArma>"}},
      {"a fuel with CIDE and the pump reading",
       campos({{"cProdANP_LA02", "210203001"}, {"descANP_LA03", "GLP"}, {"pGLP_LA03a", "60.00"},
               {"pGNn_LA03b", "30.00"}, {"pGNi_LA03c", "10.00"}, {"vPart_LA03d", "5.00"}, {"CODIF_LA04", "123456789"},
               {"qTemp_LA05", "13.0000"}, {"UFCons_LA06", "SP"}, {"qBCProd_LA08", "13.0000"},
               {"vAliqProd_LA09", "0.1000"}, {"vCIDE_LA10", "1.30"}, {"nBico_LA12", "1"}, {"nBomba_LA13", "2"},
               {"nTanque_LA14", "3"}, {"vEncIni_LA15", "1000.000"}, {"vEncFin_LA16", "1013.000"}}),
       {"<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>60.00</pGLP><pGNn>30.00</pGNn>"
        "<pGNi>10.00</pGNi><vPart>5.00</vPart><CODIF>123456789</CODIF><qTemp>13.0000</qTemp><UFCons>SP</UFCons>"
        "<CIDE><qBCProd>13.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>1.30</vCIDE></CIDE><encerrante>"
        "<nBico>1</nBico><nBomba>2</nBomba><nTanque>3</nTanque><vEncIni>1000.000</vEncIni><vEncFin>1013.000"
        "</vEncFin></encerrante></comb></prod>"}},
      {"a paper under RECOPI", campos({{"nRECOPI_LB01", "20240315123456789012"}}),
       {"<nRECOPI>20240315123456789012</nRECOPI></prod>"}},
      {"additional item information", campos({{"infAdProd_V01", "Cor: branco neve"}}),
       {"</imposto><infAdProd>Cor: branco neve</infAdProd></det>"}},
  };
  return casos;
}

// Rows for references, issuer, recipient, places and authorised parties. Where the layout offers a
// choice of CNPJ, CPF or foreign id, a row that changes the kind clears the base value as well:
// the issuer row empties CNPJ_C02 before typing the CPF, and the foreign rows empty CPF_E03.
// Without that, two documents would be filled for one party. The pick-up place is identified by a
// CNPJ and the delivery place by a CPF, so one row covers both forms.
const std::vector<Caso>& documentoCasos() {
  // The five references are records of the same NREF part, and the filled fields decide the
  // element: refNFe, refNF, refNFP, refCTe or refECF. They are expected as one run up to the end
  // of ide, in the order typed. A foreign recipient with UF EX and no id still gets an empty
  // idEstrangeiro element, which the second foreign row expects. In the last row the space after
  // det is part of the text, since that tag goes on with an attribute.
  static const std::vector<Caso> casos = {
      {"every kind of referenced document",
       juntos({registro("NREF", {{"refNFe_BA02", kChave}}),
               registro("NREF", {{"cUF_BA04", "35"}, {"AAMM_BA05", "2402"}, {"CNPJ_BA06", "31572604000136"},
                                 {"mod_BA07", "01"}, {"serie_BA08", "1"}, {"nNF_BA09", "4567"}}),
               registro("NREF", {{"cUF_BA11", "35"}, {"AAMM_BA12", "2402"}, {"CPF_BA14", "12345678909"},
                                 {"IE_BA15", "ISENTO"}, {"mod_BA16", "04"}, {"serie_BA17", "0"}, {"nNF_BA18", "12"}}),
               registro("NREF", {{"refCTe_BA19", kChave}}),
               registro("NREF", {{"mod_BA21", "2D"}, {"nECF_BA22", "1"}, {"nCOO_BA23", "123456"}})}),
       {"<NFref><refNFe>" + std::string(kChave) +
            "</refNFe></NFref><NFref><refNF><cUF>35</cUF><AAMM>2402</AAMM><CNPJ>31572604000136</CNPJ><mod>01</mod>"
            "<serie>1</serie><nNF>4567</nNF></refNF></NFref><NFref><refNFP><cUF>35</cUF><AAMM>2402</AAMM>"
            "<CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>0</serie><nNF>12</nNF></refNFP></NFref>"
            "<NFref><refCTe>" +
            kChave + "</refCTe></NFref><NFref><refECF><mod>2D</mod><nECF>1</nECF><nCOO>123456</nCOO></refECF></NFref>"
                     "</ide>"}},
      {"an issuer who is a person, with IM and CNAE",
       campos({{"CNPJ_C02", ""}, {"CPF_C02a", "12345678909"}, {"xCpl_C08", "Sala 2"}, {"IEST_C18", "123456789"},
               {"IM_C19", "1284573"}, {"CNAE_C20", "4744099"}}),
       {"<emit><CPF>12345678909</CPF>", "<IE>708139245056</IE><IEST>123456789</IEST><IM>1284573</IM>"
                                         "<CNAE>4744099</CNAE><CRT>3</CRT></emit>"}},
      {"the tax office's avulsa",
       campos({{"CNPJ_D02", "00394460005887"}, {"xOrgao_D03", "Secretaria da Fazenda"}, {"matr_D04", "12345"},
               {"xAgente_D05", "Joao Fiscal"}, {"fone_D06", "1133334444"}, {"UF_D07", "SP"}, {"nDAR_D08", "DAR123"},
               {"dEmi_D09", "2024-03-15"}, {"vDAR_D10", "10.00"}, {"repEmi_D11", "Posto Fiscal Campinas"},
               {"dPag_D12", "2024-03-15"}}),
       {"</emit><avulsa><CNPJ>00394460005887</CNPJ><xOrgao>Secretaria da Fazenda</xOrgao><matr>12345</matr>"
        "<xAgente>Joao Fiscal</xAgente><fone>1133334444</fone><UF>SP</UF><nDAR>DAR123</nDAR><dEmi>2024-03-15</dEmi>"
        "<vDAR>10.00</vDAR><repEmi>Posto Fiscal Campinas</repEmi><dPag>2024-03-15</dPag></avulsa><dest>"}},
      {"a foreign recipient",
       campos({{"CPF_E03", ""}, {"idEstrangeiro_E03a", "ABC12345"}, {"cMun_E10", "9999999"}, {"xMun_E11", "EXTERIOR"},
               {"UF_E12", "EX"}, {"cPais_E14", "1600"}, {"xPais_E15", "CHINA"}, {"IM_E18a", "77"},
               {"email_E19", "buyer@example.com"}}),
       {"<dest><idEstrangeiro>ABC12345</idEstrangeiro><xNome>Maria Souza</xNome>",
        "<indIEDest>9</indIEDest><IM>77</IM><email>buyer@example.com</email></dest>"}},
      {"a foreign recipient without an id",
       campos({{"CPF_E03", ""}, {"UF_E12", "EX"}, {"cMun_E10", "9999999"}, {"xMun_E11", "EXTERIOR"}}),
       {"<dest><idEstrangeiro/><xNome>"}},
      {"a pick-up place with a CNPJ and a delivery place with a CPF",
       campos({{"CNPJ_F02", "31572604000136"}, {"xNome_F02b", "Deposito"}, {"xLgr_F03", "Rua do Deposito"},
               {"nro_F04", "300"}, {"xCpl_F05", "Galpao 2"}, {"xBairro_F06", "Bras"}, {"cMun_F07", "3550308"},
               {"xMun_F08", "Sao Paulo"}, {"UF_F09", "SP"}, {"CEP_F10", "03001000"}, {"cPais_F11", "1058"},
               {"xPais_F12", "Brasil"}, {"fone_F13", "1133334444"}, {"email_F14", "deposito@example.com"},
               {"IE_F15", "111222333444"}, {"CPF_G02a", "12345678909"}, {"xNome_G02b", "Maria Souza"},
               {"xLgr_G03", "Rua B"}, {"nro_G04", "20"}, {"xBairro_G06", "Vila Nova"}, {"cMun_G07", "3556206"},
               {"xMun_G08", "Valinhos"}, {"UF_G09", "SP"}}),
       {"</dest><retirada><CNPJ>31572604000136</CNPJ><xNome>Deposito</xNome>",
        "<IE>111222333444</IE></retirada><entrega><CPF>12345678909</CPF><xNome>Maria Souza</xNome>"}},
      {"two parties authorised to the XML",
       juntos({campos({{"CNPJ_GA02", "11222333000181"}}), registro("AUTXML", {{"CPF_GA03", "12345678909"}})}),
       {"<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML><det "}},
  };
  return casos;
}

// Rows for the closing part of the note, from transport to the technical contact. The last three
// fragments end with the infNFe closing tag, which shows that compra, cana and infRespTec each
// come last when the groups that could follow them are absent. The invoice row types no instalment
// and expects cobr to hold fat alone. Wagon and ferry replace the road vehicle: vagao directly
// follows modFrete, and balsa directly precedes the volumes.
const std::vector<Caso>& fechamentoCasos() {
  // In the payment row 8.00 by card and 5.00 in cash less 3.00 change give the note's 10.00.
  // vTroco is typed with the first payment but expected once, after the last detPag. The cash
  // record has tpIntegra typed and still expects no card group. In the cane row the two days make
  // 10.5 + 12 = 22.5, with 100 carried forward 122.5, and 500.00 less 10.00 leaves 490.00. forDia
  // is expected before the totals although its records are opened after them, and dia, like xCampo
  // of the observations, is an attribute.
  static const std::vector<Caso> casos = {
      {"a carrier by CPF with retention, vehicle and two trailers",
       juntos({campos({{"modFrete_X02", "1"}, {"CPF_X05", "12345678909"}, {"xNome_X06", "Jose Transportes"},
                       {"IE_X07", "ISENTO"}, {"xEnder_X08", "Rua C, 1"}, {"xMun_X09", "Campinas"}, {"UF_X10", "SP"},
                       {"vServ_X12", "100.00"}, {"vBCRet_X13", "100.00"}, {"pICMSRet_X14", "12.00"},
                       {"vICMSRet_X15", "12.00"}, {"CFOP_X16", "5352"}, {"cMunFG_X17", "3509502"},
                       {"placa_X19", "ABC1234"}, {"UF_X20", "SP"}, {"RNTC_X21", "123"}, {"placa_X23", "DEF5678"},
                       {"UF_X24", "SP"}, {"RNTC_X25", "456"}}),
               registro("REBOQUE", {{"Placa_X23", "GHI9012"}, {"UF_X24", "MG"}})}),
       {"<transp><modFrete>1</modFrete><transporta><CPF>12345678909</CPF>",
        "<retTransp><vServ>100.00</vServ><vBCRet>100.00</vBCRet><pICMSRet>12.00</pICMSRet><vICMSRet>12.00</vICMSRet>"
        "<CFOP>5352</CFOP><cMunFG>3509502</cMunFG></retTransp><veicTransp><placa>ABC1234</placa><UF>SP</UF>"
        "<RNTC>123</RNTC></veicTransp><reboque><placa>DEF5678</placa><UF>SP</UF><RNTC>456</RNTC></reboque>"
        "<reboque><placa>GHI9012</placa><UF>MG</UF></reboque></transp>"}},
      {"a wagon", campos({{"modFrete_X02", "1"}, {"vagao_X25a", "VAG-001"}}),
       {"<transp><modFrete>1</modFrete><vagao>VAG-001</vagao></transp>"}},
      {"a ferry with a sealed volume",
       juntos({campos({{"modFrete_X02", "1"}, {"balsa_X25b", "BAL-001"}, {"qVol_X27", "1"}, {"esp_X28", "CAIXA"},
                       {"marca_X29", "BV"}, {"nVol_X30", "7"}, {"pesoL_X31", "1.500"}, {"pesoB_X32", "1.600"},
                       {"nLacre_X34", "L-1"}})}),
       {"<balsa>BAL-001</balsa><vol><qVol>1</qVol><esp>CAIXA</esp><marca>BV</marca><nVol>7</nVol>"
        "<pesoL>1.500</pesoL><pesoB>1.600</pesoB><lacres><nLacre>L-1</nLacre></lacres></vol></transp>"}},
      {"an invoice alone", campos({{"nFat_Y03", "123"}, {"vOrig_Y04", "10.00"}, {"vLiq_Y06", "10.00"}}),
       {"</transp><cobr><fat><nFat>123</nFat><vOrig>10.00</vOrig><vLiq>10.00</vLiq></fat></cobr><pag>"}},
      {"payment by card, in cash with change",
       juntos({campos({{"indPag_YA01b", "0"}, {"tPag_YA02", "03"}, {"vPag_YA03", "8.00"}, {"tpIntegra_YA04a", "1"},
                       {"CNPJ_YA05", "11222333000181"}, {"tBand_YA06", "01"}, {"cAut_YA07", "AUT123"},
                       {"vTroco_YA09", "3.00"}}),
               registro("YA", {{"tPag_YA02", "01"}, {"vPag_YA03", "5.00"}, {"tpIntegra_YA04a", "2"}})}),
       {"<pag><detPag><indPag>0</indPag><tPag>03</tPag><vPag>8.00</vPag><card><tpIntegra>1</tpIntegra>"
        "<CNPJ>11222333000181</CNPJ><tBand>01</tBand><cAut>AUT123</cAut></card></detPag><detPag><tPag>01</tPag>"
        "<vPag>5.00</vPag></detPag><vTroco>3.00</vTroco></pag>"}},
      {"additional information with observations and processes, export and purchase",
       juntos({campos({{"infAdFisco_Z02", "Regime especial 123"}, {"infCpl_Z03", "Obrigado"}, {"xCampo_Z05", "Obra"},
                       {"xTexto_Z06", "Bloco B"}, {"nProc_Z11", "0001234-56.2024"}, {"indProc_Z12", "0"},
                       {"tpAto_Z13", "08"}, {"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "Porto de Santos"},
                       {"xLocDespacho_ZA04", "Recinto Alfandegado"}, {"xNEmp_ZB02", "NE123"}, {"xPed_ZB03", "PED-9"},
                       {"xCont_ZB04", "CT-1"}}),
               registro("OBSFISCO", {{"xCampo_Z08", "Protocolo"}, {"xTexto_Z09", "ICMS 21/2024"}})}),
       {"</pag><infAdic><infAdFisco>Regime especial 123</infAdFisco><infCpl>Obrigado</infCpl><obsCont xCampo=\"Obra\">"
        "<xTexto>Bloco B</xTexto></obsCont><obsFisco xCampo=\"Protocolo\"><xTexto>ICMS 21/2024</xTexto></obsFisco>"
        "<procRef><nProc>0001234-56.2024</nProc><indProc>0</indProc><tpAto>08</tpAto></procRef></infAdic>"
        "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>Porto de Santos</xLocExporta><xLocDespacho>Recinto "
        "Alfandegado</xLocDespacho></exporta><compra><xNEmp>NE123</xNEmp><xPed>PED-9</xPed><xCont>CT-1</xCont>"
        "</compra></infNFe>"}},
      {"sugar cane supplied by day, with deductions",
       juntos({campos({{"safra_ZC02", "2023/2024"}, {"ref_ZC03", "03/2024"}, {"qTotMes_ZC07", "22.5"},
                       {"qTotAnt_ZC08", "100"}, {"qTotGer_ZC09", "122.5"}, {"vFor_ZC13", "500.00"},
                       {"vTotDed_ZC14", "10.00"}, {"vLiqFor_ZC15", "490.00"}}),
               registro("FORDIA", {{"dia_ZC05", "1"}, {"qtde_ZC06", "10.5"}}),
               registro("FORDIA", {{"dia_ZC05", "2"}, {"qtde_ZC06", "12"}}),
               registro("DEDUC", {{"xDed_ZC11", "Taxa"}, {"vDed_ZC12", "10.00"}})}),
       {"<cana><safra>2023/2024</safra><ref>03/2024</ref><forDia dia=\"1\"><qtde>10.5</qtde></forDia>"
        "<forDia dia=\"2\"><qtde>12</qtde></forDia><qTotMes>22.5</qTotMes><qTotAnt>100</qTotAnt><qTotGer>122.5"
        "</qTotGer><deduc><xDed>Taxa</xDed><vDed>10.00</vDed></deduc><vFor>500.00</vFor><vTotDed>10.00</vTotDed>"
        "<vLiqFor>490.00</vLiqFor></cana></infNFe>"}},
      {"the technical responsible with the CSRT",
       campos({{"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "Equipe Lumenar"},
               {"email_ZD05", "suporte@lumenar.example"}, {"fone_ZD06", "1932345678"}, {"idCSRT_ZD08", "01"},
               {"hashCSRT_ZD09", "MDEyMzQ1Njc4OTAxMjM0NTY3ODk="}}),
       {"</pag><infRespTec><CNPJ>11222333000181</CNPJ><xContato>Equipe Lumenar</xContato><email>suporte@lumenar.example"
        "</email><fone>1932345678</fone><idCSRT>01</idCSRT><hashCSRT>MDEyMzQ1Njc4OTAxMjM0NTY3ODk=</hashCSRT>"
        "</infRespTec></infNFe>"}},
  };
  return casos;
}

// Runs a table of rows through one component and checks each result twice: by the expected
// fragments, which show that the values reached the right place, and by the schema, which catches
// what the fragments leave out. The caller prepares the data root first, because the component is
// created here.
void confere(const std::vector<Caso>& casos) {
  // One component serves the whole table, so the rows also depend on a saved note leaving nothing
  // behind for the next one. A value left over from the row before would show up as a schema error
  // or a broken fragment.
  TqelNFeDataSets ds;
  // The layout is chosen once, before the first row, and stays in force for the rest.
  test::useLayout400(ds);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    // The XML is used only within this pass, before the next row is saved through the same
    // component.
    const std::string& xml = test::saveNFe400(ds, c.type);
    // Expectations do not stop the loop, so a single run reports the failures of all rows. The
    // missing fragment is printed with the whole XML for comparison.
    for (const std::string& parte : c.has) EXPECT_NE(xml.find(parte), std::string::npos) << parte << "\n" << xml;
    // An empty result means no schema errors. This check also runs when a fragment was missing, as
    // the schema message often explains why.
    EXPECT_EQ(test::validarInfNFe(xml), "") << xml;
  }
}

// Covers normal-regime CSTs and Simples CSOSNs in one table, so both ways of choosing an ICMS
// group pass through the same component one after the other.
TEST(Layout400Groups, EveryICMSGroupWithFCP) {
  test::useFreshDataRoot();
  confere(icmsCasos());
}

// The service row is the last of its table, after rows that leave ICMS in place.
TEST(Layout400Groups, IPIPISCOFINSTheDestinationStatesICMSImportAndService) {
  test::useFreshDataRoot();
  confere(tributosCasos());
}

// The rows here change the same single item, one specific product group at a time, because the
// base note is typed anew for each row.
TEST(Layout400Groups, TheProductsOwnGroups) {
  test::useFreshDataRoot();
  confere(produtoCasos());
}

// Rows that swap one kind of document for another sit next to rows that leave the base parties
// alone, so a cleared CNPJ or CPF must be back in the following note.
TEST(Layout400Groups, ReferencesPartiesAndPlaces) {
  test::useFreshDataRoot();
  confere(documentoCasos());
}

// The parts here mostly belong to the note as a whole, so their records are opened with the item
// already typed.
TEST(Layout400Groups, TransportBillingPaymentAndAdditionalInformation) {
  test::useFreshDataRoot();
  confere(fechamentoCasos());
}

}  // namespace
}  // namespace lumenar::nfe
