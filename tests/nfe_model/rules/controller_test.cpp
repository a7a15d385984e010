// Running a table of rules: rejection texts, run order, per-item walks, the
// skip list and tables whose classes are missing.
#include "nfe_model/rules/controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "tests/nfe_model/datasets/nfe_typing.h"
#include "tests/nfe_model/rules/scripted_rules.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;

// Each test gets a fresh data root and an empty dataset, and reads what the rules did from three
// places: the exception text, the names in rules.ran and the error log on disk. The registry lives
// as long as the fixture, because its factories hold a pointer to it.
class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::useFreshDataRoot();
    ds = CriarDataSetEsquema(TVersaoEsquema::pl_006m);
    ds->SetXMLDicionario(test::baseDictionary());
    // The Windows path lands under the test root with the drive letter as a folder, so logged()
    // looks in root/c/nfe/logs.
    ds->SetDiretorioLogErro("c:\\nfe\\logs");
  }

  // The base NF-e with its items saved.
  void typeNFe(int items) {
    // The item number and product code replace those of kItem, so item 2 reads "2" and "002". With
    // items at 0 the loop is skipped and an NF-e without items is saved.
    test::Typist typist(*ds);
    typist.start().set(test::kNFeMinima);
    for (int n = 1; n <= items; ++n) {
      const std::string numero = std::to_string(n);
      typist.item().set(test::kItem).set({{"nItem_H02", numero}, {"cProd_I02", "00" + numero}});
    }
    typist.save();
  }

  // The controller is new on every call, so a skip list from one run can't reach the next.
  void run(std::span<const RuleEntry> tabela, std::string_view excecoes = "") {
    TqelControllerRulesNFe controlador(rules.registry);
    controlador.SetDataSet(ds.get());
    controlador.SetExcecoesDeRegras(excecoes);
    controlador.Executar(tabela);
  }

  std::string logged() const { return test::readFile(root / "c" / "nfe" / "logs" / "nfe_exception.log"); }

  std::filesystem::path root;
  std::unique_ptr<TqelNFeCustomDataSet> ds;
  test::ScriptedRegistry rules;
};

// A false verdict makes ScriptedRule::Validar call Rejeitar, which raises the refusal.
bool refuse(test::ScriptedRule&) { return false; }

TEST_F(Controller, ARefusalNamesTheRuleItsCodeMessageAndField) {
  // The text has a fixed frame around the entry's fields. An empty code leaves two spaces before
  // the dash, an empty field leaves the last label bare, and the full stop is added even to a
  // message that ends with one, hence the ".." of GB13.
  const struct {
    RuleEntry entrada;
    std::string texto;
  } cases[] = {
      {{"TqelNFeGA03", vm50, "GA03", "ID_A03", "502", "Rejeição: Erro na Chave de Acesso"},
       "[GA03]: 502 - Rejeição: Erro na Chave de Acesso.\r\nVerifique o Campo: ID_A03"},
      {{"TqelNFeGI01", vm40, "GI01", "", "", "Rejeição: Item sem produto"},
       "[GI01]:  - Rejeição: Item sem produto.\r\nVerifique o Campo: "},
      {{"TqelNFeGB13", vm50a, "GB13", "dEmi_B09", "228", "Rejeição: Data de Emissão muito atrasada."},
       "[GB13]: 228 - Rejeição: Data de Emissão muito atrasada..\r\nVerifique o Campo: dEmi_B09"},
  };
  typeNFe(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    // Starting from no log lets the count below be exactly one for this case.
    std::filesystem::remove_all(root / "c" / "nfe" / "logs");
    rules.add(std::string(c.entrada.Classe), refuse);
    EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { run({&c.entrada, 1}); }), c.texto);
    const std::string log = logged();
    EXPECT_EQ(test::occurrences(log, " - EqelNFeRuleException : "), 1) << log;
    EXPECT_TRUE(log.ends_with(" - EqelNFeRuleException : " + c.texto + "\n")) << log;
    // The refusal leaves by exception, so this checks that unwinding frees the rule too.
    EXPECT_EQ(test::rulesAlive, 0);
  }
}

