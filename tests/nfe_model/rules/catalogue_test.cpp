// The rule catalogue against real NF-e: each registered entry breaks on the
// fields its case gives and passes on those that just keep within it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/rules/catalogue.h"
#include "nfe_model/rules/controller.h"
#include "nfe_model/rules/rule_clock.h"
#include "nfe_model/rules/rule_registry.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/nfe_model/rules/valid_nfe.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;
using Digitar = std::function<void(TqelNFeDataSets&, TVersaoManual)>;
using Depois = std::function<void(TqelXMLDataSetNFe&)>;

// What makes the valid NF-e break a rule, and what just keeps it within.
struct Caso {
  std::vector<test::Valor> quebra;
  std::vector<test::Valor> passa;
  Digitar antesQuebra = {};
  Digitar antesPassa = {};
  Depois depoisQuebra = {};
  // Changes the rules see on the passing document after it was written (an
  // earlier item, which the component no longer types).
  Depois depoisPassa = {};
  // A rule no NF-e of its table can break: its passing document is checked only.
  bool nuncaRecusa = false;
};

// Fields of layout 2.00 or 3.10 by table.
const char* n(TVersaoManual t, const char* v200, const char* v310) { return t == vm50a ? v310 : v200; }

void referencia(TqelNFeDataSets& ds, TVersaoManual t, std::vector<test::Valor> campos) {
  ds.IncluirParte("NREF");
  for (const auto& [campo, valor] : campos) ds.Campo(campo).SetAsString(valor);
  ds.SalvarParte("NREF");
}
Digitar chaveReferida(const char* chave200, const char* chave310) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    referencia(ds, t, {{n(t, "refNFe_B13", "refNFe_BA02"), n(t, chave200, chave310)}});
  };
}
Digitar nfReferida(const char* cnpj) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    referencia(ds, t, {{n(t, "cUF_B15", "cUF_BA04"), "35"}, {n(t, "AAMM_B16", "AAMM_BA05"), "1302"},
                       {n(t, "CNPJ_B17", "CNPJ_BA06"), cnpj}, {n(t, "mod_B18", "mod_BA07"), "01"},
                       {n(t, "serie_B19", "serie_BA08"), "1"}, {n(t, "nNF_B20", "nNF_BA09"), "4567"}});
  };
}
Digitar produtor(const char* campo200, const char* campo310, const char* valor) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    referencia(ds, t, {{n(t, "cUF_B20b", "cUF_BA11"), "31"}, {n(t, "AAMM_B20c", "AAMM_BA12"), "1302"},
                       {n(t, campo200, campo310), valor}, {n(t, "IE_B20f", "IE_BA15"), "ISENTO"},
                       {n(t, "mod_B20g", "mod_BA16"), "04"}, {n(t, "serie_B20h", "serie_BA17"), "0"},
                       {n(t, "nNF_B20ha", "nNF_BA18"), "321"}});
  };
}
Digitar cteReferido(const char* chave) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) { referencia(ds, t, {{n(t, "refCTe_B20i", "refCTe_BA19"), chave}}); };
}
Digitar complementar(Digitar mais = {}) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    ds.Campo("finNFe_B25").SetAsString("2");
    if (mais) mais(ds, t);
  };
}
// Repeated records of a part under the open item (declarations, additions) or the NF-e (instalments).
Digitar declaracoes(int quantas, int adicoes) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    for (int i = 1; i <= quantas; ++i) {
      ds.IncluirParte("DI");
      test::set(ds, {{"nDI_I19", "1301234567"}, {"dDI_I20", "2013-06-01"}, {"xLocDesemb_I21", "Santos"},
                     {"UFDesemb_I22", "SP"}, {"dDesemb_I23", "2013-06-03"}, {"cExportador_I24", "EXP01"}});
      if (t == vm50a) test::set(ds, {{"tpViaTransp_I23a", "7"}, {"tpIntermedio_I23c", "1"}});
      for (int a = 1; a <= adicoes; ++a) {
        ds.IncluirParte("ADI");
        test::set(ds, {{"nAdicao_I26", "1"}, {"nSeqAdic_I27", std::to_string(a)}, {"cFabricante_I28", "FAB01"}});
        ds.SalvarParte("ADI");
      }
      ds.SalvarParte("DI");
    }
  };
}
Digitar duplicatas(int quantas) {
  return [=](TqelNFeDataSets& ds, TVersaoManual) {
    for (int i = 1; i <= quantas; ++i) {
      ds.IncluirCobranca();
      test::set(ds, {{"nDup_Y08", std::to_string(i)}, {"dVenc_Y09", "2013-07-14"}, {"vDup_Y10", "1.00"}});
    }
    ds.SalvarCobranca();
  };
}
// A field changed after the save (the writer recomputes the key's fields).
Depois trocar(const char* parte, const char* nome, std::function<std::string(std::string)> novo) {
  return [=](TqelXMLDataSetNFe& x) {
    TXmlDataSetNFe& p = x.GetParte(parte);
    p.First();
    p.Edit();
    p.FieldByName(nome).SetAsString(novo(p.FieldByName(nome).AsString()));
    p.Post();
  };
}
Depois esvaziar(const char* parte) {
  return [=](TqelXMLDataSetNFe& x) { x.GetParte(parte).EmptyDataSet(); };
}
Digitar contingencia(const char* v200, const char* v310) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    ds.Campo("dhCont_B28").SetAsString(n(t, v200, v310));
    ds.Campo("xJust_B29").SetAsString("Falha de comunicação com a SEFAZ");
  };
}
// A value the component refuses to type (a required field left empty), left
// in the open record the rule reads.
Depois deixarAberto(const char* parte, const char* nome, const char* valor) {
  return [=](TqelXMLDataSetNFe& x) {
    TXmlDataSetNFe& p = x.GetParte(parte);
    p.First();
    p.Edit();
    p.FieldByName(nome).SetAsString(valor);
  };
}
std::string outroDigito(std::string texto) {
  texto.back() = texto.back() == '1' ? '2' : '1';
  return texto;
}

