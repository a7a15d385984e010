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
#include "tests/nfe_model/rules/catalogue_cases.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;
using namespace test;

// The entries of the three tables whose class these catalogues hold.
struct Entrada {
  TVersaoManual tabela;
  // The table has to be kept beside the entry, because an entry's own VersaoManual can name
  // another manual: TqelNFeGW16_NT005_2013 is found through vm50a but carries vm50.
  RuleEntry entrada;
};
// Walks the tables of vm40, vm50 and vm50a and keeps an entry when LinhaCatalogo knows its class
// under that table's bit. A class that stands in several tables is returned once for each, so it
// is tested against the valid NF-e of each layout.
std::vector<Entrada> entradasDoCatalogo() {
  std::vector<Entrada> entradas;
  // The first pair is spelled out because the list's element type is deduced from it; the plain
  // braces after it could not supply one.
  for (const auto& [tabela, bit] : {std::pair{vm40, kTabelaVm40}, {vm50, kTabelaVm50}, {vm50a, kTabelaVm50a}}) {
    for (const RuleEntry& e : RuleTable(tabela)) {
      if (LinhaCatalogo(e.Classe, bit)) entradas.push_back({tabela, e});
    }
  }
  return entradas;
}

// Classes without a case row: none may be left.
const std::set<std::string_view> kSemCaso = {};

// Runs each entry alone through executar, once on a document changed to break it and once on one
// that stays within it. executar hands back the refusal's text or an empty string, so a plain
// string comparison tells a wrong refusal, a missing one and a wrong text apart.
TEST_F(CatalogueRunner, EveryEntryRefusesItsBreakAndPassesItsBound) {
  // Classes without a row are gathered instead of failing at once, so that one run names them all.
  std::set<std::string> semCaso;
  for (const auto& [tabela, entrada] : entradasDoCatalogo()) {
    const std::string classe(entrada.Classe);
    // The table number is part of the trace because the same class can come up under more than one
    // table.
    SCOPED_TRACE(classe + " " + std::to_string(static_cast<int>(tabela)));
    // Entries named Vusta are left to the test of the normalising rules further down, which checks
    // what they change in the written NF-e.
    if (entrada.Name.starts_with("Vusta")) continue;
    // Layout 2.00 has no emission type 9: the component refuses to type it.
    if (classe == "TqelNFeGB22_1" && tabela != vm50a) continue;
    const std::optional<Caso> caso = casoDe(classe);
    if (!caso) {
      semCaso.insert(classe);
      continue;
    }
    // Put together from the entry's own columns: Name GB06, code 765 and field mod_B06 give
    // "[GB06]: 765 - ", the message, a full stop, the line break and "Verifique o Campo: mod_B06".
    // An empty column leaves its separators in place.
    const std::string esperado = "[" + std::string(entrada.Name) + "]: " + std::string(entrada.Codigo) + " - " +
                                 std::string(entrada.Mensagem) + ".\r\nVerifique o Campo: " +
                                 std::string(entrada.FieldName);
    // executar turns a rule refusal into text and lets other exceptions out, for instance from
    // typing or saving. Catching them per entry marks that entry as failed and lets the loop go on
    // to the next.
    try {
      if (!caso->nuncaRecusa) {
        EXPECT_EQ(executar(tabela, entrada, caso->quebra, caso->antesQuebra, caso->depoisQuebra), esperado);
      }
      // Filled by executar straight after Salvar and before depoisPassa is applied, so the schema
      // check below sees the NF-e as written, without the later change to the records.
      std::string xml;
      EXPECT_EQ(executar(tabela, entrada, caso->passa, caso->antesPassa, caso->depoisPassa, &xml), "");
      // A passing document must also satisfy the schema of its table's version, which keeps a case
      // from passing on an NF-e that could not exist. The breaking document gets no such check.
      EXPECT_EQ(test::validarInfNFe(xml, test::versaoDaTabela(tabela)), "");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  std::set<std::string> esperados(kSemCaso.begin(), kSemCaso.end());
  // Equality works in both directions: it fails for a class that lacks a row and for one still
  // listed in kSemCaso that has gained a row.
  EXPECT_EQ(semCaso, esperados);
}

// Pins refusal texts as literals, where the test above derives them from the table. It saves no
// NF-e and so needs neither the fixture nor a data root.
TEST(CatalogueTexts, AsTheCatalogueWritesThem) {
  // Compared character by character, spacing included. The template adds its own full stop, so a
  // message that already ends in one shows two, as in GB13; GI01 has neither code nor field and
  // leaves both places blank. The bracketed name comes from the entry and need not match the
  // class: TqelNFeGB26 reports GB25.2.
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
    // A class the registry lacks makes the component refuse the whole version table on saving, so
    // each name is looked up here.
    for (const RuleEntry& e : RuleTable(tabela)) EXPECT_NE(ProgramRuleRegistry().Find(e.Classe), nullptr) << e.Classe;
  }
  // Every entry of a class of this catalogue carries its values; Vusta has none.
  for (const RuleEntry& e : NormalisingRuleTable()) EXPECT_EQ(recusa(e), "[" + std::string(e.Name) + "]:  - .\r\nVerifique o Campo: ");
  EXPECT_EQ(entradaDe(vm40, "TqelNFeGW03").Codigo, "531");
  // The manual held in the entry is not the table it was found in, so code that needs the table
  // must not read it from here.
  EXPECT_EQ(entradaDe(vm50a, "TqelNFeGW16_NT005_2013").VersaoManual, vm50);
  EXPECT_EQ(entradaDe(vm50a, "TqelNFeGW16_NT005_2013").Name, "GW16");
}

// Behaviours the catalogue decides on, and failures that pass through.
TEST_F(CatalogueRunner, DecidedBehavioursAndTheClock) {
  using namespace std::chrono;
  // Each row changes a few fields of the valid NF-e and says whether the rule then refuses it. The
  // GB28 rows of vm50a mark a bound of one second: 11:30:05-02:00, which is 13:30:05 UTC, passes,
  // and 11:30:06-02:00 is refused. Other rows fix what an empty field or the text "null" does, and
  // that vBCST_W05 of 1.00 passes the vm40 rule but not the vm50 one.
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
    // Several rows share a class, so the first field's value tells them apart. front() requires
    // each row to have at least one field.
    SCOPED_TRACE(std::string(c.classe) + " " + std::string(c.campos.front().second));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    // The empty functions are skipped by executar, so the row's fields are the whole difference
    // from the valid NF-e.
    EXPECT_EQ(executar(c.tabela, e, c.campos, {}, {}), c.recusa ? recusa(e) : "");
  }
}