TEST_F(Controller, TheFirstRefusalInTableOrderEndsTheRun) {
  // GB12 would refuse as well. Its absence from rules.ran shows that the run stopped at GB07, not
  // merely that GB07 was reported first.
  const RuleEntry tabela[] = {{"TqelNFeGA03", vm50, "GA03"},
                              {"TqelNFeGB07", vm50, "GB07", "", "", "primeira"},
                              {"TqelNFeGB12", vm50, "GB12", "", "", "segunda"}};
  rules.add("TqelNFeGA03").add("TqelNFeGB07", refuse).add("TqelNFeGB12", refuse);
  typeNFe(1);
  // Built here instead of through run(), so the controller is still alive when rulesAlive is
  // checked: the rules must go when Executar ends, not when the controller does.
  TqelControllerRulesNFe controlador(rules.registry);
  controlador.SetDataSet(ds.get());
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { controlador.Executar(tabela); }),
            "[GB07]:  - primeira.\r\nVerifique o Campo: ");
  EXPECT_EQ(rules.ran, (std::vector<std::string>{"TqelNFeGA03", "TqelNFeGB07"}));
  EXPECT_EQ(test::rulesAlive, 0) << "the rules of a run outlive it";
}

TEST_F(Controller, PerItemRulesWalkTheItemsAndStopOnTheFailingOne) {
  const RuleEntry tabela[] = {{"TqelNFeGI03", vm50, "GI03", "cProd_I02", "", "Item recusado"}};
  std::vector<std::string> produtos;
  // Reads the product through Produto() and the item number through Campo(), so both must follow
  // the item the walk is on.
  rules.addItem("TqelNFeGI03", [&](test::ScriptedItemRule& regra) {
    produtos.push_back(regra.Produto()->FieldByName("cProd_I02").AsString());
    return regra.Campo("nItem_H02").AsString() != "2";
  });
  typeNFe(3);
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { run(tabela); }),
            "[GI03]:  - Item recusado.\r\nVerifique o Campo: cProd_I02");
  EXPECT_EQ(produtos, (std::vector<std::string>{"001", "002"}));
  // The walk leaves the dataset on the item that failed, which lets a caller show it.
  EXPECT_EQ(ds->GetCampo("nItem_H02").AsString(), "2");

  // Registering the class again puts this check in place of the earlier one.
  rules.addItem("TqelNFeGI03", [](test::ScriptedItemRule&) { return true; });
  rules.ran.clear();
  run(tabela);
  EXPECT_EQ(rules.ran.size(), 3u);
  // A walk without a failure ends past the last item, unlike the stop on item 2 above.
  EXPECT_TRUE(ds->Parte('H').Eof());

  // Without items ValidarItem is never called, so the rule passes whatever its check would say.
  typeNFe(0);
  rules.ran.clear();
  run(tabela);
  EXPECT_TRUE(rules.ran.empty());
  EXPECT_EQ(test::rulesAlive, 0);
}

TEST_F(Controller, RulesWhoseIdOccursInTheExceptionsAreSkipped) {
  // GB25_2 and GB25_3 share the id GB25.2, so one exception skips both. The last entry has no id.
  const RuleEntry tabela[] = {{"TqelNFeGA03", vm50, "GA03"},     {"TqelNFeGE02", vm50, "GE02"},
                              {"TqelNFeGE02_1", vm50, "GE02.1"}, {"TqelNFeGB25_2", vm50, "GB25.2"},
                              {"TqelNFeGB25_3", vm50, "GB25.2"}, {"TqelNFeSemId", vm50}};
  rules.passing(tabela);
  typeNFe(1);
  // The id is searched for inside the exception text, with case respected. "GE02.1" therefore
  // skips GE02 as well as GE02.1, while "ga03" skips nothing. The rule without an id runs in all
  // cases, although an empty text occurs in any string.
  const struct {
    const char* excecoes;
    std::vector<std::string> ran;
  } cases[] = {
      {"GA03", {"TqelNFeGE02", "TqelNFeGE02_1", "TqelNFeGB25_2", "TqelNFeGB25_3", "TqelNFeSemId"}},
      {"GE02.1", {"TqelNFeGA03", "TqelNFeGB25_2", "TqelNFeGB25_3", "TqelNFeSemId"}},
      {"GB25.2;GA03", {"TqelNFeGE02", "TqelNFeGE02_1", "TqelNFeSemId"}},
      {"", {"TqelNFeGA03", "TqelNFeGE02", "TqelNFeGE02_1", "TqelNFeGB25_2", "TqelNFeGB25_3", "TqelNFeSemId"}},
      {"ga03", {"TqelNFeGA03", "TqelNFeGE02", "TqelNFeGE02_1", "TqelNFeGB25_2", "TqelNFeGB25_3", "TqelNFeSemId"}},
  };
  for (const auto& c : cases) {
    rules.ran.clear();
    run(tabela, c.excecoes);
    EXPECT_EQ(rules.ran, c.ran) << c.excecoes;
  }
}

