// The business rules around the data-set component's Salvar.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/rules/scripted_rules.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoEsquema;
using enum TDataSetState;

// Saves NF-e with scripted rules in place of the program's own. The registry notes in ran the
// class of each rule that is run, so the tests can check which rules Salvar started, in what order
// and where it stopped.
class SaveRules : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::useFreshDataRoot();
    ds.SetRuleRegistry(rules.registry);
    // This Windows path ends up under the data root as c/nfe/regras, where a test below reads the
    // log.
    ds.SetDiretorioLogErro("c:\\nfe\\regras");
  }

  std::filesystem::path root;
  // Declared before ds and therefore destroyed after it, so whatever ds keeps of the registry
  // stays valid for as long as ds lives.
  test::ScriptedRegistry rules;
  TqelNFeDataSets ds;
};

TEST_F(SaveRules, TheVersionRulesRunForTheManualsThatHaveATable) {
  // The scripts for all three tables are registered up front, so a count of zero below means that
  // no table was run, not that classes were lacking.
  for (TVersaoManual versao : {TVersaoManual::vm40, TVersaoManual::vm50, TVersaoManual::vm50a}) {
    rules.passing(RuleTable(versao));
  }
  const struct {
    TVersaoEsquema versao;
    std::size_t regras;
  } cases[] = {{pl_005a, 0}, {pl_005f, 0}, {pl_006j, 91}, {pl_006m, 103}, {pl_008i2, 185}};
  ds.SetValidaRegrasNegocio(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao));
    test::useBaseLayout(ds, c.versao);
    rules.ran.clear();
    test::typeNFe(ds);
    ds.Salvar();
    EXPECT_EQ(rules.ran.size(), c.regras);
    // ds is shared by all passes, yet the count stays at 1: no NF-e saved under the previous
    // layout is left in the batch.
    EXPECT_EQ(ds.LoteNFe().size(), 1u);
    // The rule objects created for a save must all be gone once it returns.
    EXPECT_EQ(test::rulesAlive, 0);
  }
  // Off, no table runs.
  ds.SetValidaRegrasNegocio(false);
  rules.ran.clear();
  test::typeNFe(ds);
  ds.Salvar();
  EXPECT_TRUE(rules.ran.empty());
  // Layout 4.00 has no table.
  ds.SetValidaRegrasNegocio(true);
  rules.ran.clear();
  test::useLayout400(ds);
  test::typeNFe400(ds);
  ds.Salvar();
  EXPECT_TRUE(rules.ran.empty());
  EXPECT_EQ(ds.LoteNFe().size(), 1u);
}

TEST_F(SaveRules, AVersionTableWithAMissingClassIsRefusedWhole) {
  // Registers each class of the table but one, to see what a single gap does.
  for (const RuleEntry& entrada : RuleTable(TVersaoManual::vm50)) {
    if (entrada.Classe != "TqelNFeGW16b_NT003_2013") rules.add(std::string(entrada.Classe));
  }
  test::useBaseLayout(ds, pl_006m);
  ds.SetValidaRegrasNegocio(true);
  test::typeNFe(ds);
  const std::string texto = "A regra de negócio TqelNFeGW16b_NT003_2013 não está disponível nesta versão.";
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { ds.Salvar(); }), texto);
  // Not even the rules that stand before the gap have run, so the classes are checked before the
  // first rule starts.
  EXPECT_TRUE(rules.ran.empty());
  // The version rules come after the NF-e has been written, so it stays in the batch and the
  // component is back in dsBrowse although Salvar threw.
  EXPECT_EQ(ds.LoteNFe().size(), 1u);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_NE(test::readFile(root / "c" / "nfe" / "regras" / "nfe_exception.log").find("EqelNFeRuleException : " + texto),
            std::string::npos);
}

