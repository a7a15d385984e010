// The rules of the technical notes and of layout 3.10 on their decided
// conditions, and every rule table run whole through Salvar.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nfe_model/exceptions.h"
#include "nfe_model/rules/rule_registry.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/nfe_model/rules/catalogue_cases.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;
using namespace test;

// The interstate rate of imported goods (4 % from 2013), step by step.
TEST_F(CatalogueRunner, TheImportRateTestDecidesAtItsFirstDecidingStep) {
  // This base is refused: imported origin, a numeric state registration, dates from 2013 on and a
  // rate of 12 % where 4 % is due. Most rows below change a single condition of it, so a row that
  // passes shows that this one condition is enough to let the NF-e through.
  const std::vector<test::Valor> importado = {{"orig_N11", "1"}, {"IE_E17", "123"}, {"dEmi_B09", "2013-01-01"},
                                              {"dSaiEnt_B10", "2013-01-01"}, {"pICMS_N16", "12.00"}};
  // The same base without the two date fields, for the rows of the vm50a table.
  const std::vector<test::Valor> importado310 = {{"orig_N11", "1"}, {"IE_E17", "123"}, {"pICMS_N16", "12.00"}};
  // Digits 3 to 6 of an access key are year and month, here 1212. The NF-e complements one from
  // December 2012, before the 4 % rate, so 12 % is accepted.
  const Digitar referida12 = complementar(chaveReferida("35121231572604000136550010000000991000000992",
                                                        "35121231572604000136550010000000991000000992"));
  // For the 2012 row both the issue and the exit date move to 31 December. Origin 8 is refused by
  // GN16_NT006_2013 just as origin 1 is in the other refused rows.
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
    // The class repeats across rows, so the row's index is added, taken from its distance to the
    // start of the array.
    SCOPED_TRACE(std::string(c.classe) + (c.recusa ? " recusa" : " passa") + " " + std::to_string(&c - cases));
    const RuleEntry& e = entradaDe(c.tabela, c.classe);
    try {
      // An empty result means the rule passed. A refusal must match the whole text built from the
      // entry, so a refusal by another rule doesn't count.
      EXPECT_EQ(executar(c.tabela, e, c.campos, c.antes, {}), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      // An unexpected exception is charged to its row and the remaining rows still run.
      ADD_FAILURE() << erro.what();
    }
  }
}

// Conditions this system settles where the catalogue's would refuse what the
// state accepts, and the clock of the date rules.
TEST_F(CatalogueRunner, SettledConditionsAndTheDateRules) {
  const Depois propria = referirPropria();
  // Today is 15 March 2016 for the vm50a rows. 15 April is 31 days ahead and refused, 14 April is
  // 30 and passes. 11:30:06 at -02:00 is 10:30:06 at -03:00, so GB09_2 has to compare moments and
  // not the written hours.
  const struct {
    TVersaoManual tabela;
    std::string_view classe;
    // Values sit on the edge of each condition. A base of 1000.00 at 2.00 % gives exactly the
    // 20.00 typed for NA13_10. For N16_20, a sale to BA is refused at 7.50 and passes at 7.00.
    // NA09_30 depends on direction: 7.00 passes towards BA and is refused from BA to SP.
    std::vector<test::Valor> campos;
    // A change handed to executar as its last argument, apart from the typed fields, for states
    // that plain field values don't give, such as the year inside the key.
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
      // No earlier step is passed here; the rows differ in their fields and in the later change.
      EXPECT_EQ(executar(c.tabela, e, c.campos, {}, c.depois), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
  // Clearance 150 and 200 days (6.57 average months) before today.
  const RuleEntry& gi23 = entradaDe(vm50a, "TqelNFeGI23_10");
  // From 17 October to 15 March is 14+30+31+31+29+15 = 150 days, about 4.93 average months, which
  // passes. The 200 days of the next line don't, so the limit lies between the two.
  EXPECT_EQ(executar(vm50a, gi23, {}, declaracao310({{"dDesemb_I23", "2015-10-17"}}), {}), "");
  EXPECT_EQ(executar(vm50a, gi23, {}, declaracao310({{"dDesemb_I23", "2015-08-28"}}), {}), recusa(gi23));
}

// The rules that look at every item refuse a breach on an earlier item.
TEST_F(CatalogueRunner, ABreachOnAnEarlierItemIsRefused) {
  // A reference with a key would satisfy I08_190, so its refused row has to run without one.
  const auto semChave = esvaziar("NREF");
  // A rule that kept the verdict of its last item would miss most of these, as the second item
  // carries the breach and the third is in order. In N16_20 that is 12.01 on the second item
  // alone. The N12_70 pair goes the other way: CFOP 6915 excuses the second item, and the refusal
  // comes from CST 10 on the third, so without it the NF-e passes.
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
      // Both items are typed in the fourth argument, which leaves the last one free for changes
      // such as semChave.
      EXPECT_EQ(executar(vm50a, e, c.documento, doisItens(c.segundo, c.terceiro), c.depois), c.recusa ? recusa(e) : "");
    } catch (const std::exception& erro) {
      ADD_FAILURE() << erro.what();
    }
  }
  // Indirect export passes when any reference carries a key, the last being a paper invoice.
  const RuleEntry& i08 = entradaDe(vm50a, "TqelNFeI08_190_NT015_002");
  // One item with CFOP 7501 as in the first row above, but accepted because of the reference.
  EXPECT_EQ(executar(vm50a, i08, {{"CFOP_I08", "7501"}}, nfReferida("31572604000136"), {}), "");
}

