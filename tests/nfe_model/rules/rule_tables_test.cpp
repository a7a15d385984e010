// The registration tables hold the run orders of the manual versions.
#include "nfe_model/rules/rule_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;

// The run orders as the rule catalogue lists them, class names without "TqelNFe".
constexpr std::string_view kVm40 =
    "GA03, GB07, GB09, GB10_2, GB10a, GB12, GB12_1, GB13, GB17, GB20d, GB20e, GB20i, GB22, GB22_1, GB23, "
    "GB25, GB25_1, GB25_2, GB26, GB28, GC02, GC02_a, GC02_a1, GC10, GC10_1, GC17, GD01, GE02, GE02_1, "
    "GE02_2, GE03, GE10, GE10_1, GE10_2, GE14, GE14_1, GE17, GF02, GF02_a, GF07, GF07_1, GF07_2, GG02, "
    "GG02_a, GG07, GG07_1, GG07_2, GI03, GI12, GI08, GI08_1, GI08_2, GI08_3, GI08_4, GI08_5, GI08_7, "
    "GI08_8, GN12, GN17, GU01, GU05, GX04, GX05, GX07, GX17, GI01, GI18, GY01, GN28, GN28_1, GN28_2, GW03, "
    "GW04, GW05, GW06, GW07, GW08, GW09, GW10, GW12, GW11, GW13, GW14, GW15, GW18, GW19, GW20, GW21, GW22, "
    "GI05_2, GI05_3";
// Order matters as much as content, since the first refusal ends a run. Against vm40, GW11 now
// precedes GW12, GB09 gives way to GB09_1_NT003_2012 near the end, and GN28 and GN28_1 move behind
// GL101 while GN28_2 keeps its place before the GW rules. GN16_NT006_2013 runs before
// GN16_NT005_2012 in spite of the years in their names.
constexpr std::string_view kVm50 =
    "GA03, GB07, GB10_2, GB10a, GB12, GB12_1, GB13, GB17, GB20d, GB20e, GB20i, GB22, GB22_1, GB23, GB25, "
    "GB25_1, GB25_2, GB26, GB28, GC02, GC02_a, GC02_a1, GC10, GC10_1, GC17, GD01, GE02, GE02_1, GE02_2, "
    "GE03, GE10, GE10_1, GE10_2, GE14, GE14_1, GE17, GF02, GF02_a, GF07, GF07_1, GF07_2, GG02, GG02_a, "
    "GG07, GG07_1, GG07_2, GI03, GI12, GI08, GI08_1, GI08_2, GI08_3, GI08_4, GI08_5, GI08_7, GI08_8, GN12, "
    "GN17, GU01, GU05, GX04, GX05, GX07, GX17, GI01, GI18, GY01, GN28_2, GW03_NT003_2012, GW04_NT003_2012, "
    "GW05_NT003_2012, GW06_NT003_2012, GW07_NT003_2012, GW08_NT003_2012, GW09_NT003_2012, GW10_NT003_2012, "
    "GW11_NT003_2012, GW12_NT003_2012, GW13_NT003_2012, GW14_NT003_2012, GW15_NT003_2012, GW18_NT003_2012, "
    "GW19_NT003_2012, GW20_NT003_2012, GW21_NT003_2012, GW22_NT003_2012, J02_c_NT003_2012, "
    "GB09_1_NT003_2012, GL101_NT003_2012, GN28_NT003_2012, GN28_1_NT003_2012, GI05_2, GI05_3, "
    "GN16_NT006_2013, GN16_NT005_2012, GB13a_NT003_2013, GB13b_NT003_2013, GB20_NT003_2013, "
    "GB20ha_NT003_2013, GB20ia_NT003_2013, GB20m_NT003_2013, GB25_3_NT003_2013, GW16b_NT003_2013";
