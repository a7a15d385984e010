// The registry lists of the menu "Administrativos" as the user runs them:
// each item previews its list with its title, groups and rows.
//
// Suppliers: 200 "Fornecedor Norte" and 204 "Beta Tintas" of class 61
// "Distribuidor", 202 "Casa D'Ávila" and 205 "Gama Papel" of class 62
// "Varejo", 203 "Zeta Ferragens" of class 99 (no code row), 201 "Atacadão
// Sul" without class. November payables on revenue conditions: 200 100 + 50,
// 201 300, 204 20 on the 30th; outside: 204 80 in October, 202 999 on a
// condition that is not revenue.
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/reports/adm/admin_window_fixture.h"

namespace lumenar::reports::test {
namespace registry_menu_test {

// Adds suppliers, payables and staff details to what the base fixture sets up. The staff, the
// banks and the other codes that the tests expect by name are not inserted here, so a change to
// the base data changes these lists too.
class RegistryMenuTest : public AdminWindowTest {
 protected:
  void SetUp() override {
    AdminWindowTest::SetUp();
    // Gives class 62 its name among the codes of type 'Tfo'. No row is added for class 99, which
    // keeps "Zeta Ferragens" out of the classified list.
    exec("insert into cancelamotivo (codigo, tipo, nome) values (62, 'Tfo', 'Varejo')");
    // Code, name, class, street, city, purchases value.
    const std::tuple<int, const char*, int, const char*, const char*, const char*> suppliers[] = {
        {200, "Fornecedor Norte", 61, "Av Brasil", "Manaus", "10"},
        {201, "Atacadão Sul", 0, "Rua Alfa", "Santos", "20"},
        {202, "Casa D'Ávila", 62, "Rua Beta", "Sant'Ana", "30"},
        {203, "Zeta Ferragens", 99, "Alameda Sul", "Santos", "40"},
        {204, "Beta Tintas", 61, "Travessa X", "Manaus", "50"},
        {205, "Gama Papel", 62, "Praça Z", "Pau d'Alho", "60"}};
    // The statement updates a supplier whose code already exists instead of failing on it, so the
    // rows end up as written here whatever the base fixture stored. Class 0 is stored as null.
    for (const auto& [code, name, kind, street, city, value] : suppliers)
      exec("update or insert into fornecedor (codigo, nome, tipo, logra, endereco, numero, cidade, bairro, fone, valor) "
           "values (:c, :n, :t, 'R', :e, '7', :ci, 'Centro', '11 4000-0000', :v) matching (codigo)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"t", kind ? db::Value{std::int64_t{kind}} : db::Value{}},
            {"e", std::string(street)}, {"ci", std::string(city)}, {"v", db::toDecimal(db::Value{std::string(value)}, 2)}});
    // The dates sit on the period's edges: 30/11 must count and 31/10 must not. The 999 falls
    // inside November, so only its condition can keep it out.
    const std::tuple<int, int, const char*, int, const char*> payables[] = {
        {1, 200, "2026-11-01", 1, "100"}, {2, 200, "2026-11-15", 1, "50"}, {3, 201, "2026-11-10", 1, "300"},
        {4, 204, "2026-11-30", 1, "20"},  {5, 204, "2026-10-31", 1, "80"}, {6, 202, "2026-11-10", 2, "999"}};
    for (const auto& [code, supplier, issued, condition, value] : payables)
      exec("insert into contapag (codigo, grupocta, ctagrupo, subctagpo, condpagto, codcli, emissao, valor) values "
           "(:c, 1, 1, 1, :cp, :f, :e, :v)",
           {{"c", std::int64_t{code}}, {"cp", std::int64_t{condition}}, {"f", std::int64_t{supplier}},
            {"e", std::string(issued)}, {"v", db::toDecimal(db::Value{std::string(value)}, 2)}});
    // Only staff 2 and 3 get details; the others keep empty cells, which the staff test expects to
    // print as blanks. An update adds no row, so both must already exist.
    exec("update vendedor set telefone='11 9999-0001', endereco='Rua das Flores', cidade='Santos', bairro='Gonzaga' "
         "where cod=2");
    exec("update vendedor set telefone='11 9999-0003' where cod=3");
    // Commits the rows and keeps the transaction open for the statements the tests run next.
    conexao.IB_TVKTAB.commitRetaining();
  }
};

// Each case's name order proves its sort. By street, "Alameda Sul" puts Zeta first and "Travessa
// X" puts Beta last. By city, Manaus leads with its two suppliers in name order. The classified
// list drops Atacadão, which has no class, and Zeta, whose class has no code row.
TEST_F(RegistryMenuTest, EachItemPreviewsItsListTitledAndGroupedAsItSays) {
  struct Case {
    // The menu item's component name, by which the click finds it; it has to match exactly, odd
    // spelling included.
    const char* item;
    const char* band;  // the detail band names the layout: bdfornece (suppliers) or bdbanco (codes)
    const char* title;
    // Empty for a list without groups, in which case the check below requires that no group title
    // prints at all.
    Strings groupTitles;
    Strings names;
  } cases[] = {
      {"Alfabtica3", "bdfornece", "Relatório geral de Fornecedores", {},
       {"Atacadão Sul", "Beta Tintas", "Casa D'Ávila", "Fornecedor Norte", "Gama Papel", "Zeta Ferragens"}},
      {"Endereo3", "bdfornece", "Relatório geral de Fornecedores", {},
       {"Zeta Ferragens", "Fornecedor Norte", "Gama Papel", "Atacadão Sul", "Casa D'Ávila", "Beta Tintas"}},
      {"Cidade3", "bdfornece", "Relatório geral de Fornecedores", {},
       {"Beta Tintas", "Fornecedor Norte", "Gama Papel", "Casa D'Ávila", "Atacadão Sul", "Zeta Ferragens"}},
      {"Classificao1", "bdfornece", "Relatório geral de Fornecedores", {"Distribuidor", "Varejo"},
       {"Beta Tintas", "Fornecedor Norte", "Casa D'Ávila", "Gama Papel"}},
      {"Colaboradores1", "bdfornece", "Relatório geral de colaboradores", {},
       {"Ana Admin", "Beto Vendas", "Carla Caixa", "Davi Quitado"}},
      {"Bancos1", "bdbanco", "Relatório geral de bancos", {}, {"Banco Bradesco", "Banco D'Avila"}},
      {"Carteiras1", "bdbanco", "Relatório geral de carteiras", {}, {"Carteira 2", "Carteira 4", "Carteira 6"}},
      {"Grupofinanceiro1", "bdbanco", "Relatório geral de Centro de custo", {}, {"grupocta 1", "grupocta 2"}},
      {"SubGrupodecontas1", "bdbanco", "Relatório geral de Natureza", {}, {"contagpo 1", "contagpo 2"}},
      {"Carteirafinanceira1", "bdbanco", "Relatório geral de Aplicação", {}, {"contasub 1", "contasub 2"}},
  };
  // The checks in the loop do not stop the test, so a single run reports each item that fails,
  // with the trace telling which one it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const report::PageModel m = clicked(c.item);
    EXPECT_EQ(pageTexts(m, "titulo"), Strings{c.title});
    EXPECT_EQ(m.texts(c.band, "nome"), c.names);
    EXPECT_EQ(m.texts("bdtitfornece", "ntipo"), c.groupTitles);
  }
}