TEST_F(CatalogueRunner, FailuresOfTheTechnicalNoteRoutinesPassThrough) {
  // The key has 43 digits, one short of the 44 of a full access key, so the check routine rejects
  // its parameter. The error arrives as its own type and not as a refusal of GI54.
  EXPECT_THROW(executar(vm50a, entradaDe(vm50a, "TqelNFeGI54"), {{"CFOP_I08", "7101"}},
                        exportacao(nullptr, "3516023157260400013655001000000099100000099"), {}),
               EqelCheckParams);
  // "A5" is no number, so reading the year fails before any comparison.
  EXPECT_THROW(executar(vm50, entradaDe(vm50, "TqelNFeJ02_c_NT003_2012"), {}, {}, anoDaChave("A5")),
               std::invalid_argument);
  // Month 13 fails in the date conversion, before the months since clearance are counted.
  EXPECT_THROW(executar(vm50a, entradaDe(vm50a, "TqelNFeGI23_10"), {}, declaracao310({{"dDesemb_I23", "2016-13-01"}}), {}),
               EqelNFEConvertDateException);
}

// Every table through Salvar with both switches on: the valid NF-e runs every
// rule, none refuses, and the NF-e in the batch is the schema's; with two
// breaches only the first of the table is reported, after the NF-e joined the batch.
class CountedRule : public TqelNFeRule {
 public:
  // Wraps a real rule under the same id, field, code, message and version, so the controller
  // treats it as the rule it stands for. The counter belongs to the test and must outlive the
  // rule.
  CountedRule(const RuleEntry& e, std::unique_ptr<TqelNFeRule> real, int& runs)
      : TqelNFeRule(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo), std::string(e.Mensagem),
                    e.VersaoManual),
        real_(std::move(real)),
        runs_(runs) {}
  // Counts before delegating, so a rule that refuses is counted too. Its exception passes through
  // unchanged.
  void Validar() override {
    ++runs_;
    // The controller gives the dataset to the wrapper alone. Without this line the real rule would
    // refuse to run for lack of one.
    real_->SetDataSet(DataSet());
    real_->Validar();
  }

 private:
  std::unique_ptr<TqelNFeRule> real_;
  int& runs_;
};

TEST_F(CatalogueRunner, EveryTableRunsWholeThroughSalvar) {
  // Declared before the registry because the factories keep a reference to it.
  int runs = 0;
  RuleRegistry contadas;
  // The tables share classes and the normalising set comes up three times. Registering a class
  // again is harmless, since its factory does the same work.
  for (TVersaoManual tabela : {vm40, vm50, vm50a}) {
    for (std::span<const RuleEntry> entradas : {RuleTable(tabela), NormalisingRuleTable()}) {
      for (const RuleEntry& e : entradas) {
        const RuleRegistry::Factory* real = ProgramRuleRegistry().Find(e.Classe);
        // Ends the test before a null factory could be captured and called.
        ASSERT_NE(real, nullptr) << e.Classe;
        contadas.Register(e.Classe, [real, &runs](const RuleEntry& entrada) {
          // Built from the entry given at run time and not from the one in the loop, so a class
          // found in several tables gets the id and version of the table being run.
          return std::make_unique<CountedRule>(entrada, (*real)(entrada), runs);
        });
      }
    }
  }
  // The rule counts are the table sizes. vm50a runs twice, against two schema versions that share
  // its dictionary.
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
    // The date rules compare with the current time, so the clock is set to the moment that suits
    // this table's NF-e. It has to stay in place until Salvar is done.
    test::RelogioFixo relogio(test::momentoDaTabela(c.tabela));
    TqelNFeDataSets ds;
    ds.SetRuleRegistry(contadas);
    ds.SetVersaoEsquema(c.versao);
    ds.SetXMLDicionario(std::string(NFE_TEMPLATES) + "/" + c.dicionario + "/NFeDataSets.xml");
    ds.SetValidaRegrasNegocio(true);
    ds.SetValidaRegrasNegocioVusta(true);
    test::digitarNFeValida(ds, c.tabela);
    // Reset after the typing, so the count covers Salvar alone.
    runs = 0;
    EXPECT_NO_THROW(ds.Salvar());
    // The 4 are the normalising rules, which run because of the second switch: 95 for vm40, 107
    // for vm50 and 189 for vm50a.
    EXPECT_EQ(runs, c.regras + 4);
    // Ends the test on an empty batch, since back() below needs an element.
    ASSERT_EQ(ds.LoteNFe().size(), 1u);
    // An empty result means that the schema found nothing to object to.
    EXPECT_EQ(test::validarInfNFe(ds.LoteNFe().back(), c.versao), "");
  }
  // A DANFE format of NFC-e (GB21.2) and a discount above the product (GI17.10, later).
  test::RelogioFixo relogio(test::momentoDaTabela(vm50a));
  TqelNFeDataSets ds;
  ds.SetRuleRegistry(contadas);
  test::usarTabela(ds, vm50a);
  // The switch for the normalising set is not turned on here; the two breaches concern the
  // business rules.
  ds.SetValidaRegrasNegocio(true);
  test::digitarNFeValida(ds, vm50a);
  // Both fields break a rule at once. GB21_2 stands before GI17_10 in kVm50a, so it alone is
  // reported.
  test::set(ds, {{"tpImp_B21", "4"}, {"vDesc_I17", "200.01"}});
  const RuleEntry& gb21 = entradaDe(vm50a, "TqelNFeGB21_2");
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { ds.Salvar(); }), recusa(gb21));
  // The NF-e is in the batch although Salvar threw, so a caller that catches the refusal can't
  // take an exception to mean that nothing was added.
  EXPECT_EQ(ds.LoteNFe().size(), 1u);
}

}  // namespace
}  // namespace lumenar::nfe
