/*
 * Builds a fixed sale invoice in the component's data sets and pins the rule clock to a moment
 * that fits its dates. usarTabela gives the component its schema version and dictionary;
 * digitarNFeValida then types document, parties, reference, totals and items, calling digitarItem
 * for the lines. The rule table decides what varies: field names, dates and the vTotTrib fields.
 * Typed dates and clock moment are separate literals, so they have to change together.
 */
#include "tests/nfe_model/rules/valid_nfe.h"

#include "nfe_model/rules/rule_clock.h"

namespace lumenar::nfe::test {
namespace {

using namespace std::chrono;

// Of the three fixture tables vm50a alone uses layout 3.10; vm40 and vm50 share the 2.00 fields
// and dates.
bool layout310(TVersaoManual tabela) { return tabela == TVersaoManual::vm50a; }

}  // namespace

// The quantity is fixed at 1.0000, so valor serves as unit price, line total and ICMS base at
// once. The caller must pass icms as 12% of valor, for example 12.00 for 100.00, because nothing
// is calculated here.
void digitarItem(TqelNFeDataSets& ds, TVersaoManual tabela, const char* numero, const char* codigo,
                 const char* valor, const char* icms, const char* tributos) {
  ds.IncluirItem();
  set(ds, {{"nItem_H02", numero},
           {"cProd_I02", codigo},
           {"cEAN_I03", ""},
           {"xProd_I04", "Tinta acrílica 18 L"},
           {"NCM_I05", "32091010"},
           {"CFOP_I08", "6102"},
           {"uCom_I09", "UN"},
           {"qCom_I10", "1.0000"},
           {"vUnCom_I10a", valor},
           {"vProd_I11", valor},
           {"cEANTrib_I12", ""},
           {"uTrib_I13", "UN"},
           {"qTrib_I14", "1.0000"},
           {"vUnTrib_I14a", valor},
           {"indTot_I17b", "1"},
           {"orig_N11", "0"},
           {"CST_N12", "00"},
           {"modBC_N13", "3"},
           {"vBC_N15", valor},
           {"pICMS_N16", "12.00"},
           {"vICMS_N17", icms},
           {"CST_Q06", "07"},
           {"CST_S06", "07"}});
  // vm40 gets no vTotTrib at item level, matching the total that digitarNFeValida leaves out for
  // the same table.
  if (tabela != TVersaoManual::vm40) set(ds, {{"vTotTrib_M02", tributos}});
}

TVersaoEsquema versaoDaTabela(TVersaoManual tabela) {
  switch (tabela) {
    case TVersaoManual::vm40:
      return TVersaoEsquema::pl_006j;
    case TVersaoManual::vm50:
      return TVersaoEsquema::pl_006s;
    // A table other than vm40 and vm50 lands here, not just vm50a.
    default:
      return TVersaoEsquema::pl_008i2;
  }
}

system_clock::time_point momentoDaTabela(TVersaoManual tabela) {
  const sys_days dia = layout310(tabela) ? sys_days{2016y / March / 15} : sys_days{2013y / June / 14};
  // The sum is in UTC: 13:30 is 10:30 at -03:00, the very time typed in dhEmi_B09 for layout 3.10.
  return dia + (layout310(tabela) ? hours{13} + minutes{30} : hours{15});
}

// The moment is captured by value, so the clock stands still and does not depend on the
// constructor's argument staying alive.
RelogioFixo::RelogioFixo(system_clock::time_point momento) {
  DefinirRelogioRegras([momento] { return momento; });
}

// Passes an empty clock instead of putting back an earlier one, so with two nested objects the end
// of the inner one also drops the outer one's moment.
RelogioFixo::~RelogioFixo() { DefinirRelogioRegras({}); }

void usarTabela(TqelNFeDataSets& ds, TVersaoManual tabela) {
  const char* pasta = tabela == TVersaoManual::vm40 ? "vm40" : tabela == TVersaoManual::vm50 ? "vm50" : "vm50a";
  ds.SetVersaoEsquema(versaoDaTabela(tabela));
  ds.SetXMLDicionario(std::string(NFE_TEMPLATES) + "/" + pasta + "/NFeDataSets.xml");
}

void digitarNFeValida(TqelNFeDataSets& ds, TVersaoManual tabela) {
  const bool v310 = layout310(tabela);
  ds.Incluir();
  set(ds, {{"cUF_B02", "35"},       {"cNF_B03", "4815"},      {"natOp_B04", "Venda de mercadoria"},
           {"indPag_B05", "1"},     {"mod_B06", "55"},        {"serie_B07", "1"},
           {"nNF_B08", "123"},      {"tpNF_B11", "1"},        {"cMunFG_B12", "3556206"},
           {"tpImp_B21", "1"},      {"tpEmis_B22", "1"},      {"tpAmb_B24", "2"},
           {"finNFe_B25", "1"},     {"procEmi_B26", "0"},     {"verProc_B27", "Lumenar 1.0"}});
  // Layout 3.10 takes date and time with an offset, while 2.00 takes plain dates under other field
  // names. idDest 2 agrees with the SP to MG sale and with CFOP 6102 on the items.
  if (v310) {
    set(ds, {{"versao_A02", "3.10"},
             {"dhEmi_B09", "2016-03-15T10:30:00-03:00"},
             {"dhSaiEnt_B10", "2016-03-15T14:00:00-03:00"},
             {"idDest_B11a", "2"},
             {"indFinal_B25a", "0"},
             {"indPres_B25b", "9"}});
  } else {
    set(ds, {{"versao_A02", "2.00"}, {"dEmi_B09", "2013-06-14"}, {"dSaiEnt_B10", "2013-06-14"}});
  }
  set(ds, {{"CNPJ_C02", "31572604000136"}, {"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"},
           {"xLgr_C06", "Rua Dom Pedro II"}, {"nro_C07", "345"}, {"xBairro_C09", "Centro"},
           {"cMun_C10", "3556206"}, {"xMun_C11", "Valinhos"}, {"UF_C12", "SP"}, {"CEP_C13", "13270050"},
           {"cPais_C14", "1058"}, {"xPais_C15", "Brasil"}, {"IE_C17", "708139245056"}, {"CRT_C21", "3"}});
  set(ds, {{"CNPJ_E02", "12345678000195"}, {"xNome_E04", "Construtora Horizonte Ltda"},
           {"xLgr_E06", "Rua Gonçalves Dias"}, {"nro_E07", "1200"}, {"xBairro_E09", "Funcionários"},
           {"cMun_E10", "3106200"}, {"xMun_E11", "Belo Horizonte"}, {"UF_E12", "MG"}, {"CEP_E13", "30140091"},
           {"cPais_E14", "1058"}, {"xPais_E15", "Brasil"}, {"IE_E17", "0623079040081"}});
  if (v310) set(ds, {{"indIEDest_E16a", "1"}});
  // The reference is a part of its own, typed between IncluirParte and SalvarParte. Its key
  // carries the issuer's CNPJ and the month before issue: 1602 for March 2016, 1305 for June 2013.
  ds.IncluirParte("NREF");
  set(ds, {{v310 ? "refNFe_BA02" : "refNFe_B13",
            v310 ? "35160231572604000136550010000000991000000997" : "35130531572604000136550010000000991000000992"}});
  ds.SalvarParte("NREF");
  set(ds, {{"vBC_W03", "300.00"}, {"vICMS_W04", "36.00"}, {"vBCST_W05", "0.00"}, {"vST_W06", "0.00"},
           {"vProd_W07", "300.00"}, {"vFrete_W08", "0.00"}, {"vSeg_W09", "0.00"}, {"vDesc_W10", "0.00"},
           {"vII_W11", "0.00"}, {"vIPI_W12", "0.00"}, {"vPIS_W13", "0.00"}, {"vCOFINS_W14", "0.00"},
           {"vOutro_W15", "0.00"}, {"vNF_W16", "300.00"}});
  if (v310) set(ds, {{"vICMSDeson_W04a", "0.00"}});
  if (tabela != TVersaoManual::vm40) set(ds, {{"vTotTrib_W16a", "30.00"}});
  set(ds, {{"modFrete_X02", "0"}, {"CNPJ_X04", "99888777000100"}, {"xNome_X06", "Transportes Rápido Ltda"},
           {"IE_X07", "111222333444"}, {"xMun_X09", "Sumaré"}, {"UF_X10", "SP"}});
  // The items must match the totals typed above: 100.00 + 200.00 = 300.00, ICMS 12.00 + 24.00 =
  // 36.00, and vTotTrib 10.00 + 20.00 = 30.00. Changing one item means changing those too.
  digitarItem(ds, tabela, "1", "TIN-01", "100.00", "12.00", "10.00");
  digitarItem(ds, tabela, "2", "TIN-02", "200.00", "24.00", "20.00");
}

}  // namespace lumenar::nfe::test
