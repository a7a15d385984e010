// What the case rows of the rule catalogue are made of, and the runner's lookups.
#include <stdexcept>

#include "tests/nfe_model/rules/catalogue_cases.h"

namespace lumenar::nfe::test {

using enum TVersaoManual;

// Fields of layout 2.00 or 3.10 by table.
const char* n(TVersaoManual t, const char* v200, const char* v310) { return t == vm50a ? v310 : v200; }

void referencia(TqelNFeDataSets& ds, TVersaoManual t, std::vector<Valor> campos) {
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
Digitar complementar(Digitar mais) {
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
      set(ds, {{"nDI_I19", "1301234567"}, {"dDI_I20", "2013-06-01"}, {"xLocDesemb_I21", "Santos"},
                     {"UFDesemb_I22", "SP"}, {"dDesemb_I23", "2013-06-03"}, {"cExportador_I24", "EXP01"}});
      if (t == vm50a) set(ds, {{"tpViaTransp_I23a", "7"}, {"tpIntermedio_I23c", "1"}});
      for (int a = 1; a <= adicoes; ++a) {
        ds.IncluirParte("ADI");
        set(ds, {{"nAdicao_I26", "1"}, {"nSeqAdic_I27", std::to_string(a)}, {"cFabricante_I28", "FAB01"}});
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
      set(ds, {{"nDup_Y08", std::to_string(i)}, {"dVenc_Y09", "2013-07-14"}, {"vDup_Y10", "1.00"}});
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
// One import declaration of layout 3.10 with one addition.
Digitar declaracao310(std::vector<Valor> campos, std::vector<Valor> adicao) {
  return [=](TqelNFeDataSets& ds, TVersaoManual) {
    ds.IncluirParte("DI");
    set(ds, {{"nDI_I19", "1601234567"}, {"dDI_I20", "2016-03-01"}, {"xLocDesemb_I21", "Santos"},
                   {"UFDesemb_I22", "SP"}, {"dDesemb_I23", "2016-03-03"}, {"tpViaTransp_I23a", "7"},
                   {"tpIntermedio_I23c", "1"}, {"cExportador_I24", "EXP01"}});
    set(ds, std::span<const Valor>(campos));
    ds.IncluirParte("ADI");
    set(ds, {{"nAdicao_I26", "1"}, {"nSeqAdic_I27", "1"}, {"cFabricante_I28", "FAB01"}});
    set(ds, std::span<const Valor>(adicao));
    ds.SalvarParte("ADI");
    ds.SalvarParte("DI");
  };
}
// The export detail the open item was given, with an indirect export when a key is given.
Digitar exportacao(const char* drawback, const char* chave) {
  return [=](TqelNFeDataSets& ds, TVersaoManual) {
    if (drawback) set(ds, {{"nDraw_I51", drawback}});
    if (chave) set(ds, {{"nRE_I53", "160012345678"}, {"chNFe_I54", chave}, {"qExport_I55", "1.0000"}});
  };
}
// Fuel of the open item, in the table's field names.
Digitar combustivel(const char* anp, std::vector<Valor> mais) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    set(ds, {{n(t, "cProdANP_L102", "cProdANP_LA02"), anp}, {n(t, "UFCons_L120", "UFCons_LA06"), "MG"}});
    set(ds, std::span<const Valor>(mais));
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
      set(ds, {{"dhEmi_B09", momento310}, {"dhSaiEnt_B10", saida310}});
    } else {
      set(ds, {{"dEmi_B09", dia200}, {"dSaiEnt_B10", dia200}});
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
std::vector<Valor> naoContribuinte(std::vector<Valor> mais, bool vespera) {
  std::vector<Valor> campos = {{"dhEmi_B09", vespera ? "2016-06-30T10:00:00-03:00" : "2016-07-01T10:00:00-03:00"},
                                     {"dhSaiEnt_B10", vespera ? "2016-06-30T14:00:00-03:00" : "2016-07-01T14:00:00-03:00"},
                                     {"indFinal_B25a", "1"},
                                     {"indIEDest_E16a", "9"},
                                     {"IE_E17", ""}};
  campos.insert(campos.end(), mais.begin(), mais.end());
  return campos;
}
std::vector<Valor> partilha(std::vector<Valor> mais) {
  std::vector<Valor> campos = {{"vBCUFDest_NA03", "200.00"},    {"pFCPUFDest_NA05", "0.00"},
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
std::vector<Valor> mais(std::vector<Valor> a, const std::vector<Valor>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const char* const kChave310 = "35160231572604000136550010000000991000000997";
const std::vector<Valor> kIsencao = {{"CST_N12", "40"}, {"motDesICMS_N28", "7"}};
// Layout 3.10 writes no ICMS value in an exempt item.
const std::vector<Valor> kSemIcms = {{"CST_N12", "40"}, {"modBC_N13", ""}, {"vBC_N15", ""}, {"pICMS_N16", ""},
                                           {"vICMS_N17", ""}, {"vICMSDeson_N27a", "0.00"}};
const std::vector<Valor> kIsencao310 = mais(kSemIcms, {{"motDesICMS_N28", "7"}});
// The free-zone exemption of the open item in the table's layout.
Digitar isencao() {
  return [](TqelNFeDataSets& ds, TVersaoManual t) {
    set(ds, std::span<const Valor>(t == vm50a ? kIsencao310 : kIsencao));
  };
}
const std::vector<Valor> kExterior = {{"idDest_B11a", "3"}};
const std::vector<Valor> kEstrangeiro = {{"CNPJ_E02", ""}, {"idEstrangeiro_E03a", "UY2145367"}};
const std::vector<Valor> kDiferido = {{"CST_N12", "51"}, {"vBC_N15", "1000.00"}, {"pICMS_N16", "18.00"},
                                            {"vICMSOp_N16a", "180.00"}, {"pDif_N16b", "50.00"},
                                            {"vICMSDif_N16c", "90.00"}, {"vICMS_N17", "90.00"}};
const std::vector<Valor> kEncerrante = {{"nBico_LA12", "1"}, {"nTanque_LA14", "1"},
                                              {"vEncIni_LA15", "100.000"}, {"vEncFin_LA16", "200.000"}};
const std::vector<Valor> kComSt = {{"dhEmi_B09", "2016-04-01T10:00:00-03:00"},
                                         {"dhSaiEnt_B10", "2016-04-01T14:00:00-03:00"},
                                         {"CST_N12", "10"}, {"modBCST_N18", "4"}, {"vBCST_N21", "100.00"},
                                         {"pICMSST_N22", "10.00"}, {"vICMSST_N23", "10.00"}};


// Item values spread over the open item and a third one.
Digitar doisItens(std::vector<Valor> segundo, std::vector<Valor> terceiro) {
  return [=](TqelNFeDataSets& ds, TVersaoManual t) {
    set(ds, std::span<const Valor>(segundo));
    digitarItem(ds, t, "3", "TIN-03", "0.00", "0.00", "0.00");
    set(ds, std::span<const Valor>(terceiro));
  };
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

}  // namespace lumenar::nfe::test