TEST_F(Controller, ATableWithAClassNotRegisteredRunsNoRule) {
  const RuleEntry tabela[] = {{"TqelNFeGA03", vm50, "GA03"}, {"TqelNFeGB07", vm50, "GB07"}};
  // GB07 is left out of the registry. GA03 comes first in the table and could run, yet it must
  // not: the classes are resolved before the first rule runs.
  rules.add("TqelNFeGA03");
  typeNFe(1);
  const std::string texto = "A regra de negócio TqelNFeGB07 não está disponível nesta versão.";
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { run(tabela); }), texto);
  EXPECT_TRUE(rules.ran.empty());
  EXPECT_EQ(test::rulesAlive, 0);
  EXPECT_NE(logged().find(" - EqelNFeRuleException : " + texto), std::string::npos);
}

TEST_F(Controller, KindsChooseTheNormalisingSetOrNothing) {
  // Both sets are registered, so an empty run for kind 2 can't come from missing classes.
  rules.passing(NormalisingRuleTable()).passing(RuleTable(vm50));
  typeNFe(1);
  TqelControllerRulesNFe controlador(rules.registry);
  controlador.SetDataSet(ds.get());
  controlador.Executar(0);
  EXPECT_EQ(rules.ran, (std::vector<std::string>{"TqelNFeVusta1", "TqelNFeVusta2", "TqelNFeVusta3", "TqelNFeVusta4"}));
  rules.ran.clear();
  controlador.Executar(2);
  EXPECT_TRUE(rules.ran.empty());
}

TEST_F(Controller, ARuleReadsTheNFeAndItsParts) {
  // Kept outside the rule because the rule is freed before the expectations below are reached.
  bool preenchidas[2] = {};
  rules.add("TqelNFeGA03", [&](test::ScriptedRule& regra) {
    preenchidas[0] = regra.PartePreenchida("E");
    preenchidas[1] = regra.PartePreenchida("F");  // opened with the NF-e, nothing typed
    // A false result here would make run() throw and fail the test.
    return regra.Campo("xNome_E04").AsString() == "Maria Souza" && regra.Parte("H").RecordCount() == 1;
  });
  const RuleEntry tabela[] = {{"TqelNFeGA03", vm50, "GA03"}};
  typeNFe(1);
  run(tabela);
  EXPECT_TRUE(preenchidas[0]);
  EXPECT_FALSE(preenchidas[1]);
}

TEST_F(Controller, ARuleWithoutTheNFeRefusesToRun) {
  std::vector<std::string> ran;
  // Made by hand without a registry or controller, so nobody calls SetDataSet on it.
  test::ScriptedRule regra({"TqelNFeGA03", vm40, "GA03", "ID_A03", "502", "x"}, "TqelNFeGA03", {}, ran);
  EXPECT_EQ(regra.VersaoManual(), vm40);
  EXPECT_TRUE(regra.Enabled());
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { regra.Validar(); }),
            "DataSet não configurado para validação da NFe.");
  // Without a dataset there is no configured log folder, and the entry goes to the program's own
  // folder.
  EXPECT_NE(test::readFile(root / "program" / "nfe_exception.log").find("DataSet não configurado"), std::string::npos);
  EXPECT_TRUE(regra.Utils().IsValidCnpj("11222333000181"));
  // The base Validar throws before the scripted one notes the run.
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace lumenar::nfe