// Staff have no street type, number or purchases: the phone is their
// TELEFONE, the street their own, the purchases 0,00.
TEST_F(RegistryMenuTest, StaffPrintTheirPhoneAndNoPurchases) {
  // The rows come by name, so the two members given details in SetUp stand second and third,
  // between two without any.
  const report::PageModel m = clicked("Colaboradores1");
  EXPECT_EQ(m.texts("bdfornece", "fone"), (Strings{"", "11 9999-0001", "11 9999-0003", ""}));
  // The cell would also hold a street type and a number; with both missing, only the street's name
  // remains, with no blanks around it.
  EXPECT_EQ(m.texts("bdfornece", "endereco"), (Strings{"", "Rua das Flores", "", ""}));
  EXPECT_EQ(m.texts("bdfornece", "vcompras"), (Strings(4, "0,00")));
  EXPECT_EQ(m.texts("bdtotfornece", "totvcompras"), Strings{"0,00"});
}

TEST_F(RegistryMenuTest, RankingListsThePeriodsRevenuePurchasesLargestFirst) {
  // The answer has to be queued before the click, because the prompt opens while the click is
  // being handled. It is typed without blanks around the dash, and the title further down shows
  // the period with them.
  dialogs.expectInput("01/11/2026-30/11/2026", "Data");
  const report::PageModel m = clicked("Rankingdecompras1");
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown().front().caption, "Período das comrpas");
  // The proposal ends on 14/12/2026. Forty days earlier is 04/11/2026, and the first day of that
  // month is 01/11/2026.
  EXPECT_EQ(dialogs.shown().front().value, "01/11/2026 - 14/12/2026") << "the first of the month 40 days back";
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Relatório geral de compras de Fornecedores 01/11/2026 - 30/11/2026"});
  EXPECT_EQ(m.texts("bdfornece", "nome"), (Strings{"Atacadão Sul", "Fornecedor Norte", "Beta Tintas", "Casa D'Ávila",
                                                   "Gama Papel", "Zeta Ferragens"}))
      << "every supplier, equal purchases by name";
  // Supplier 200 adds 100 and 50. Supplier 204 shows only the 20 of the last day, without
  // October's 80, and 202 shows 0,00 because its 999 is not revenue. The purchases values stored
  // with the suppliers (10 to 60) play no part here.
  EXPECT_EQ(m.texts("bdfornece", "vcompras"), (Strings{"300,00", "150,00", "20,00", "0,00", "0,00", "0,00"}));
  // Sums the payables straight from the tables, with no suppliers involved: 100 + 50 + 300 + 20 =
  // 470,00.
  const std::string independent = formatMoney(db::toDecimal(
      value("select sum(p.valor) from contapag p join condpagto c on c.codigo=p.condpagto where c.receita='S' and "
            "p.emissao between '2026-11-01' and '2026-11-30'"),
      2));
  EXPECT_EQ(m.texts("bdtotfornece", "totvcompras"), Strings{independent});
  matchesReference(m, "ranking");

  // The same item runs again with another period, so amounts kept from the first ranking would
  // show up here.
  dialogs.expectInput("01/01/2020 - 31/01/2020", "Data");
  const report::PageModel none = clicked("Rankingdecompras1");
  EXPECT_EQ(none.texts("bdfornece", "vcompras"), Strings(6, "0,00")) << "a period without purchases lists all with 0";
}

// A period the prompt cannot read, or Cancel, previews nothing.
TEST_F(RegistryMenuTest, RankingPromptRefusesWhatIsNotAPeriod) {
  // The three texts fail in different ways: a day that does not exist, an end before its start,
  // and no dates at all.
  for (const char* typed : {"31/02/2024 - 31/03/2024", "31/03/2024 - 01/03/2024", "março"}) {
    SCOPED_TRACE(typed);
    dialogs.expectInput(typed, "Data");
    dialogs.expectMessage("Período inválido: informe como 01/03/2024 - 31/03/2024");
    // The click goes straight to the menu item, since here an empty set of previews is the
    // expected result.
    EXPECT_TRUE(shownBy([&] { window->item("Rankingdecompras1")->userClick(); }).empty());
  }
  // Cancel previews nothing either, but no message is expected for it, unlike for an unreadable
  // period.
  dialogs.expectInputCancel("Data");
  EXPECT_TRUE(shownBy([&] { window->item("Rankingdecompras1")->userClick(); }).empty());
}

}  // namespace registry_menu_test
}  // namespace lumenar::reports::test