const std::map<std::string, Caso, std::less<>>& casos() {
  static const std::map<std::string, Caso, std::less<>> tabela = {
      {"TqelNFeGA03", {.quebra = {}, .passa = {}, .depoisQuebra = trocar("B", "cDV_B23", outroDigito)}},
      {"TqelNFeGB07", {{{"serie_B07", "890"}}, {{"serie_B07", "889"}}}},
      {"TqelNFeGB09", {{{"dEmi_B09", "2013-05-14"}}, {{"dEmi_B09", "2013-05-15"}}}},
      {"TqelNFeGB10_2", {{{"dSaiEnt_B10", "2013-06-13"}}, {{"dSaiEnt_B10", "2013-06-14"}}}},
      {"TqelNFeGB10_3", {{{"dhSaiEnt_B10", "2016-03-14T23:00:00-03:00"}}, {{"dhSaiEnt_B10", "2016-03-15T08:00:00-03:00"}}}},
      {"TqelNFeGB12", {{{"cMunFG_B12", "3556207"}}, {}}},
      {"TqelNFeGB12_1", {{{"cMunFG_B12", "3106200"}}, {{"cMunFG_B12", "3550308"}}}},
      {"TqelNFeGB13",
       {.quebra = {}, .passa = {}, .antesQuebra = chaveReferida("35130531572604000136550010000000991000000993",
                                     "35160231572604000136550010000000991000000993"),
        .antesPassa = chaveReferida("35130531572604000136550010000000991000000992",
                                    "35160231572604000136550010000000991000000997")}},
      {"TqelNFeGB17", {.quebra = {}, .passa = {}, .antesQuebra = nfReferida("31572604000137"), .antesPassa = nfReferida("31572604000136")}},
      {"TqelNFeGB20d",
       {.quebra = {}, .passa = {}, .antesQuebra = produtor("CNPJ_B20d", "CNPJ_BA13", "12345678000196"),
        .antesPassa = produtor("CNPJ_B20d", "CNPJ_BA13", "12345678000195")}},
      {"TqelNFeGB20e",
       {.quebra = {}, .passa = {}, .antesQuebra = produtor("CPF_B20e", "CPF_BA14", "12345678900"),
        .antesPassa = produtor("CPF_B20e", "CPF_BA14", "12345678909")}},
      {"TqelNFeGB20i",
       {.quebra = {}, .passa = {}, .antesQuebra = cteReferido("35130599888777000100570010000012341000012340"),
        .antesPassa = cteReferido("35130599888777000100570010000012341000012347")}},
      {"TqelNFeGB22", {{{"dhCont_B28", "2013-06-14T09:00:00"}, {"xJust_B29", "Falha de comunicação com a SEFAZ"}}, {}}},
      {"TqelNFeGB22_1", {.quebra = {}, .passa = {{"tpEmis_B22", "1"}}, .depoisQuebra = trocar("B", "tpEmis_B22", [](std::string) { return "9"; })}},
      {"TqelNFeGB23", {.quebra = {}, .passa = {}, .depoisQuebra = trocar("A", "ID_A03", outroDigito)}},
      {"TqelNFeGB25",
       {.quebra = {}, .passa = {}, .antesQuebra = complementar(), .antesPassa = complementar(), .depoisQuebra = esvaziar("NREF")}},
      {"TqelNFeGB28",
       {.quebra = {}, .passa = {}, .antesQuebra = contingencia("2013-06-15T09:00:00", "2016-03-15T10:30:06-03:00"),
        .antesPassa = contingencia("2013-06-14T09:00:00", "2016-03-15T10:30:05-03:00")}},
      {"TqelNFeGU01", {{{"vBC_U02", "10.00"}, {"vISSQN_U04", "0.50"}}, {}}},
      {"TqelNFeGU05", {{{"vBC_U02", "10.00"}, {"cMunFG_U05", "3556207"}}, {}}},
      {"TqelNFeGW04a", {{{"vICMSDeson_W04a", "0.51"}}, {{"vICMSDeson_W04a", "0.50"}}}},
      {"TqelNFeGW16_NT003_2012", {{{"vNF_W16", "300.51"}}, {{"vNF_W16", "300.50"}}}},
      {"TqelNFeGW16_NT005_2013", {{{"vNF_W16", "301.01"}}, {{"vNF_W16", "301.00"}}}},
      {"TqelNFeGW16b_NT003_2013", {{{"vTotTrib_W16a", "31.01"}}, {{"vTotTrib_W16a", "31.00"}}}},
      {"TqelNFeGW16a", {{{"vTotTrib_W16a", "31.01"}}, {{"vTotTrib_W16a", "31.00"}}}},
      {"TqelNFeGW22b", {{{"vDeducao_U07", "1.00"}, {"vDeducao_W22b", "2.01"}}, {}}},
      {"TqelNFeGW22c", {{{"vOutro_U08", "1.00"}, {"vOutro_W22c", "2.01"}}, {}}},
      {"TqelNFeGW22d", {{{"vDescIncond_U09", "1.00"}, {"vDescIncond_W22d", "2.01"}}, {}}},
      {"TqelNFeGW22e", {{{"vDescCond_U10", "1.00"}, {"vDescCond_W22e", "2.01"}}, {}}},
      {"TqelNFeGW22f", {{{"vISSRet_U11", "1.00"}, {"vISSRet_W22f", "2.01"}}, {}}},
      {"TqelNFeW04c_10_NT003_2015", {{{"vFCPUFDest_NA13", "1.00"}, {"vFCPUFDest_W04c", "2.01"}}, {}}},
      {"TqelNFeW04e_10_NT003_2015", {{{"vICMSUFDest_NA15", "1.00"}, {"vICMSUFDest_W04e", "2.01"}}, {}}},
      {"TqelNFeW04g_10_NT003_2015", {{{"vICMSUFRemet_NA17", "1.00"}, {"vICMSUFRemet_W04g", "2.01"}}, {}}},
      {"TqelNFeGB25_1", {.quebra = {}, .passa = {}, .antesQuebra = complementar(nfReferida("31572604000136")), .antesPassa = complementar()}},
      {"TqelNFeGB25_2", {.quebra = {}, .passa = {}, .antesQuebra = complementar(nfReferida("12345678000195")), .antesPassa = complementar()}},
      {"TqelNFeGB26", {{{"procEmi_B26", "1"}}, {{"procEmi_B26", "3"}}}},
      {"TqelNFeGC02", {{{"CNPJ_C02", "31572604000137"}}, {}}},
      {"TqelNFeGC02_a", {{{"CPF_C02a", "12345678909"}}, {}}},
      {"TqelNFeGC02_a1", {{{"CPF_C02a", "12345678900"}}, {}}},
      {"TqelNFeGC10", {{{"cMun_C10", "3556207"}}, {}}},
      {"TqelNFeGC10_1", {{{"cMun_C10", "3106200"}}, {}}},
      {"TqelNFeGC17", {.quebra = {}, .passa = {}, .depoisQuebra = deixarAberto("C", "IE_C17", "")}},
      {"TqelNFeGD01", {{{"xOrgao_D03", "Secretaria da Fazenda"}}, {}}},
      {"TqelNFeGE02", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGE02_1", {{{"CNPJ_E02", ""}}, {{"CNPJ_E02", ""}, {"CPF_E03", "12345678909"}}}},
      {"TqelNFeGE02_2", {{{"CNPJ_E02", "12345678000196"}}, {}}},
      {"TqelNFeGE03", {{{"CNPJ_E02", ""}, {"CPF_E03", "12345678900"}}, {{"CNPJ_E02", ""}, {"CPF_E03", "12345678909"}}}},
      {"TqelNFeGE10", {{{"cMun_E10", "3106201"}}, {}}},
      {"TqelNFeGE10_1", {{{"cMun_E10", "3556206"}}, {}}},
      {"TqelNFeGE10_2", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGE14", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGE14_1", {{{"cPais_E14", "0639"}}, {{"cPais_E14", ""}, {"xPais_E15", ""}}}},
      {"TqelNFeGE17", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGF02", {{{"CNPJ_F02", "12345678000196"}}, {}}},
      {"TqelNFeGF02_a", {{{"CPF_F02a", "12345678900"}}, {}}},
      {"TqelNFeGF07", {{{"UF_F09", "EX"}, {"cMun_F07", "3106200"}}, {}}},
      {"TqelNFeGF07_1", {{{"UF_F09", "MG"}, {"cMun_F07", "3106201"}}, {}}},
      {"TqelNFeGF07_2", {{{"UF_F09", "SP"}, {"cMun_F07", "3106200"}}, {}}},
      {"TqelNFeGG02", {{{"CNPJ_G02", "12345678000196"}}, {}}},
      {"TqelNFeGG02_a", {{{"CPF_G02a", "12345678900"}}, {}}},
      {"TqelNFeGG07", {{{"UF_G09", "EX"}, {"cMun_G07", "3106200"}}, {}}},
      {"TqelNFeGG07_1", {{{"UF_G09", "MG"}, {"cMun_G07", "3106201"}}, {}}},
      {"TqelNFeGG07_2", {{{"UF_G09", "SP"}, {"cMun_G07", "3106200"}}, {}}},
      {"TqelNFeGI08", {{{"CFOP_I08", "2102"}}, {}}},
      {"TqelNFeGI08_1", {{{"tpNF_B11", "0"}}, {}}},
      {"TqelNFeGI08_2", {{{"CFOP_I08", "7101"}}, {}}},
      {"TqelNFeGI08_3", {{{"CFOP_I08", "5102"}}, {}}},
      {"TqelNFeGI08_4", {{{"CFOP_I08", "1102"}}, {}}},
      {"TqelNFeGI08_5", {{{"UF_E12", "SP"}, {"cMun_E10", "3550308"}}, {}}},
      {"TqelNFeGI08_7", {{{"CFOP_I08", "3102"}}, {}}},
      {"TqelNFeGI08_8", {{{"CFOP_I08", "7101"}}, {}}},
      {"TqelNFeGN12", {{{"CFOP_I08", "7101"}}, {}}},
      {"TqelNFeGI01", {.quebra = {}, .passa = {}, .antesQuebra = declaracoes(101, 1), .antesPassa = declaracoes(100, 1)}},
      {"TqelNFeGI18", {.quebra = {}, .passa = {}, .antesQuebra = declaracoes(1, 101), .antesPassa = declaracoes(1, 100)}},
      {"TqelNFeGY01", {.quebra = {}, .passa = {}, .antesQuebra = duplicatas(121), .antesPassa = duplicatas(120)}},
      {"TqelNFeGX04", {{{"CNPJ_X04", "99888777000101"}}, {}}},
      {"TqelNFeGX05", {{{"CNPJ_X04", ""}, {"CPF_X05", "12345678900"}}, {{"CNPJ_X04", ""}, {"CPF_X05", "12345678909"}}}},
      {"TqelNFeGX07", {{{"UF_X10", ""}}, {}}},
      {"TqelNFeGX17", {{{"cMunFG_X17", "3556207"}, {"vServ_X12", "10.00"}}, {}}},
  };
  return tabela;
}

// One import declaration of layout 3.10 with one addition.
Digitar declaracao310(std::vector<test::Valor> campos, std::vector<test::Valor> adicao = {}) {
  return [=](TqelNFeDataSets& ds, TVersaoManual) {
    ds.IncluirParte("DI");
    test::set(ds, {{"nDI_I19", "1601234567"}, {"dDI_I20", "2016-03-01"}, {"xLocDesemb_I21", "Santos"},
                   {"UFDesemb_I22", "SP"}, {"dDesemb_I23", "2016-03-03"}, {"tpViaTransp_I23a", "7"},
                   {"tpIntermedio_I23c", "1"}, {"cExportador_I24", "EXP01"}});
    test::set(ds, std::span<const test::Valor>(campos));
    ds.IncluirParte("ADI");
    test::set(ds, {{"nAdicao_I26", "1"}, {"nSeqAdic_I27", "1"}, {"cFabricante_I28", "FAB01"}});
    test::set(ds, std::span<const test::Valor>(adicao));
    ds.SalvarParte("ADI");
    ds.SalvarParte("DI");
  };
}
// The export detail the open item was given, with an indirect export when a key is given.
Digitar exportacao(const char* drawback, const char* chave = nullptr) {
  return [=](TqelNFeDataSets& ds, TVersaoManual) {
    if (drawback) test::set(ds, {{"nDraw_I51", drawback}});
    if (chave) test::set(ds, {{"nRE_I53", "160012345678"}, {"chNFe_I54", chave}, {"qExport_I55", "1.0000"}});
  };
}
// Fuel of the open item, in the table's field names.
Digitar combustivel(const char* anp, std::vector<test::Valor> mais = {}) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    test::set(ds, {{n(t, "cProdANP_L102", "cProdANP_LA02"), anp}, {n(t, "UFCons_L120", "UFCons_LA06"), "MG"}});
    test::set(ds, std::span<const test::Valor>(mais));
  };
}
Digitar juntos(Digitar a, Digitar b) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    a(ds, t);
    b(ds, t);
  };
}
Digitar nfModelo1(const char* uf, const char* numero) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    referencia(ds, t, {{"cUF_B15", uf}, {"AAMM_B16", "1302"}, {"CNPJ_B17", "31572604000136"}, {"mod_B18", "01"},
                       {"serie_B19", "1"}, {"nNF_B20", numero}});
  };
}
Digitar cupom() {
  return [](TqelNFeDataSets& ds, TVersaoManual t) {
    referencia(ds, t, {{"mod_B20k", "2D"}, {"nECF_B20l", "001"}, {"nCOO_B20m", "000123"}});
  };
}
// The own key of the NF-e, as the writer put it in the Id, as its reference.
Depois referirPropria() {
  return [](TqelXMLDataSetNFe& x) {
    TXmlDataSetNFe& a = x.GetParte("A");
    a.First();
    const std::string chave = a.FieldByName("Id_A03").AsString().substr(3);
    trocar("NREF", "refNFe_BA02", [chave](std::string) { return chave; })(x);
  };
}
// The emission (and exit) of the table's layout.
Digitar emissao(const char* dia200, const char* momento310, const char* saida310) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    if (t == vm50a) {
      test::set(ds, {{"dhEmi_B09", momento310}, {"dhSaiEnt_B10", saida310}});
    } else {
      test::set(ds, {{"dEmi_B09", dia200}, {"dSaiEnt_B10", dia200}});
    }
  };
}
Depois juntosDepois(Depois a, Depois b) {
  return [=](TqelXMLDataSetNFe& x) {
    a(x);
    b(x);
  };
}
// A change on the first item.
Depois noPrimeiroItem(Depois mudar) {
  return [=](TqelXMLDataSetNFe& x) {
    x.GetParte("H").First();
    mudar(x);
  };
}
// The year of the key in the Id.
Depois anoDaChave(const char* ano) {
  return trocar("A", "Id_A03", [ano](std::string id) { return id.replace(5, 2, ano); });
}
// An interstate sale to a final consumer who pays no ICMS, on or after the
// partition's day, and the group for the destination state of the open item.
// The day before the partition applies, when asked.
std::vector<test::Valor> naoContribuinte(std::vector<test::Valor> mais, bool vespera = false) {
  std::vector<test::Valor> campos = {{"dhEmi_B09", vespera ? "2016-06-30T10:00:00-03:00" : "2016-07-01T10:00:00-03:00"},
                                     {"dhSaiEnt_B10", vespera ? "2016-06-30T14:00:00-03:00" : "2016-07-01T14:00:00-03:00"},
                                     {"indFinal_B25a", "1"},
                                     {"indIEDest_E16a", "9"},
                                     {"IE_E17", ""}};
  campos.insert(campos.end(), mais.begin(), mais.end());
  return campos;
}
std::vector<test::Valor> partilha(std::vector<test::Valor> mais) {
  std::vector<test::Valor> campos = {{"vBCUFDest_NA03", "200.00"},    {"pFCPUFDest_NA05", "0.00"},
                                     {"pICMSUFDest_NA07", "18.00"},   {"pICMSInter_NA09", "12.00"},
                                     {"pICMSInterPart_NA11", "40.00"}, {"vFCPUFDest_NA13", "0.00"},
                                     {"vICMSUFDest_NA15", "4.80"},    {"vICMSUFRemet_NA17", "7.20"}};
  for (const auto& m : mais) {
    bool trocado = false;
    for (auto& c : campos) {
      if (c.first == m.first) c.second = m.second, trocado = true;
    }
    if (!trocado) campos.push_back(m);
  }
  return campos;
}
std::vector<test::Valor> mais(std::vector<test::Valor> a, const std::vector<test::Valor>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const char* const kChave310 = "35160231572604000136550010000000991000000997";
const std::vector<test::Valor> kIsencao = {{"CST_N12", "40"}, {"motDesICMS_N28", "7"}};
// Layout 3.10 writes no ICMS value in an exempt item.
const std::vector<test::Valor> kSemIcms = {{"CST_N12", "40"}, {"modBC_N13", ""}, {"vBC_N15", ""}, {"pICMS_N16", ""},
                                           {"vICMS_N17", ""}, {"vICMSDeson_N27a", "0.00"}};
const std::vector<test::Valor> kIsencao310 = mais(kSemIcms, {{"motDesICMS_N28", "7"}});
// The free-zone exemption of the open item in the table's layout.
Digitar isencao() {
  return [](TqelNFeDataSets& ds, TVersaoManual t) {
    test::set(ds, std::span<const test::Valor>(t == vm50a ? kIsencao310 : kIsencao));
  };
}
const std::vector<test::Valor> kExterior = {{"idDest_B11a", "3"}};
const std::vector<test::Valor> kEstrangeiro = {{"CNPJ_E02", ""}, {"idEstrangeiro_E03a", "UY2145367"}};
const std::vector<test::Valor> kDiferido = {{"CST_N12", "51"}, {"vBC_N15", "1000.00"}, {"pICMS_N16", "18.00"},
                                            {"vICMSOp_N16a", "180.00"}, {"pDif_N16b", "50.00"},
                                            {"vICMSDif_N16c", "90.00"}, {"vICMS_N17", "90.00"}};
const std::vector<test::Valor> kEncerrante = {{"nBico_LA12", "1"}, {"nTanque_LA14", "1"},
                                              {"vEncIni_LA15", "100.000"}, {"vEncFin_LA16", "200.000"}};
const std::vector<test::Valor> kComSt = {{"dhEmi_B09", "2016-04-01T10:00:00-03:00"},
                                         {"dhSaiEnt_B10", "2016-04-01T14:00:00-03:00"},
                                         {"CST_N12", "10"}, {"modBCST_N18", "4"}, {"vBCST_N21", "100.00"},
                                         {"pICMSST_N22", "10.00"}, {"vICMSST_N23", "10.00"}};

// The rules of the technical notes of 2012 and 2013 and of layout 3.10.
const std::map<std::string, Caso, std::less<>>& casosNotasE310() {
  static const std::map<std::string, Caso, std::less<>> tabela = {
      {"TqelNFeGN28", {mais(kIsencao, {}), mais(kIsencao, {{"ISUF_E18", "123456789"}})}},
      {"TqelNFeGN28_1", {mais(kIsencao, {{"ISUF_E18", "123456789"}}), mais(kIsencao, {{"ISUF_E18", "123456789"}, {"CFOP_I08", "6110"}})}},
      {"TqelNFeGN28_NT003_2012",
       {.quebra = {}, .passa = {{"CFOP_I08", "2203"}}, .antesQuebra = isencao(), .antesPassa = isencao()}},
      {"TqelNFeGN28_1_NT003_2012",
       {.quebra = {}, .passa = {{"CFOP_I08", "5910"}}, .antesQuebra = isencao(), .antesPassa = isencao()}},
      {"TqelNFeGN28_2", {.quebra = {}, .passa = kIsencao, .nuncaRecusa = true}},
      {"TqelNFeGI03", {{{"cEAN_I03", "7891234567890"}}, {{"cEAN_I03", "7891234567895"}}}},
      {"TqelNFeGI12", {{{"cEANTrib_I12", "7891234567890"}}, {{"cEANTrib_I12", "7891234567895"}}}},
      {"TqelNFeGI05_2", {{{"NCM_I05", "00"}}, {}}},
      {"TqelNFeGI05_3", {{{"NCM_I05", "00"}}, {{"NCM_I05", "00"}, {"finNFe_B25", "3"}}}},
      {"TqelNFeGN17", {{{"vICMS_N17", "25.01"}}, {{"vICMS_N17", "25.00"}}}},
      {"TqelNFeGB10a", {{{"hSaiEnt_B10a", "14:00:00"}, {"dSaiEnt_B10", ""}}, {{"hSaiEnt_B10a", "14:00:00"}}}},
      // 31 and 30 whole days before the table's moment.
      {"TqelNFeGB09_1_NT003_2012",
       {.quebra = {}, .passa = {},
        .antesQuebra = emissao("2013-05-14", "2016-02-13T10:30:00-03:00", "2016-03-15T14:00:00-03:00"),
        .antesPassa = emissao("2013-05-15", "2016-02-14T10:30:00-03:00", "2016-03-15T14:00:00-03:00")}},
      {"TqelNFeJ02_c_NT003_2012", {.quebra = {}, .passa = {}, .depoisQuebra = anoDaChave("05")}},
      {"TqelNFeGL101_NT003_2012",
       {.quebra = {{"CFOP_I08", "6651"}}, .passa = {{"CFOP_I08", "6651"}}, .antesPassa = combustivel("320102001")}},
      {"TqelNFeGN16_NT005_2012", {{{"orig_N11", "1"}}, {{"orig_N11", "1"}, {"pICMS_N16", "4.00"}, {"vICMS_N17", "8.00"}}}},
      {"TqelNFeGN16_NT006_2013", {{{"orig_N11", "1"}}, {{"orig_N11", "1"}, {"pICMS_N16", "4.00"}, {"vICMS_N17", "8.00"}}}},
      {"TqelNFeGN16_04", {{{"orig_N11", "1"}}, {{"orig_N11", "1"}, {"pICMS_N16", "4.00"}, {"vICMS_N17", "8.00"}}}},
      {"TqelNFeGB13a_NT003_2013",
       {.quebra = {}, .passa = {}, .antesQuebra = chaveReferida("35130531572604000136650010000000991000000992", "")}},
      {"TqelNFeGB13b_NT003_2013",
       {.quebra = {}, .passa = {}, .antesQuebra = chaveReferida("35130531572604000136550010000000991000000992", ""),
        .antesPassa = chaveReferida("35130531572604000136550010000000981000000985", "")}},
      {"TqelNFeGB20_NT003_2013",
       {.quebra = {}, .passa = {}, .antesQuebra = juntos(nfModelo1("35", "12"), nfModelo1("35", "12")),
        .antesPassa = juntos(nfModelo1("35", "12"), nfModelo1("35", "123"))}},
      {"TqelNFeGB20ha_NT003_2013",
       {.quebra = {}, .passa = {},
        .antesQuebra = juntos(produtor("CPF_B20e", "", "12345678909"), produtor("CPF_B20e", "", "12345678909")),
        .antesPassa = produtor("CPF_B20e", "", "12345678909")}},
      {"TqelNFeGB20ia_NT003_2013",
       {.quebra = {}, .passa = {}, .antesQuebra = cteReferido("35130599888777000100550010000012341000012347"),
        .antesPassa = cteReferido("35130599888777000100570010000012341000012347")}},
      {"TqelNFeGB20m_NT003_2013", {.quebra = {}, .passa = {}, .antesQuebra = juntos(cupom(), cupom()), .antesPassa = cupom()}},
      {"TqelNFeGB25_3_NT003_2013",
       {.quebra = {}, .passa = {}, .antesQuebra = complementar(nfModelo1("33", "12")), .antesPassa = complementar()}},
      // Layout 3.10, the NF-e as a whole.
      {"TqelNFeGB06", {.quebra = {}, .passa = {}, .depoisQuebra = deixarAberto("B", "mod_B06", "01")}},
      {"TqelNFeGB06_1", {{{"mod_B06", "65"}}, {}}},
      {"TqelNFeGB26_1", {{{"procEmi_B26", "1"}, {"tpEmis_B22", "2"}}, {}}},
      {"TqelNFeGD01_2", {{{"procEmi_B26", "2"}}, {{"procEmi_B26", "3"}}}},
      {"TqelNFeGB21_2", {{{"tpImp_B21", "4"}}, {{"tpImp_B21", "2"}}}},
      {"TqelNFeGB22_3", {{{"tpEmis_B22", "6"}}, {}}},
      {"TqelNFeGB09_2", {{{"dhEmi_B09", "2016-03-15T10:30:06-03:00"}}, {{"dhEmi_B09", "2016-03-15T10:30:05-03:00"}}}},
      {"TqelNFeB09_30_NT015_002",
       {{{"dhEmi_B09", "2006-09-13T10:00:00-03:00"}}, {{"dhEmi_B09", "2006-09-14T10:00:00-03:00"}}}},
      {"TqelNFeGB25b", {{{"indPres_B25b", "4"}}, {{"indPres_B25b", "1"}}}},
      {"TqelNFeGB25_3",
       {.quebra = {}, .passa = {}, .antesQuebra = complementar(), .antesPassa = complementar(), .depoisQuebra = esvaziar("NREF")}},
      {"TqelNFeGB25_4",
       {.quebra = {}, .passa = {}, .antesQuebra = complementar(chaveReferida("", kChave310)), .antesPassa = complementar()}},
      {"TqelNFeGB25_7", {.quebra = {{"finNFe_B25", "4"}}, .passa = {{"finNFe_B25", "4"}}, .depoisQuebra = esvaziar("NREF")}},
      {"TqelNFeBA02_40_NT015_002", {.quebra = {}, .passa = {}, .depoisQuebra = referirPropria()}},
      {"TqelNFeI08_190_NT015_002",
       {.quebra = {{"CFOP_I08", "7501"}}, .passa = {{"CFOP_I08", "7501"}}, .depoisQuebra = esvaziar("NREF")}},
      {"TqelNFeGC18_14", {mais(kExterior, {{"IEST_C18", "123456789"}}), {{"IEST_C18", "123456789"}}}},
      {"TqelNFeGC18_40", {{{"IEST_C18", "0623079040081"}}, {{"IEST_C18", "123456789"}}}},
      {"TqelNFeGE01", {.quebra = {}, .passa = {}, .depoisQuebra = esvaziar("E")}},
      {"TqelNFeGE05", {.quebra = {}, .passa = {}, .depoisQuebra = esvaziar("E")}},
      {"TqelNFeGE04", {.quebra = {}, .passa = {}, .depoisQuebra = trocar("E", "xNome_E04", [](std::string) { return ""; })}},
      {"TqelNFeGE03a", {kExterior, mais(kExterior, kEstrangeiro)}},
      {"TqelNFeGE03a_1", {kEstrangeiro, {}}},
      {"TqelNFeGE03a_2", {mais(kEstrangeiro, {{"idDest_B11a", "1"}, {"indFinal_B25a", "1"}}),
                          mais(kEstrangeiro, {{"idDest_B11a", "1"}, {"indFinal_B25a", "1"}, {"indPres_B25b", "1"}})}},
      {"TqelNFeGE03a_3", {mais(kEstrangeiro, {{"idDest_B11a", "1"}}),
                          mais(kEstrangeiro, {{"idDest_B11a", "1"}, {"indFinal_B25a", "1"}})}},
      {"TqelNFeGE12", {kExterior, {}}},
      {"TqelNFeGE12_1", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGE12_2", {{{"UF_E12", "sp"}, {"cMun_E10", "3550308"}}, {}}},
      {"TqelNFeGE12_3", {{{"idDest_B11a", "1"}}, {}}},
      {"TqelNFeGE10_2_NT005_2013", {kExterior, {}}},
      {"TqelNFeGE14_NT005_2013", {kExterior, {}}},
      {"TqelNFeGE14_1_NT005_2013", {{{"cPais_E14", "0639"}, {"xPais_E15", "Argentina"}}, {}}},
      {"TqelNFeGE16a", {kExterior, {}}},
      {"TqelNFeGE17_1", {{{"IE_E17", ""}}, {}}},
      {"TqelNFeGE17_2", {{{"indIEDest_E16a", "2"}}, {{"indIEDest_E16a", "2"}, {"IE_E17", ""}}}},
      {"TqelNFeGE17_3", {{{"UF_E12", "EX"}}, {}}},
      {"TqelNFeGU05_10", {{{"vBC_U02", "10.00"}, {"cMunFG_U05", "3556207"}}, {}}},
      {"TqelNFeU14_10_NT015_002", {{{"vBC_U02", "10.00"}, {"cMun_U14", "3556207"}}, {}}},
      {"TqelNFeG07_20_NT015_002", {{{"UF_G09", "MG"}, {"cMun_G07", "3106201"}}, {}}},
      {"TqelNFeGX04_1", {{{"CFOP_I08", "5656"}, {"CNPJ_X04", ""}}, {{"CFOP_I08", "5656"}}}},
      {"TqelNFeGZA01", {kExterior, mais(kExterior, {{"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "Santos"}})}},
      {"TqelNFeGZA01_1", {{{"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "Santos"}},
                          mais(kExterior, {{"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "Santos"}})}},
      {"TqelNFeGZB02", {mais(kSemIcms, {{"motDesICMS_N28", "8"}}),
                        mais(kSemIcms, {{"motDesICMS_N28", "8"}, {"xNEmp_ZB02", "2016NE000123"}})}},
      // Layout 3.10, the items.
      {"TqelNFeGI08_5_NT005_2013", {{{"CFOP_I08", "5102"}, {"UF_E12", "SP"}, {"cMun_E10", "3550308"}}, {{"CFOP_I08", "5102"}}}},
      {"TqelNFeGI08_8_NT005_2013",
       {{{"CFOP_I08", "7101"}}, {{"CFOP_I08", "7101"}, {"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "Santos"}}}},
      {"TqelNFeGI08_9", {{{"CFOP_I08", "3102"}}, {{"CFOP_I08", "7102"}}}},
      {"TqelNFeGI08_10", {{{"idDest_B11a", "1"}}, {}}},
      {"TqelNFeGI08_12", {.quebra = {{"finNFe_B25", "4"}}, .passa = {{"finNFe_B25", "4"}, {"CFOP_I08", "6202"}},
                          .depoisPassa = noPrimeiroItem(trocar("I", "CFOP_I08", [](std::string) { return "6202"; }))}},
      {"TqelNFeGI08_13", {{{"CFOP_I08", "1202"}}, {{"CFOP_I08", "1202"}, {"finNFe_B25", "2"}}}},
      {"TqelNFeGI08_120_NT005_2013", {{{"CFOP_I08", "3102"}}, {{"CFOP_I08", "3949"}}}},
      {"TqelNFeGI08_130_NT005_2013", {{{"CFOP_I08", "3102"}}, {{"CFOP_I08", "3202"}}}},
      {"TqelNFeGI05_10", {{{"NCM_I05", "3209101"}}, {{"NCM_I05", "00"}}}},
      {"TqelNFeGI17_10", {{{"vDesc_I17", "200.01"}}, {{"vDesc_I17", "200.00"}}}},
      {"TqelNFeGI23_b", {.quebra = {}, .passa = {}, .antesQuebra = declaracao310({{"tpViaTransp_I23a", "1"}}),
                         .antesPassa = declaracao310({{"tpViaTransp_I23a", "1"}, {"vAFRMM_I23b", "10.00"}})}},
      {"TqelNFeGI23_d", {.quebra = {}, .passa = {}, .antesQuebra = declaracao310({{"tpIntermedio_I23c", "2"}}),
                         .antesPassa = declaracao310({{"tpIntermedio_I23c", "2"}, {"CNPJ_I23d", "12345678000195"},
                                                      {"UFTerceiro_I23e", "MG"}})}},
      {"TqelNFeGI23d_1", {.quebra = {}, .passa = {},
                          .antesQuebra = declaracao310({{"tpIntermedio_I23c", "2"}, {"CNPJ_I23d", "12345678000196"}}),
                          .antesPassa = declaracao310({{"tpIntermedio_I23c", "2"}, {"CNPJ_I23d", "12345678000195"},
                                                       {"UFTerceiro_I23e", "MG"}})}},
      {"TqelNFeGI23_e", {.quebra = {}, .passa = {},
                         .antesQuebra = declaracao310({{"tpIntermedio_I23c", "3"}, {"CNPJ_I23d", "12345678000195"}}),
                         .antesPassa = declaracao310({{"tpIntermedio_I23c", "3"}, {"CNPJ_I23d", "12345678000195"},
                                                      {"UFTerceiro_I23e", "MG"}})}},
      {"TqelNFeGI23_10", {.quebra = {}, .passa = {}, .antesQuebra = declaracao310({{"dDesemb_I23", "2016-03-16"}}),
                          .antesPassa = declaracao310({{"dDesemb_I23", "2016-03-15"}})}},
      {"TqelNFeGI29_a", {.quebra = {{"CFOP_I08", "3127"}}, .passa = {{"CFOP_I08", "3127"}},
                         .antesQuebra = declaracao310({}),
                         .antesPassa = declaracao310({}, {{"nDraw_I29a", "20160000001"}})}},
      {"TqelNFeGI50", {.quebra = {}, .passa = {{"CFOP_I08", "7101"}}, .antesQuebra = exportacao("20160000001"),
                       .antesPassa = exportacao("20160000001")}},
      {"TqelNFeGI51", {.quebra = {{"CFOP_I08", "7127"}}, .passa = {{"CFOP_I08", "7127"}},
                       .antesPassa = exportacao("20160000001")}},
      {"TqelNFeGI54", {.quebra = {{"CFOP_I08", "7101"}}, .passa = {{"CFOP_I08", "7101"}},
                       .antesQuebra = exportacao(nullptr, "35160231572604000136550010000000991000000993"),
                       .antesPassa = exportacao(nullptr, kChave310)}},
      {"TqelNFeGI54_1", {.quebra = {{"CFOP_I08", "7101"}}, .passa = {{"CFOP_I08", "7101"}},
                         .antesQuebra = exportacao(nullptr, "35160231572604000136650010000000991000000997"),
                         .antesPassa = exportacao(nullptr, kChave310)}},
      {"TqelNFeGL102a", {.quebra = {}, .passa = {}, .antesQuebra = combustivel("320102001", {{"pMixGN_LA03", "10.00"}}),
                         .antesPassa = combustivel("210203001", {{"pMixGN_LA03", "10.00"}})}},
      {"TqelNFeGLA11_10", {.quebra = {}, .passa = {{"CFOP_I08", "5656"}}, .antesQuebra = combustivel("320102001", kEncerrante),
                           .antesPassa = combustivel("320102001", kEncerrante)}},
      {"TqelNFeGLA16_10", {.quebra = {{"CFOP_I08", "5656"}, {"vEncFin_LA16", "99.999"}},
                           .passa = {{"CFOP_I08", "5656"}, {"vEncFin_LA16", "100.000"}},
                           .antesQuebra = combustivel("320102001", kEncerrante),
                           .antesPassa = combustivel("320102001", kEncerrante)}},
      {"TqelNFeGLB01_3", {{{"nRECOPI_LB01", "1234567890123456789"}}, {{"nRECOPI_LB01", "12345678901234567890"}}}},
      {"TqelNFeGN16a", {mais(kDiferido, {{"vICMSOp_N16a", "181.01"}}), mais(kDiferido, {{"vICMSOp_N16a", "181.00"}})}},
      {"TqelNFeGN16c", {mais(kDiferido, {{"vICMSDif_N16c", "91.01"}}), mais(kDiferido, {{"vICMSDif_N16c", "91.00"}})}},
      {"TqelNFeGN17_NT005_2013", {mais(kDiferido, {{"vICMS_N17", "91.01"}}), mais(kDiferido, {{"vICMS_N17", "89.00"}})}},
      {"TqelNFeGN17_2", {{{"vICMS_N17", "25.01"}}, {{"vICMS_N17", "23.00"}}}},
      {"TqelNFeGN28_2_NT005_2013", {kIsencao310, mais(kIsencao310, {{"CFOP_I08", "6651"}})}},
      {"TqelNFeGO09_10", {{{"cEnq_O06", "999"}, {"CST_O09", "52"}}, {{"cEnq_O06", "301"}, {"CST_O09", "52"}}}},
      {"TqelNFeGQ01_2", {.quebra = {}, .passa = {}, .depoisQuebra = trocar("Q", "CST_Q06", [](std::string) { return ""; })}},
      {"TqelNFeGS01_2", {.quebra = {}, .passa = {}, .depoisQuebra = trocar("S", "CST_S06", [](std::string) { return ""; })}},
      // The interstate partition of 2015.
      {"TqelNFeNA01_20_NT003_2015", {naoContribuinte({}), naoContribuinte({}, true)}},
      {"TqelNFeNA01_30_NT003_2015",
       {partilha({}), mais(partilha({}), {{"dhEmi_B09", "2015-12-31T10:00:00-03:00"}, {"dhSaiEnt_B10", "2015-12-31T14:00:00-03:00"}})}},
      {"TqelNFeNA09_10_NT003_2015",
       {naoContribuinte(partilha({{"pICMSInter_NA09", "4.00"}})), naoContribuinte(partilha({{"pICMSInter_NA09", "4.00"}, {"orig_N11", "1"}}))}},
      {"TqelNFeNA09_20_NT003_2015", {naoContribuinte(partilha({{"orig_N11", "1"}})), naoContribuinte(partilha({}))}},
      {"TqelNFeNA09_30_NT003_2015",
       {naoContribuinte(partilha({{"pICMSInter_NA09", "18.00"}})), naoContribuinte(partilha({{"pICMSInter_NA09", "7.00"}}))}},
      {"TqelNFeN16_20_NT003_2015", {partilha({{"pICMSInter_NA09", "12.01"}}), partilha({})}},
      {"TqelNFeNA11_10_NT003_2015", {partilha({{"pICMSInterPart_NA11", "60.00"}}), partilha({})}},
      {"TqelNFeNA13_10_NT003_2015",
       {partilha({{"vBCUFDest_NA03", "1000.00"}, {"pFCPUFDest_NA05", "2.00"}, {"vFCPUFDest_NA13", "20.02"}}),
        partilha({{"vBCUFDest_NA03", "1000.00"}, {"pFCPUFDest_NA05", "2.00"}, {"vFCPUFDest_NA13", "20.01"}})}},
      {"TqelNFeE16a_30_NT003_2015",
       {naoContribuinte({{"indIEDest_E16a", "2"}, {"indFinal_B25a", "0"}}),
        naoContribuinte({{"indIEDest_E16a", "2"}, {"indFinal_B25a", "0"}, {"UF_E12", "RJ"}, {"cMun_E10", "3304557"},
                         {"xMun_E11", "Rio de Janeiro"}})}},
      {"TqelNFeN12_70_NT003_2015", {naoContribuinte({{"CST_N12", "51"}}), naoContribuinte({{"CST_N12", "51"}, {"CFOP_I08", "6916"}})}},
      {"TqelNFeN12_80_NT003_2015",
       {naoContribuinte({{"indIEDest_E16a", "2"}, {"CST_N12", "51"}}),
        naoContribuinte(mais(kSemIcms, {{"indIEDest_E16a", "2"}, {"CST_N12", "50"}, {"CFOP_I08", "6915"},
                                        {"motDesICMS_N28", "9"}}))}},
      {"TqelNFeN12a_70_NT003_2015",
       {naoContribuinte({{"CST_N12", ""}, {"CSOSN_N12a", "101"}}), naoContribuinte({})}},
      {"TqelNFeN23_10_NT003_2015", {kComSt, mais(kComSt, {{"CEST_I05c", "2800100"}})}},
  };
  return tabela;
}

// The same break for every totals rule: 0.51 (0.50 tolerance) or 1.01 (1.00)
// more than the items add up to; the bound passes.
struct CasoTotal {
  const char* total;
  const char* quebra1;  // tolerance 1.00
  const char* passa1;
  const char* quebra05;  // tolerance 0.50
  const char* passa05;
};
const std::map<std::string, CasoTotal, std::less<>> kTotais = {
    {"GW03", {"vBC_W03", "301.01", "301.00", "300.51", "300.50"}},
    {"GW04", {"vICMS_W04", "37.01", "37.00", "36.51", "36.50"}},
    {"GW05", {"vBCST_W05", "1.01", "1.00", "0.51", "0.50"}},
    {"GW06", {"vST_W06", "1.01", "1.00", "0.51", "0.50"}},
    {"GW07", {"vProd_W07", "301.01", "301.00", "300.51", "300.50"}},
    {"GW09", {"vSeg_W09", "1.01", "1.00", "0.51", "0.50"}},
    {"GW10", {"vDesc_W10", "1.01", "1.00", "0.51", "0.50"}},
    {"GW11", {"vII_W11", "1.01", "1.00", "0.51", "0.50"}},
    {"GW12", {"vIPI_W12", "1.01", "1.00", "0.51", "0.50"}},
    {"GW13", {"vPIS_W13", "1.01", "1.00", "0.51", "0.50"}},
    {"GW14", {"vCOFINS_W14", "1.01", "1.00", "0.51", "0.50"}},
    {"GW15", {"vOutro_W15", "1.01", "1.00", "0.51", "0.50"}},
    {"GW18", {"vServ_W18", "1.01", "1.00", "0.51", "0.50"}},
    {"GW19", {"vBC_W19", "1.01", "1.00", "0.51", "0.50"}},
    {"GW20", {"vISS_W20", "1.01", "1.00", "0.51", "0.50"}},
    {"GW21", {"vPIS_W21", "1.01", "1.00", "0.51", "0.50"}},
    {"GW22", {"vCOFINS_W22", "1.01", "1.00", "0.51", "0.50"}},
};

std::optional<Caso> casoDe(std::string_view classe) {
  if (const auto achado = casos().find(classe); achado != casos().end()) return achado->second;
  if (const auto achado = casosNotasE310().find(classe); achado != casosNotasE310().end()) return achado->second;
  std::string_view id = classe.substr(7);
  const bool nota2012 = id.ends_with("_NT003_2012");
  if (nota2012) id.remove_suffix(11);
  if (id == "GW08") {
    // Exact in the 2012 note; 1.00 in manual 4.0.
    if (nota2012) return Caso{{{"vFrete_W08", "0.01"}}, {{"vFrete_W08", "0.00"}}};
    return Caso{{{"vFrete_W08", "1.01"}}, {{"vFrete_W08", "1.00"}}};
  }
  if (const auto total = kTotais.find(id); total != kTotais.end()) {
    const CasoTotal& c = total->second;
    // Layout 3.10 writes the ISSQN totals only with the service date: the
    // bound is shown in the other tables.
    const bool issqn = id == "GW18" || id == "GW19" || id == "GW20" || id == "GW21" || id == "GW22";
    if (nota2012 && issqn) return Caso{{{c.total, c.quebra05}}, {}};
    return nota2012 ? Caso{{{c.total, c.quebra05}}, {{c.total, c.passa05}}}
                    : Caso{{{c.total, c.quebra1}}, {{c.total, c.passa1}}};
  }
  return std::nullopt;
}

// The entries of the three tables whose class these catalogues hold.
struct Entrada {
  TVersaoManual tabela;
  RuleEntry entrada;
};
std::vector<Entrada> entradasDoCatalogo() {
  std::vector<Entrada> entradas;
  for (const auto& [tabela, bit] : {std::pair{vm40, kTabelaVm40}, {vm50, kTabelaVm50}, {vm50a, kTabelaVm50a}}) {
    for (const RuleEntry& e : RuleTable(tabela)) {
      if (LinhaCatalogo(e.Classe, bit)) entradas.push_back({tabela, e});
    }
  }
  return entradas;
}

class CatalogueRunner : public ::testing::Test {
 protected:
  void SetUp() override { root = test::useFreshDataRoot(); }

  // Types the valid NF-e with the changes, saves it with the rules off and
  // runs the entry alone: the refusal's text, or empty.
  std::string executar(TVersaoManual tabela, const RuleEntry& entrada, const std::vector<test::Valor>& campos,
                       const Digitar& antes, const Depois& depois, std::string* xml = nullptr) {
    test::RelogioFixo relogio(test::momentoDaTabela(tabela));
    TqelNFeDataSets ds;
    test::usarTabela(ds, tabela);
    test::digitarNFeValida(ds, tabela);
    if (antes) antes(ds, tabela);
    test::set(ds, std::span<const test::Valor>(campos));
    ds.Salvar();
    if (xml) *xml = ds.LoteNFe().back();
    if (depois) depois(ds.DataSetRegras());
    TqelControllerRulesNFe controlador;
    controlador.SetDataSet(&ds.DataSetRegras());
    controlador.SetVersaoEsquema(test::versaoDaTabela(tabela));
    try {
      controlador.Executar(std::span<const RuleEntry>(&entrada, 1));
    } catch (const EqelNFeRuleException& e) {
      return e.what();
    }
    return {};
  }

  std::filesystem::path root;
};

// Classes without a case row: none may be left.
const std::set<std::string_view> kSemCaso = {};

TEST_F(CatalogueRunner, EveryEntryRefusesItsBreakAndPassesItsBound) {
  std::set<std::string> semCaso;
  for (const auto& [tabela, entrada] : entradasDoCatalogo()) {
    const std::string classe(entrada.Classe);
    SCOPED_TRACE(classe + " " + std::to_string(static_cast<int>(tabela)));
    if (entrada.Name.starts_with("Vusta")) continue;
    // Layout 2.00 has no emission type 9: the component refuses to type it.
    if (classe == "TqelNFeGB22_1" && tabela != vm50a) continue;
    const std::optional<Caso> caso = casoDe(classe);
    if (!caso) {
      semCaso.insert(classe);
      continue;
    }
    const std::string esperado = "[" + std::string(entrada.Name) + "]: " + std::string(entrada.Codigo) + " - " +
                                 std::string(entrada.Mensagem) + ".\r\nVerifique o Campo: " +
                                 std::string(entrada.FieldName);
    try {
      if (!caso->nuncaRecusa) {
        EXPECT_EQ(executar(tabela, entrada, caso->quebra, caso->antesQuebra, caso->depoisQuebra), esperado);
      }
      std::string xml;
      EXPECT_EQ(executar(tabela, entrada, caso->passa, caso->antesPassa, caso->depoisPassa, &xml), "");
      EXPECT_EQ(test::validarInfNFe(xml, test::versaoDaTabela(tabela)), "");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  std::set<std::string> esperados(kSemCaso.begin(), kSemCaso.end());
  EXPECT_EQ(semCaso, esperados);
}

const RuleEntry& entradaDe(TVersaoManual tabela, std::string_view classe) {
  for (const RuleEntry& e : RuleTable(tabela)) {
    if (e.Classe == classe) return e;
  }
  throw std::runtime_error("no entry " + std::string(classe));
}

std::string recusa(const RuleEntry& e) {
  return "[" + std::string(e.Name) + "]: " + std::string(e.Codigo) + " - " + std::string(e.Mensagem) +
         ".\r\nVerifique o Campo: " + std::string(e.FieldName);
}

TEST(CatalogueTexts, AsTheCatalogueWritesThem) {
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    std::string_view texto;
  } cases[] = {
      {vm40, "TqelNFeGA03",
       "[GA03]: 502 - Rejeição: Erro na Chave de Acesso - Campo ID não corresponde à concatenação dos campos "
       "correspondentes.\r\nVerifique o Campo: ID_A03"},
      {vm50, "TqelNFeGI01", "[GI01]:  - Número de ocorrências da Declaração de Importação maior que 100.\r\nVerifique o Campo: "},
      {vm40, "TqelNFeGB13",
       "[GB13]: 547 - Rejeição: Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido..\r\nVerifique o "
       "Campo: refNFe_B13"},
      {vm50a, "TqelNFeGB22_1", "[GB22.1]: 711 - Rejeição: NF-e com contingência off-line .\r\nVerifique o Campo: tpEmis_B22"},
      {vm50, "TqelNFeGN12",
       "[GN12]: 527 - Rejeição: Operação de Exportação com informação de ICMS incompatível.\r\nVerifique o Campo: "
       "CST_N12 ou CSOSN_N12a"},
      {vm50a, "TqelNFeGC10", "[GC10]: 272 - Rejeição: Código Município deo emitente: Dígito inválido.\r\nVerifique o Campo: cMun_C10"},
      {vm40, "TqelNFeGB26", "[GB25.2]: 451 - Rejeição: Processo de Emissão informado inválido.\r\nVerifique o Campo: procEmi_B26"},
      {vm50a, "TqelNFeGB26", "[GB25.2]: 451 - Rejeição: Processo de Emissão informado inválido.\r\nVerifique o Campo: procEmi_B26"},
      {vm50, "TqelNFeGN16_NT005_2012",
       "[GN16]: 663 -  Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual "
       "com produtos importados.\r\nVerifique o Campo: orig_N11"},
      {vm40, "TqelNFeGB10a",
       "[GB10a]: NT 2011.004 (Item 2.1) - Rejeição: Hora Saída (hSaiEnt_B10a) não pode ser informada sem sua "
       "respectiva Data de Saída (dSaiEnt_B10).\r\nVerifique o Campo: hSaiEnt_B10a"},
      {vm50, "TqelNFeGB25_3_NT003_2013",
       "[GB25.3]: 678 - Rejeição: NF referenciada com UF diferente da NF-e complementar.\r\nVerifique o Campo: "
       "retNFe_B13 ou cUF_B15"},
      {vm50a, "TqelNFeGI08_120_NT005_2013",
       "[GI08.20]: 597 - Rejeição: CFPO de importação e não informado dados de IPI.\r\nVerifique o Campo: "},
      {vm50a, "TqelNFeGD01_2",
       "[GD01.2]: 369 - Rejeição: Não informado o grupo avulsa na emissão pelo Fisco.\r\nVerifique o Campo: ProcEmi"},
      {vm50a, "TqelNFeGB09_2",
       "[GB09.2]: 703 - Rejeição: Data-Hora de Emissão posterior ao horário de recebimento .\r\nVerifique o Campo: "
       "dhEmi_B09"},
      {vm50a, "TqelNFeNA09_10_NT003_2015",
       "[GNA09.10]: 697 - Rejeição: Alíquota interestadual do ICMS para produtos importados com origem diferente dos "
       "previstos .\r\nVerifique o Campo: pICMSInter_NA09"},
  };
  for (const auto& c : cases) EXPECT_EQ(recusa(entradaDe(c.tabela, c.classe)), c.texto) << c.classe;
  // Every class the tables name is in the program's registry.
  for (TVersaoManual tabela : {vm40, vm50, vm50a}) {
    for (const RuleEntry& e : RuleTable(tabela)) EXPECT_NE(ProgramRuleRegistry().Find(e.Classe), nullptr) << e.Classe;
  }
  // Every entry of a class of this catalogue carries its values; Vusta has none.
  for (const RuleEntry& e : NormalisingRuleTable()) EXPECT_EQ(recusa(e), "[" + std::string(e.Name) + "]:  - .\r\nVerifique o Campo: ");
  EXPECT_EQ(entradaDe(vm40, "TqelNFeGW03").Codigo, "531");
  EXPECT_EQ(entradaDe(vm50a, "TqelNFeGW16_NT005_2013").VersaoManual, vm50);
  EXPECT_EQ(entradaDe(vm50a, "TqelNFeGW16_NT005_2013").Name, "GW16");
}

// Behaviours the catalogue decides on, and failures that pass through.
TEST_F(CatalogueRunner, DecidedBehavioursAndTheClock) {
  using namespace std::chrono;
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    std::vector<test::Valor> campos;
    bool recusa;
  } cases[] = {
      {vm40, "TqelNFeGB09", {{"dEmi_B09", "2013-07-16"}}, true},      // 32 days ahead
      {vm40, "TqelNFeGB28", {{"dhCont_B28", "2013-06-14T23:00:00"}, {"xJust_B29", "Falha de comunicação SEFAZ"}}, false},
      {vm50a, "TqelNFeGB28", {{"dhCont_B28", "2016-03-14T23:00:00-03:00"}, {"xJust_B29", "Falha de comunicação SEFAZ"}}, false},
      {vm50a, "TqelNFeGB28", {{"dhCont_B28", "2016-03-15T11:30:06-02:00"}, {"xJust_B29", "Falha de comunicação SEFAZ"}}, true},
      {vm50a, "TqelNFeGB28", {{"dhCont_B28", "2016-03-15T11:30:05-02:00"}, {"xJust_B29", "Falha de comunicação SEFAZ"}}, false},
      {vm50a, "TqelNFeGE02_1", {{"CNPJ_E02", ""}, {"idEstrangeiro_E03a", "UY2145367"}}, false},
      {vm40, "TqelNFeGE02_2", {{"CNPJ_E02", "null"}}, false},
      {vm40, "TqelNFeGE14_1", {{"cPais_E14", ""}}, false},
      {vm40, "TqelNFeGI08_2", {{"CFOP_I08", "7101"}, {"UFCons_L120", "EX"}}, false},
      {vm50a, "TqelNFeGI08_2", {{"CFOP_I08", "7101"}, {"UFCons_LA06", "EX"}}, false},
      {vm40, "TqelNFeGW05", {{"vBCST_W05", "1.00"}}, false},
      {vm50, "TqelNFeGW05_NT003_2012", {{"vBCST_W05", "1.00"}}, true},
      {vm50a, "TqelNFeGU01", {{"vBC_U02", "10.00"}, {"vISSQN_U04", "0.50"}, {"IM_C19", "12345"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.classe) + " " + std::string(c.campos.front().second));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    EXPECT_EQ(executar(c.tabela, e, c.campos, {}, {}), c.recusa ? recusa(e) : "");
  }
}

// Item values spread over the open item and a third one.
Digitar doisItens(std::vector<test::Valor> segundo, std::vector<test::Valor> terceiro) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    test::set(ds, std::span<const test::Valor>(segundo));
    test::digitarItem(ds, t, "3", "TIN-03", "0.00", "0.00", "0.00");
    test::set(ds, std::span<const test::Valor>(terceiro));
  };
}

TEST_F(CatalogueRunner, RulesThatLookAtEveryItem) {
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    Digitar itens;
    std::vector<test::Valor> total;
    bool recusa;
  } cases[] = {
      // Freight adds up exactly in decimals.
      {vm50, "TqelNFeGW08_NT003_2012", doisItens({{"vFrete_I15", "10.10"}}, {{"vFrete_I15", "20.20"}}),
       {{"vFrete_W08", "30.30"}}, false},
      {vm50, "TqelNFeGW08_NT003_2012", doisItens({{"vFrete_I15", "10.10"}}, {{"vFrete_I15", "20.20"}}),
       {{"vFrete_W08", "30.31"}}, true},
      // The exemption of every item, CST 40 and 41 alike.
      {vm50a, "TqelNFeGW04a",
       doisItens({{"CST_N12", "40"}, {"vICMSDeson_N27a", "5.00"}}, {{"CST_N12", "41"}, {"vICMSDeson_N27a", "5.00"}}),
       {{"vICMSDeson_W04a", "10.00"}}, false},
      {vm50a, "TqelNFeGW04a",
       doisItens({{"CST_N12", "40"}, {"vICMSDeson_N27a", "5.00"}}, {{"CST_N12", "41"}, {"vICMSDeson_N27a", "5.00"}}),
       {{"vICMSDeson_W04a", "5.00"}}, true},
      // ISSQN on an earlier item needs the municipal registration too.
      {vm50a, "TqelNFeGU01", doisItens({{"vBC_U02", "10.00"}, {"vISSQN_U04", "0.50"}}, {}), {}, true},
      {vm50a, "TqelNFeGU01", doisItens({{"vBC_U02", "10.00"}, {"vISSQN_U04", "0.50"}}, {}), {{"IM_C19", "12345"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.classe) + (c.recusa ? " recusa" : " passa"));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    try {
      EXPECT_EQ(executar(c.tabela, e, c.total, c.itens, {}), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
}

TEST_F(CatalogueRunner, FailuresOfTheRoutinesARuleCallsPassThrough) {
  EXPECT_THROW(executar(vm40, entradaDe(vm40, "TqelNFeGB12"), {{"cMunFG_B12", "35O9502"}}, {}, {}),
               std::invalid_argument);
  EXPECT_THROW(executar(vm40, entradaDe(vm40, "TqelNFeGW03"), {{"vBC_W03", "1,50"}}, {}, {}), std::invalid_argument);
}

TEST_F(CatalogueRunner, ThePartitionTotalsReadNullAsTheCatalogueSays) {
  test::RelogioFixo relogio(test::momentoDaTabela(vm50a));
  for (const auto& [classe, campo, total, deixado] :
       {std::tuple{"TqelNFeW04e_10_NT003_2015", "vICMSUFDest_NA15", "vICMSUFDest_W04e", "0.00"},
        {"TqelNFeW04c_10_NT003_2015", "vFCPUFDest_NA13", "vFCPUFDest_W04c", "null"}}) {
    SCOPED_TRACE(classe);
    TqelNFeDataSets ds;
    test::usarTabela(ds, vm50a);
    test::digitarNFeValida(ds, vm50a);
    test::set(ds, {{"vFCPUFDest_NA13", "0.00"}, {"vICMSUFDest_NA15", "0.00"}, {"vICMSUFRemet_NA17", "0.00"},
                   {"pICMSInter_NA09", "12.00"}});
    ds.Salvar();
    TXmlDataSetNFe& na = ds.DataSetRegras().GetParte("NA");
    na.Last();
    na.Edit();
    na.FieldByName(campo).SetAsString(std::string(deixado) == "0.00" ? "NULL" : "null");
    na.Post();
    TqelControllerRulesNFe controlador;
    controlador.SetDataSet(&ds.DataSetRegras());
    const RuleEntry& e = entradaDe(vm50a, classe);
    controlador.Executar(std::span<const RuleEntry>(&e, 1));
    na.Last();
    EXPECT_EQ(na.FieldByName(campo).AsString(), deixado);
    (void)total;
  }
}

TEST_F(CatalogueRunner, TheNormalisingRulesAdjustTheNFeBeforeItIsWritten) {
  test::RelogioFixo relogio(test::momentoDaTabela(vm40));
  TqelNFeDataSets ds;
  test::usarTabela(ds, vm40);
  ds.SetValidaRegrasNegocioVusta(true);
  test::digitarNFeValida(ds, vm40);
  test::set(ds, {{"UF_E12", "EX"}, {"cMun_E10", "9999999"}, {"cPais_E14", "8451"}, {"cNF_B03", "0"},
                 {"verProc_B27", ""}});
  ds.Salvar();
  std::string xml = ds.LoteNFe().back();
  EXPECT_EQ(xml.find("<CPF>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("12345678000195"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<cNF>00000123</cNF>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<verProc>1.0</verProc>"), std::string::npos) << xml;

  // A CPF recipient loses the CNPJ; layout 4.00 gets a code that is not the number.
  test::digitarNFeValida(ds, vm40);
  test::set(ds, {{"CPF_E03", "12345678909"}});
  ds.Salvar();
  xml = ds.LoteNFe().back();
  EXPECT_EQ(xml.find("12345678000195"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<CPF>12345678909</CPF>"), std::string::npos) << xml;

  // Off and on pl_006j, the whole version table runs and accepts the valid NF-e.
  ds.SetValidaRegrasNegocioVusta(false);
  ds.SetValidaRegrasNegocio(true);
  test::digitarNFeValida(ds, vm40);
  EXPECT_NO_THROW(ds.Salvar());
}

TEST_F(CatalogueRunner, OneExceptionSkipsBothRulesOfTheSameId) {
  test::RelogioFixo relogio(test::momentoDaTabela(vm40));
  TqelNFeDataSets ds;
  test::usarTabela(ds, vm40);
  test::digitarNFeValida(ds, vm40);
  complementar(nfReferida("12345678000195"))(ds, vm40);
  test::set(ds, {{"procEmi_B26", "1"}});
  ds.Salvar();
  const std::vector<RuleEntry> dois = {entradaDe(vm40, "TqelNFeGB25_2"), entradaDe(vm40, "TqelNFeGB26")};
  TqelControllerRulesNFe controlador;
  controlador.SetDataSet(&ds.DataSetRegras());
  EXPECT_THROW(controlador.Executar(dois), EqelNFeRuleException);
  controlador.SetExcecoesDeRegras("GB25.2");
  EXPECT_NO_THROW(controlador.Executar(dois));
}

// The interstate rate of imported goods (4 % from 2013), step by step.
TEST_F(CatalogueRunner, TheImportRateTestDecidesAtItsFirstDecidingStep) {
  const std::vector<test::Valor> importado = {{"orig_N11", "1"}, {"IE_E17", "123"}, {"dEmi_B09", "2013-01-01"},
                                              {"dSaiEnt_B10", "2013-01-01"}, {"pICMS_N16", "12.00"}};
  const std::vector<test::Valor> importado310 = {{"orig_N11", "1"}, {"IE_E17", "123"}, {"pICMS_N16", "12.00"}};
  const Digitar referida12 = complementar(chaveReferida("35121231572604000136550010000000991000000992",
                                                        "35121231572604000136550010000000991000000992"));
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    std::vector<test::Valor> campos;
    Digitar antes;
    bool recusa;
  } cases[] = {
      {vm50, "TqelNFeGN16_NT005_2012", mais(importado, {{"pICMS_N16", "4.00"}}), {}, false},
      {vm50, "TqelNFeGN16_NT005_2012", importado, {}, true},
      {vm50, "TqelNFeGN16_NT005_2012", mais(importado, {{"dEmi_B09", "2012-12-31"}, {"dSaiEnt_B10", "2012-12-31"}}), {}, false},
      {vm50, "TqelNFeGN16_NT005_2012", mais(importado, {{"IE_E17", "ISENTO"}}), {}, false},
      {vm50, "TqelNFeGN16_NT005_2012", mais(importado, {{"CFOP_I08", "6929"}}), {}, false},
      {vm50, "TqelNFeGN16_NT005_2012", mais(importado, {{"tpOp_J02", "2"}}), {}, false},
      {vm50, "TqelNFeGN16_NT005_2012", importado, referida12, false},
      {vm50, "TqelNFeGN16_NT006_2013", mais(importado, {{"orig_N11", "8"}}), {}, true},
      {vm50a, "TqelNFeGN16_NT005_2012", importado310, {}, true},
      {vm50a, "TqelNFeGN16_NT005_2012", mais(importado310, {{"pICMS_N16", "4.00"}}), {}, false},
      {vm50a, "TqelNFeGN16_NT005_2012", importado310, referida12, false},
      {vm50a, "TqelNFeGN16_NT006_2013", importado310, {}, true},
      {vm50a, "TqelNFeGN16_04", importado310, {}, true},
      {vm50a, "TqelNFeGN16_04", mais(importado310, {{"indIEDest_E16a", "9"}}), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.classe) + (c.recusa ? " recusa" : " passa") + " " + std::to_string(&c - cases));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    try {
      EXPECT_EQ(executar(c.tabela, e, c.campos, c.antes, {}), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
}

// Conditions this system settles where the catalogue's would refuse what the
// state accepts, and the clock of the date rules.
TEST_F(CatalogueRunner, SettledConditionsAndTheDateRules) {
  const Depois propria = referirPropria();
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    std::vector<test::Valor> campos;
    Depois depois;
    bool recusa;
  } cases[] = {
      {vm50, "TqelNFeJ02_c_NT003_2012", {}, anoDaChave("14"), true},  // next year
      {vm50a, "TqelNFeJ02_c_NT003_2012", {}, anoDaChave("06"), false},
      {vm50a, "TqelNFeGB09_1_NT003_2012", {{"dhEmi_B09", "2016-02-13T10:30:00-03:00"}, {"tpEmis_B22", "2"}}, {}, false},
      {vm50a, "TqelNFeGB09_1_NT003_2012", {{"dhEmi_B09", "2016-04-15T10:30:00-03:00"}}, {}, true},  // 31 days ahead
      {vm50a, "TqelNFeGB09_1_NT003_2012", {{"dhEmi_B09", "2016-04-14T10:30:00-03:00"}}, {}, false},
      // Yesterday evening is not later than this morning.
      {vm50a, "TqelNFeGB09_2", {{"dhEmi_B09", "2016-03-14T23:00:00-03:00"}}, {}, false},
      {vm50a, "TqelNFeGB09_2", {{"dhEmi_B09", "2016-03-15T11:30:06-02:00"}}, {}, true},
      // Imported goods take 4 %: domestic goods at 12 % pass.
      {vm50a, "TqelNFeNA09_20_NT003_2015", naoContribuinte(partilha({{"orig_N11", "0"}})), {}, false},
      {vm50a, "TqelNFeNA09_20_NT003_2015", naoContribuinte(partilha({{"orig_N11", "1"}})), {}, true},
      // A foreign buyer without any document.
      {vm50a, "TqelNFeGE03a", {{"idDest_B11a", "3"}, {"CNPJ_E02", ""}}, {}, false},
      {vm50a, "TqelNFeGE03a", {{"idDest_B11a", "3"}, {"CNPJ_E02", ""}, {"CPF_E03", "NULL"}}, {}, false},
      {vm50a, "TqelNFeGE03a", {{"idDest_B11a", "3"}, {"CNPJ_E02", ""}, {"CPF_E03", "12345678909"}}, {}, true},
      {vm50a, "TqelNFeGE03a_2", mais(kEstrangeiro, {{"idDest_B11a", "1"}, {"indPres_B25b", "2"}}), {}, true},
      {vm50a, "TqelNFeGE03a_2", kEstrangeiro, {}, false},  // interstate
      {vm50a, "TqelNFeGE14_1_NT005_2013", {{"cPais_E14", ""}, {"xPais_E15", ""}}, {}, false},
      {vm50a, "TqelNFeBA02_40_NT015_002", {}, propria, true},
      {vm50a, "TqelNFeGQ01_2", {}, juntosDepois(trocar("Q", "CST_Q06", [](std::string) { return ""; }),
                                                 trocar("Q", "qBCProd_Q10", [](std::string) { return "1.0000"; })), false},
      // Boundaries of the conditions.
      {vm50a, "TqelNFeNA13_10_NT003_2015",
       partilha({{"vBCUFDest_NA03", "1000.00"}, {"pFCPUFDest_NA05", "2.00"}, {"vFCPUFDest_NA13", "20.00"}}), {}, false},
      {vm50a, "TqelNFeNA09_30_NT003_2015", naoContribuinte(partilha({{"pICMSInter_NA09", "7.00"}, {"UF_E12", "BA"}})), {}, false},
      {vm50a, "TqelNFeNA09_30_NT003_2015",
       naoContribuinte(partilha({{"pICMSInter_NA09", "7.00"}, {"UF_C12", "BA"}, {"UF_E12", "SP"}})), {}, true},
      {vm50a, "TqelNFeN16_20_NT003_2015", partilha({{"UF_C12", "BA"}, {"UF_E12", "SP"}}), {}, false},
      {vm50a, "TqelNFeN16_20_NT003_2015", partilha({{"UF_E12", "BA"}}), {}, true},
      {vm50a, "TqelNFeN16_20_NT003_2015", partilha({{"UF_E12", "BA"}, {"pICMSInter_NA09", "7.50"}}), {}, true},
      {vm50a, "TqelNFeN16_20_NT003_2015", partilha({{"UF_E12", "BA"}, {"pICMSInter_NA09", "7.00"}}), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(&c - cases));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    try {
      EXPECT_EQ(executar(c.tabela, e, c.campos, {}, c.depois), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
  // Clearance 150 and 200 days (6.57 average months) before today.
  const RuleEntry& gi23 = entradaDe(vm50a, "TqelNFeGI23_10");
  EXPECT_EQ(executar(vm50a, gi23, {}, declaracao310({{"dDesemb_I23", "2015-10-17"}}), {}), "");
  EXPECT_EQ(executar(vm50a, gi23, {}, declaracao310({{"dDesemb_I23", "2015-08-28"}}), {}), recusa(gi23));
}

// The rules that look at every item refuse a breach on an earlier item.
TEST_F(CatalogueRunner, ABreachOnAnEarlierItemIsRefused) {
  const auto semChave = esvaziar("NREF");
  const struct {
    std::string_view classe;
    std::vector<test::Valor> documento;
    std::vector<test::Valor> segundo;
    std::vector<test::Valor> terceiro;
    Depois depois;
    bool recusa;
  } cases[] = {
      {"TqelNFeI08_190_NT015_002", {}, {{"CFOP_I08", "7501"}}, {}, semChave, true},
      {"TqelNFeGI08_120_NT005_2013", {}, {{"CFOP_I08", "3102"}}, {}, {}, true},
      {"TqelNFeNA01_20_NT003_2015", naoContribuinte({}), {}, partilha({}), {}, true},
      {"TqelNFeGZB02", {}, mais(kSemIcms, {{"motDesICMS_N28", "8"}}), {}, {}, true},
      {"TqelNFeN16_20_NT003_2015", {}, partilha({{"pICMSInter_NA09", "12.01"}}), partilha({}), {}, true},
      {"TqelNFeN12_70_NT003_2015", naoContribuinte({}), {{"CFOP_I08", "6915"}, {"CST_N12", "10"}},
       {{"CST_N12", "10"}}, {}, true},
      {"TqelNFeN12_70_NT003_2015", naoContribuinte({}), {{"CFOP_I08", "6915"}, {"CST_N12", "10"}}, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(&c - cases));
    const RuleEntry& e = entradaDe(vm50a, c.classe);
    try {
      EXPECT_EQ(executar(vm50a, e, c.documento, doisItens(c.segundo, c.terceiro), c.depois), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
  // Indirect export passes when any reference carries a key, the last being a paper invoice.
  const RuleEntry& i08 = entradaDe(vm50a, "TqelNFeI08_190_NT015_002");
  EXPECT_EQ(executar(vm50a, i08, {{"CFOP_I08", "7501"}}, nfReferida("31572604000136"), {}), "");
}

TEST_F(CatalogueRunner, FailuresOfTheTechnicalNoteRoutinesPassThrough) {
  EXPECT_THROW(executar(vm50a, entradaDe(vm50a, "TqelNFeGI54"), {{"CFOP_I08", "7101"}},
                        exportacao(nullptr, "3516023157260400013655001000000099100000099"), {}),
               EqelCheckParams);
  EXPECT_THROW(executar(vm50, entradaDe(vm50, "TqelNFeJ02_c_NT003_2012"), {}, {}, anoDaChave("A5")),
               std::invalid_argument);
  EXPECT_THROW(executar(vm50a, entradaDe(vm50a, "TqelNFeGI23_10"), {}, declaracao310({{"dDesemb_I23", "2016-13-01"}}), {}),
               EqelNFEConvertDateException);
}

// Every table through Salvar with both switches on: the valid NF-e runs every
// rule, none refuses, and the NF-e in the batch is the schema's; with two
// breaches only the first of the table is reported, after the NF-e joined the batch.
class CountedRule : public TqelNFeRule {
 public:
  CountedRule(const RuleEntry& e, std::unique_ptr<TqelNFeRule> real, int& runs)
      : TqelNFeRule(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo), std::string(e.Mensagem),
                    e.VersaoManual),
        real_(std::move(real)),
        runs_(runs) {}
  void Validar() override {
    ++runs_;
    real_->SetDataSet(DataSet());
    real_->Validar();
  }

 private:
  std::unique_ptr<TqelNFeRule> real_;
  int& runs_;
};

TEST_F(CatalogueRunner, EveryTableRunsWholeThroughSalvar) {
  int runs = 0;
  RuleRegistry contadas;
  for (TVersaoManual tabela : {vm40, vm50, vm50a}) {
    for (std::span<const RuleEntry> entradas : {RuleTable(tabela), NormalisingRuleTable()}) {
      for (const RuleEntry& e : entradas) {
        const RuleRegistry::Factory* real = ProgramRuleRegistry().Find(e.Classe);
        ASSERT_NE(real, nullptr) << e.Classe;
        contadas.Register(e.Classe, [real, &runs](const RuleEntry& entrada) {
          return std::make_unique<CountedRule>(entrada, (*real)(entrada), runs);
        });
      }
    }
  }
  const struct {
    TVersaoManual tabela;
    TVersaoEsquema versao;
    const char* dicionario;
    int regras;
  } cases[] = {{vm40, TVersaoEsquema::pl_006j, "vm40", 91},
               {vm50, TVersaoEsquema::pl_006s, "vm50", 103},
               {vm50a, TVersaoEsquema::pl_008f, "vm50a", 185},
               {vm50a, TVersaoEsquema::pl_008i2, "vm50a", 185}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.versao));
    test::RelogioFixo relogio(test::momentoDaTabela(c.tabela));
    TqelNFeDataSets ds;
    ds.SetRuleRegistry(contadas);
    ds.SetVersaoEsquema(c.versao);
    ds.SetXMLDicionario(std::string(NFE_TEMPLATES) + "/" + c.dicionario + "/NFeDataSets.xml");
    ds.SetValidaRegrasNegocio(true);
    ds.SetValidaRegrasNegocioVusta(true);
    test::digitarNFeValida(ds, c.tabela);
    runs = 0;
    EXPECT_NO_THROW(ds.Salvar());
    EXPECT_EQ(runs, c.regras + 4);
    ASSERT_EQ(ds.LoteNFe().size(), 1u);
    EXPECT_EQ(test::validarInfNFe(ds.LoteNFe().back(), c.versao), "");
  }
  // A DANFE format of NFC-e (GB21.2) and a discount above the product (GI17.10, later).
  test::RelogioFixo relogio(test::momentoDaTabela(vm50a));
  TqelNFeDataSets ds;
  ds.SetRuleRegistry(contadas);
  test::usarTabela(ds, vm50a);
  ds.SetValidaRegrasNegocio(true);
  test::digitarNFeValida(ds, vm50a);
  test::set(ds, {{"tpImp_B21", "4"}, {"vDesc_I17", "200.01"}});
  const RuleEntry& gb21 = entradaDe(vm50a, "TqelNFeGB21_2");
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { ds.Salvar(); }), recusa(gb21));
  EXPECT_EQ(ds.LoteNFe().size(), 1u);
}

}  // namespace
}  // namespace lumenar::nfe