// The longest order, 185 classes. Rules with a note in their name are mixed in with the plain
// ones, as GE10_2_NT005_2013 is between GE10_1 and GE14_NT005_2013, so a new rule can't be placed
// by its suffix. A class added, removed or moved in the table must be changed here too, and the
// total in the test below adjusted when the count changes.
constexpr std::string_view kVm50a =
    "GA03, GB06, GB06_1, GB26_1, GB07, GB10_3, GB12, GB12_1, GB13, GB17, GB20d, GB20e, GB20i, GB21_2, "
    "GB22, GB22_1, GB22_3, GB23, GB25, GB25_1, GB25_2, GB25_3, GB25_4, GB25b, GB25_7, GB26, GB28, GC02, "
    "GC02_a, GC02_a1, GC10, GC10_1, GC17, GC18_14, GC18_40, GD01, GD01_2, GE02, GE02_1, GE02_2, GE03, "
    "GE10, GE10_1, GE10_2_NT005_2013, GE14_NT005_2013, GE14_1_NT005_2013, GE17, GF02, GF02_a, GF07, "
    "GF07_1, GF07_2, GG02, GG02_a, GG07, GG07_1, GG07_2, GI03, GI12, GI08, GI08_1, GI08_2, GI08_3, GI08_4, "
    "GI08_5_NT005_2013, GI08_7, GI08_8_NT005_2013, GI08_9, GI08_10, GI08_12, GI08_13, GI17_10, GI23_10, "
    "GN12, GN17_NT005_2013, GU01, GU05_10, GX04, GX05, GX07, GX17, GI01, GI18, GY01, GW03_NT003_2012, "
    "GW04_NT003_2012, GW04a, GW05_NT003_2012, GW06_NT003_2012, GW07_NT003_2012, GW08_NT003_2012, "
    "GW09_NT003_2012, GW10_NT003_2012, GW11_NT003_2012, GW12_NT003_2012, GI08_120_NT005_2013, "
    "GI08_130_NT005_2013, GW13_NT003_2012, GW14_NT003_2012, GW15_NT003_2012, GW18_NT003_2012, "
    "GW19_NT003_2012, GW20_NT003_2012, GW21_NT003_2012, GW22_NT003_2012, J02_c_NT003_2012, "
    "GB09_1_NT003_2012, GB09_2, GL101_NT003_2012, GN28_NT003_2012, GN28_1_NT003_2012, GE01, GE03a, "
    "GE03a_1, GE03a_2, GE03a_3, GE04, GE05, GE12, GE12_1, GE12_2, GE12_3, GE16a, GE17_1, GE17_2, GE17_3, "
    "GI23_b, GI23_d, GI23d_1, GI23_e, GI29_a, GI50, GI51, GI54, GI54_1, GL102a, GLB01_3, GN16_04, GN16a, "
    "GN16c, GN17_2, GN28_2_NT005_2013, GO09_10, GQ01_2, GS01_2, GW16a, GW22b, GW22c, GW22d, GW22e, GW22f, "
    "GX04_1, GZA01, GZA01_1, GZB02, GI05_10, GI05_3, GLA11_10, GLA16_10, GN16_NT006_2013, GN16_NT005_2012, "
    "N16_20_NT003_2015, GW16b_NT003_2013, NA01_20_NT003_2015, NA01_30_NT003_2015, NA09_10_NT003_2015, "
    "NA09_30_NT003_2015, NA13_10_NT003_2015, W04c_10_NT003_2015, W04e_10_NT003_2015, W04g_10_NT003_2015, "
    "E16a_30_NT003_2015, N12_70_NT003_2015, N12_80_NT003_2015, N12a_70_NT003_2015, N23_10_NT003_2015, "
    "NA09_20_NT003_2015, NA11_10_NT003_2015, GW16_NT005_2013, GW16_NT003_2012, BA02_40_NT015_002, "
    "U14_10_NT015_002, B09_30_NT015_002, G07_20_NT015_002, I08_190_NT015_002";

// Builds the same text form as the constants above, so one string comparison covers content and
// order together. An empty table gives an empty text.
std::string classes(std::span<const RuleEntry> tabela) {
  std::string texto;
  for (const RuleEntry& entrada : tabela) {
    if (!texto.empty()) texto += ", ";
    // A wrong prefix is reported but doesn't stop the loop, so the rest of the order is still
    // compared.
    EXPECT_TRUE(entrada.Classe.starts_with("TqelNFe")) << entrada.Classe;
    // "TqelNFe" has 7 characters: "TqelNFeGA03" becomes "GA03".
    texto += entrada.Classe.substr(7);
  }
  return texto;
}

TEST(RuleTables, EachManualRunsItsRulesInTheCataloguesOrder) {
  // Three entries of the vm50a table carry vm50 as their version. The exception counts for that
  // table alone.
  const std::set<std::string_view> criadasComVm50 = {"TqelNFeGI08_8_NT005_2013", "TqelNFeGW16_NT005_2013",
                                                     "TqelNFeGW16_NT003_2012"};
  const struct {
    TVersaoManual versao;
    std::string_view ordem;
    std::size_t total;
  } cases[] = {{vm40, kVm40, 91}, {vm50, kVm50, 103}, {vm50a, kVm50a, 185}};
  for (const auto& c : cases) {
    const std::span<const RuleEntry> tabela = RuleTable(c.versao);
    // The total is checked apart from the text, so a class dropped from both the table and its
    // constant is still noticed.
    EXPECT_EQ(tabela.size(), c.total);
    EXPECT_EQ(classes(tabela), c.ordem);
    for (const RuleEntry& entrada : tabela) {
      // The && binds before the ?:, so TqelNFeGW16_NT005_2013 is expected as vm50 in the vm50a
      // table, while an entry outside the set is expected to carry the version of its own table.
      const TVersaoManual esperada = c.versao == vm50a && criadasComVm50.contains(entrada.Classe) ? vm50 : c.versao;
      EXPECT_EQ(entrada.VersaoManual, esperada) << entrada.Classe;
    }
  }
  // Pins both ends of the longest table in full, prefix included, without going through classes().
  EXPECT_EQ(RuleTable(vm50a)[0].Classe, "TqelNFeGA03");
  EXPECT_EQ(RuleTable(vm50a).back().Classe, "TqelNFeI08_190_NT015_002");
  // A version without rules gives an empty table and not an error, so running it checks nothing.
  for (TVersaoManual semTabela : {vm202a, vm30, vm60}) EXPECT_TRUE(RuleTable(semTabela).empty());
}

TEST(RuleTables, TheNormalisingSetHasFourRulesWithIdsOnly) {
  const std::span<const RuleEntry> tabela = NormalisingRuleTable();
  // A wrong size ends the test here, before the entries are looked at.
  ASSERT_EQ(tabela.size(), 4u);
  for (std::size_t i = 0; i < tabela.size(); ++i) {
    // Ids count from 1: entry 0 is "Vusta1" with the class "TqelNFeVusta1".
    const std::string id = "Vusta" + std::to_string(i + 1);
    EXPECT_EQ(tabela[i].Classe, "TqelNFe" + id);
    EXPECT_EQ(tabela[i].Name, id);
    // With field, code and message empty, a refusal by one of these rules would name nothing but
    // its id.
    EXPECT_EQ(tabela[i].FieldName, "");
    EXPECT_EQ(tabela[i].Codigo, "");
    EXPECT_EQ(tabela[i].Mensagem, "");
    // The version stays vm50 whichever table the set is run beside.
    EXPECT_EQ(tabela[i].VersaoManual, vm50);
  }
}

}  // namespace
}  // namespace lumenar::nfe
