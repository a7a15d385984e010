// The registry lists: suppliers, staff and code lists, each laid out afresh.
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "reports/adm/adm_layouts.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace {

using T = AdmLayoutsTest;

// The tests sort these rows by column number, so the order of the columns matters: 2 is NOME, 9 is
// NTIPO and 10 is VCOMPRAS. A column inserted before one of these would silently change what the
// lists are sorted by.
std::string suppliers() {
  const auto row = [](const char* cod, const char* nome, const char* ntipo, const char* cidade, const char* v) {
    return T::i(cod) + " COD, " + T::s(nome) + " NOME, " + T::s("R") + " LOGRA, " + T::s("Direita") + " ENDERECO, " +
           T::s("12") + " NUMERO, " + T::s(cidade) + " CIDADE, " + T::s("Centro") + " BAIRRO, " + T::s("11 4444-0000") +
           " FONE, " + T::s(ntipo) + " NTIPO, " + T::n(v) + " VCOMPRAS";
  };
  // The two "Atacado" suppliers are not neighbours, so a grouped list needs its own sort to bring
  // them together. One supplier has purchases of 0 and still prints.
  return T::rows({row("1", "Atacadão Sul", "Atacado", "Santos", "1500.50"), row("2", "Casa D'Ávila", "Varejo", "Sant'Ana", "0"),
                  row("3", "Fornecedor Norte", "Atacado", "Manaus", "250.25")});
}

TEST_F(AdmLayoutsTest, SupplierListPrintsItsRowsAndTotal) {
  AdmforneceRequest request;
  request.rows.sql = suppliers() + " order by 2";
  previews.clear();
  adm::previewAdmfornece(session, request);
  ASSERT_EQ(previews.size(), 1u);
  matchesReference(previews[0], "admfornece");
  // One cell joins LOGRA, ENDERECO and NUMERO, with a blank between them.
  EXPECT_EQ(previews[0].texts("bdfornece", "endereco"), (Strings{"R Direita 12", "R Direita 12", "R Direita 12"}));
  // The database adds the same rows: 1500.50 + 0 + 250.25 = 1750.75.
  EXPECT_EQ(previews[0].texts("bdtotfornece", "totvcompras"),
            Strings{money("select sum(vcompras) from (" + suppliers() + ")")});
}

// The classification listing after a ranking shows its own title and group
// titles: nothing the ranking set survives into it.
TEST_F(AdmLayoutsTest, EachListingStartsFromTheLayoutAsDesigned) {
  // The ranking runs before and after the classification, so settings leaking in either direction
  // show: its title into the classes, or their groups into the second ranking.
  AdmforneceRequest ranking;
  ranking.rows.sql = suppliers() + " order by 10 desc";
  ranking.title = "Relatório geral de compras de Fornecedores 01/10/2026 - 14/12/2026";
  AdmforneceRequest classes;
  // Sorts by class, then by name. The class has to come first, or "Atacado" would open a group
  // twice, before and after "Varejo".
  classes.rows.sql = suppliers() + " order by 9, 2";
  classes.groupField = "NTIPO";
  classes.groupTitleHeight = 16;
  previews.clear();
  adm::previewAdmfornece(session, ranking);
  adm::previewAdmfornece(session, classes);
  adm::previewAdmfornece(session, ranking);
  ASSERT_EQ(previews.size(), 3u);
  EXPECT_EQ(pageTexts(previews[1], "titulo"), Strings{"Relatório geral de Fornecedores"});
  EXPECT_EQ(previews[1].texts("bdtitfornece", "ntipo"), (Strings{"Atacado", "Varejo"}));
  EXPECT_EQ(previews[1].texts("bdfornece", "nome"), (Strings{"Atacadão Sul", "Fornecedor Norte", "Casa D'Ávila"}));
  // Index 0 is the ranking on a fresh start, index 2 the one that follows the grouped list; both
  // must look alike.
  for (int i : {0, 2}) {
    EXPECT_EQ(pageTexts(previews[static_cast<std::size_t>(i)], "titulo"), Strings{ranking.title});
    EXPECT_TRUE(pageTexts(previews[static_cast<std::size_t>(i)], "ntipo").empty()) << "no group title in the ranking";
  }
}

// Staff print on the suppliers' layout because their statement gives the same column names, with
// '' or 0 where staff have no such data. The columns stand in another order than in suppliers(),
// so the layout has to find them by name.
TEST_F(AdmLayoutsTest, StaffListingPrintsOnTheSupplierList) {
  exec("insert into vendedor (cod, nome, endereco, cidade, bairro, telefone) values (7, 'Ana D''Ávila', 'Rua A', "
       "'Santos', 'Gonzaga', '13 3333-0000')");
  const report::PageModel m = shown(session.reports.staffListing,
                                    core::StaffListingRequest{"select vendedor.cod COD, vendedor.nome NOME, '' NTIPO, "
                                                              "vendedor.endereco ENDERECO, vendedor.cidade CIDADE, '' "
                                                              "LOGRA, '' NUMERO, vendedor.bairro BAIRRO, vendedor.telefone "
                                                              "FONE, 0 VCOMPRAS from vendedor order by cod",
                                                              "Relatório geral de colaboradores"});
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Relatório geral de colaboradores"});
  EXPECT_EQ(m.texts("bdfornece", "nome"), Strings{"Ana D'Ávila"});
  // With LOGRA and NUMERO empty, the joined address must not keep the separating blanks.
  EXPECT_EQ(m.texts("bdfornece", "endereco"), Strings{"Rua A"});
}

// The good statement runs first, so the failing one is also shown to leave the earlier preview
// alone.
TEST_F(AdmLayoutsTest, CodeListAndAFailingStatement) {
  exec("insert into banco (codigo, nome) values (3, 'Banco D''Avila')");
  exec("insert into banco (codigo, nome) values (5, 'Banco Bradesco')");
  previews.clear();
  adm::previewAdmbanco(session, {{"select banco.codigo,banco.nome from banco order by nome", {}}, "Relatório geral de bancos"});
  ASSERT_EQ(previews.size(), 1u);
  matchesReference(previews[0], "admbanco");
  // Expects a message without fixing its text, which is checked below only for the column at
  // fault. The server reports the unquoted name in upper case.
  dialogs.expectMessage();
  adm::previewAdmbanco(session, {{"select codigo, nomex from banco", {}}, "Relatório geral de bancos"});
  EXPECT_NE(lastMessage().find("NOMEX"), std::string::npos) << lastMessage();
  EXPECT_EQ(previews.size(), 1u) << "a statement that fails previews nothing";
}

}  // namespace
}  // namespace lumenar::reports::test