TEST_F(SaveRules, AVersionRefusalComesAfterTheNFeJoinedTheBatch) {
  // passing comes first and add then puts the refusing script in place of the accepting one for
  // TqelNFeGB06. The script just returns false; the text comes from the table's entry.
  rules.passing(RuleTable(TVersaoManual::vm50a)).add("TqelNFeGB06", [](test::ScriptedRule&) { return false; });
  test::useBaseLayout(ds, pl_008i2);
  ds.SetValidaRegrasNegocio(true);
  ds.SetLoteNFe({"<infNFe>anterior</infNFe>"});
  test::typeNFe(ds);
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { ds.Salvar(); }),
            "[GB06]: 765 - Rejeição: Lote só poderá conter NF-e ou NFC-e.\r\nVerifique o Campo: mod_B06");
  // GA03 passed and GB06 refused, which ended the run: later entries of the table are not reached.
  EXPECT_EQ(rules.ran, (std::vector<std::string>{"TqelNFeGA03", "TqelNFeGB06"}));
  // The NF-e set beforehand plus the refused one, which had already joined.
  EXPECT_EQ(ds.LoteNFe().size(), 2u);
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(SaveRules, TheNormalisingRulesChangeTheNFeBeforeItIsWritten) {
  rules.passing(NormalisingRuleTable()).add("TqelNFeVusta1", [](test::ScriptedRule& regra) {
    regra.Campo("xNome_E04").SetAsString("Maria Souza & Filhos");
    return true;
  });
  test::useBaseLayout(ds);
  ds.SetValidaRegrasNegocioVusta(true);
  // Takes the entry's name, not its class. Vusta3 is therefore absent from ran, while the entries
  // after it still run.
  ds.SetExcecoesDeRegras("Vusta3");
  test::typeNFe(ds);
  ds.Salvar();
  EXPECT_EQ(rules.ran, (std::vector<std::string>{"TqelNFeVusta1", "TqelNFeVusta2", "TqelNFeVusta4"}));
  ASSERT_EQ(ds.LoteNFe().size(), 1u);
  // The new name shows up in the XML, with its ampersand escaped, so the script's change was made
  // before writing.
  EXPECT_NE(ds.LoteNFe()[0].find("<xNome>Maria Souza &amp; Filhos</xNome>"), std::string::npos) << ds.LoteNFe()[0];
}

TEST_F(SaveRules, ANormalisingRefusalLeavesTheNFeOpen) {
  rules.passing(NormalisingRuleTable()).add("TqelNFeVusta2", [](test::ScriptedRule&) { return false; });
  test::useBaseLayout(ds);
  ds.SetValidaRegrasNegocioVusta(true);
  test::typeNFe(ds);
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { ds.Salvar(); }), "[Vusta2]:  - .\r\nVerifique o Campo: ");
  EXPECT_TRUE(ds.LoteNFe().empty());
  // Unlike a version refusal, this one comes before anything is posted: the NF-e, its item and
  // part B stay in dsInsert, and B has no record yet.
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.StateItem(), dsInsert);
  EXPECT_EQ(ds.Parte("B").State(), dsInsert);
  EXPECT_EQ(ds.Parte("B").RecordCount(), 0);
}

TEST_F(SaveRules, Layout400GetsARandomCodeThatIsNotTheInvoiceNumber) {
  // A component of its own, without the scripted registry, so the program's real normalising rules
  // run.
  TqelNFeDataSets programa;
  test::useLayout400(programa);
  programa.SetValidaRegrasNegocioVusta(true);
  std::set<std::string> codigos;
  for (int i = 0; i < 3; ++i) {
    test::typeNFe400(programa);
    test::set(programa, {{"cNF_B03", "0"}});
    programa.Salvar();
    const std::string codigo = programa.Campo("cNF_B03").AsString();
    std::string numero = programa.Campo("nNF_B08").AsString();
    // Pads the number to the code's eight digits so the two compare like for like: 123 becomes
    // 00000123. The subtraction is unsigned, so the number may have at most eight digits.
    numero.insert(0, 8 - numero.size(), '0');
    EXPECT_EQ(codigo.size(), 8u);
    EXPECT_NE(codigo, numero);
    EXPECT_NE(programa.LoteNFe().back().find("<cNF>" + codigo + "</cNF>"), std::string::npos);
    // Skips the seven characters of Id="NFe to reach the 44-digit key. The key contains cNF, so it
    // is valid only if it was built after the code was replaced.
    const std::size_t id = programa.LoteNFe().back().find("Id=\"NFe") + 7;
    EXPECT_TRUE(ValidarChaveNFe(programa.LoteNFe().back().substr(id, 44), TVersaoManual::vm60));
    codigos.insert(codigo);
  }
  // Three draws may contain a repeat, but they must not all be equal.
  EXPECT_GT(codigos.size(), 1u);
}

// The program holds every class of its tables: an NF-e of a past month is
// refused by the table's date rule, not for a missing class.
TEST_F(SaveRules, TheProgramRunsItsWholeTable) {
  TqelNFeDataSets programa;
  test::useBaseLayout(programa, pl_006j);
  programa.SetValidaRegrasNegocio(true);
  test::typeNFe(programa);
  EXPECT_EQ(test::failure<EqelNFeRuleException>([&] { programa.Salvar(); }),
            "[GB09.1]: 228 - Rejeição: Data de Emissão muito atrasada.\r\nVerifique o Campo: dEmi_B09");
}

}  // namespace
}  // namespace lumenar::nfe