// Covers rules that must read more than the open item: sums over the items, and a condition that
// an earlier item alone can trigger.
TEST_F(CatalogueRunner, RulesThatLookAtEveryItem) {
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    Digitar itens;
    // Typed after itens has run, since executar calls its antes function before it sets the
    // fields. Freight of 10.10 and 20.20 must match 30.30, and a total one cent higher is refused.
    // Exemptions of 5.00 under CST 40 and 5.00 under CST 41 need 10.00; a total of 5.00, as if one
    // item counted, is refused.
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
    // An exception other than a refusal fails its own row and leaves the remaining rows to run.
    try {
      EXPECT_EQ(executar(c.tabela, e, c.total, c.itens, {}), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
}

TEST_F(CatalogueRunner, FailuresOfTheRoutinesARuleCallsPassThrough) {
  // The municipality code has a letter O where a digit belongs. The conversion error has to come
  // out as std::invalid_argument and not be reported as a refusal of the rule.
  EXPECT_THROW(executar(vm40, entradaDe(vm40, "TqelNFeGB12"), {{"cMunFG_B12", "35O9502"}}, {}, {}),
               std::invalid_argument);
  // A decimal comma, where the fields use a point, has to surface in the same way.
  EXPECT_THROW(executar(vm40, entradaDe(vm40, "TqelNFeGW03"), {{"vBC_W03", "1,50"}}, {}, {}), std::invalid_argument);
}

// Puts a null text into a destination-state value of the saved records and checks what the rule
// leaves there. It drives the controller itself, because executar would not give access to the
// records afterwards.
TEST_F(CatalogueRunner, ThePartitionTotalsReadNullAsTheCatalogueSays) {
  // Fixed here because this test bypasses executar, which otherwise sets the clock for the table's
  // moment.
  test::RelogioFixo relogio(test::momentoDaTabela(vm50a));
  for (const auto& [classe, campo, total, deixado] :
       {std::tuple{"TqelNFeW04e_10_NT003_2015", "vICMSUFDest_NA15", "vICMSUFDest_W04e", "0.00"},
        {"TqelNFeW04c_10_NT003_2015", "vFCPUFDest_NA13", "vFCPUFDest_W04c", "null"}}) {
    SCOPED_TRACE(classe);
    // A new component for each pass, so the record edited for one rule cannot reach the other.
    TqelNFeDataSets ds;
    test::usarTabela(ds, vm50a);
    test::digitarNFeValida(ds, vm50a);
    test::set(ds, {{"vFCPUFDest_NA13", "0.00"}, {"vICMSUFDest_NA15", "0.00"}, {"vICMSUFRemet_NA17", "0.00"},
                   {"pICMSInter_NA09", "12.00"}});
    ds.Salvar();
    TXmlDataSetNFe& na = ds.DataSetRegras().GetParte("NA");
    // The edit is made after Salvar, on the last NA record, because the rule reads the saved
    // records and not the XML.
    na.Last();
    na.Edit();
    // The text typed follows from the expected result: upper-case "NULL" in vICMSUFDest_NA15 must
    // end as 0.00, while lower-case "null" in vFCPUFDest_NA13 must stay as it is.
    na.FieldByName(campo).SetAsString(std::string(deixado) == "0.00" ? "NULL" : "null");
    na.Post();
    TqelControllerRulesNFe controlador;
    controlador.SetDataSet(&ds.DataSetRegras());
    const RuleEntry& e = entradaDe(vm50a, classe);
    // A refusal would throw and fail the test, so reaching the next line also shows that the rule
    // accepts the document.
    controlador.Executar(std::span<const RuleEntry>(&e, 1));
    // Positioned again so that the check does not depend on where the rule left the cursor.
    na.Last();
    EXPECT_EQ(na.FieldByName(campo).AsString(), deixado);
    (void)total;
  }
}

// Here the rules run inside Salvar, through the component's own switch, so their effect has to be
// looked for in the written XML.
TEST_F(CatalogueRunner, TheNormalisingRulesAdjustTheNFeBeforeItIsWritten) {
  test::RelogioFixo relogio(test::momentoDaTabela(vm40));
  TqelNFeDataSets ds;
  test::usarTabela(ds, vm40);
  ds.SetValidaRegrasNegocioVusta(true);
  test::digitarNFeValida(ds, vm40);
  // A foreign recipient, a zero cNF and an empty verProc give the rules something to adjust: the
  // recipient's CNPJ must vanish, cNF must come out as eight digits and verProc as 1.0.
  test::set(ds, {{"UF_E12", "EX"}, {"cMun_E10", "9999999"}, {"cPais_E14", "8451"}, {"cNF_B03", "0"},
                 {"verProc_B27", ""}});
  ds.Salvar();
  std::string xml = ds.LoteNFe().back();
  EXPECT_EQ(xml.find("<CPF>"), std::string::npos) << xml;
  // The search covers the whole XML, so this number must not occur elsewhere in the valid NF-e,
  // its key included.
  EXPECT_EQ(xml.find("12345678000195"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<cNF>00000123</cNF>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<verProc>1.0</verProc>"), std::string::npos) << xml;

  // A CPF recipient loses the CNPJ; layout 4.00 gets a code that is not the number.
  test::digitarNFeValida(ds, vm40);
  test::set(ds, {{"CPF_E03", "12345678909"}});
  ds.Salvar();
  // The component is reused and its batch can hold the earlier NF-e too, so the newest one is
  // taken from the end.
  xml = ds.LoteNFe().back();
  EXPECT_EQ(xml.find("12345678000195"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<CPF>12345678909</CPF>"), std::string::npos) << xml;

  // Off and on pl_006j, the whole version table runs and accepts the valid NF-e.
  ds.SetValidaRegrasNegocioVusta(false);
  ds.SetValidaRegrasNegocio(true);
  test::digitarNFeValida(ds, vm40);
  EXPECT_NO_THROW(ds.Salvar());
}

// Exceptions are matched on the entry's Name and not on its class. TqelNFeGB25_2 and TqelNFeGB26
// share the name GB25.2, so naming it once switches both off.
TEST_F(CatalogueRunner, OneExceptionSkipsBothRulesOfTheSameId) {
  test::RelogioFixo relogio(test::momentoDaTabela(vm40));
  TqelNFeDataSets ds;
  test::usarTabela(ds, vm40);
  test::digitarNFeValida(ds, vm40);
  // complementar returns a function, which is called at once on ds; the referenced document must
  // be typed before Salvar closes the NF-e.
  complementar(nfReferida("12345678000195"))(ds, vm40);
  test::set(ds, {{"procEmi_B26", "1"}});
  ds.Salvar();
  const std::vector<RuleEntry> dois = {entradaDe(vm40, "TqelNFeGB25_2"), entradaDe(vm40, "TqelNFeGB26")};
  TqelControllerRulesNFe controlador;
  controlador.SetDataSet(&ds.DataSetRegras());
  EXPECT_THROW(controlador.Executar(dois), EqelNFeRuleException);
  controlador.SetExcecoesDeRegras("GB25.2");
  // Same controller and same records as in the refused run, so the exception list is the one thing
  // that can have changed the outcome.
  EXPECT_NO_THROW(controlador.Executar(dois));
}

}  // namespace
}  // namespace lumenar::nfe
