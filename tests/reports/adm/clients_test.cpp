// The clients window's layouts over real client rows, handed as the window
// hands them: its open query, captions, band heights and group field.
#include "core/client_print_hooks.h"
#include "core/session.h"
#include "platform/db/query.h"
#include "reports/adm/adm_layouts.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace {

// Prints the client list, sheets, history and sales cards from rows inserted for each test, then
// reads the texts back from the page model. Client 100 is complete and linked to a seller, a
// payment term and a carrier, while client 101 covers the gaps. The tests share one query, opened
// in SetUp after the inserts and handed to the layouts by pointer through print(). Each test
// changes only the captions, band heights, group field or logo it is about.
class ClientLayoutsTest : public AdmLayoutsTest {
 protected:
  db::Query clientes{conexao.IB_TVKTAB, "cliente"};

  void SetUp() override {
    AdmLayoutsTest::SetUp();
    exec("insert into vendedor (cod, nome) values (5, 'Beto Vendas')");
    exec("insert into condpagto (codigo, nome) values (2, '30/60 dias')");
    exec("insert into transportadora (codigo, nome) values (4, 'Transportes D''Ávila')");
    exec("insert into clientes (codigo, nome, fantasia, vendedor, condpagto, transp, logra, endereco, numero, bairro, "
         "cidade, estado, cep, fone, cpf, rg, cadastro, credito, enderecocob, logracob, numerocob, bairrocob, "
         "cidadecob, estadocob, cepcob) values (100, 'Cliente D''Ávila', 'Loja DA', 5, 2, 4, 'R', 'das Palmeiras', "
         "'45', 'Centro', 'Santos', 'SP', '11000-000', '13 3222-0000', '12.345.678/0001-90', '123.456', "
         "'2024-03-05', 1500, 'Caixa Postal', 'Av', '9', 'Vila Rica', 'Santos', 'SP', '11001-000')");
    // Seller 99 has no row in vendedor, and fantasia is empty. This client therefore drives both
    // the "N/D" title and the fall back to nome.
    exec("insert into clientes (codigo, nome, fantasia, vendedor, logra, endereco, numero, bairro, cidade, estado, "
         "cep) values (101, 'Maria Silva', '', 99, 'Al', 'Santos', '3', 'Jardim', 'Sant''Ana', 'SP', '02000-000')");
    clientes.setSql("select * from clientes order by codigo");
    clientes.open();
  }
  core::ClientLayoutPrint print() {
    core::ClientLayoutPrint p;
    p.query = &clientes;
    return p;
  }
};

// Unknown seller: "N/D"; the trade name unless O029 is "N".
TEST_F(ClientLayoutsTest, ClientListGroupTitlesAndNamesFollowTheSellerAndO029) {
  // Only client 100 changes between the cases. Client 101 prints nome even under "S", because its
  // fantasia is empty.
  struct Case {
    const char* o029;
    Strings names;
  } cases[] = {{"S", {"Loja DA", "Maria Silva"}}, {"N", {"Cliente D'Ávila", "Maria Silva"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o029);
    exec("update configura set o029=:o", {{"o", std::string(c.o029)}});
    core::ClientLayoutPrint p = print();
    // Two fields separated by a semicolon make one group key. The clients differ in both seller
    // and city, so each forms a group of its own and both totgrupo values are 1.
    p.groupField = "Vendedor;Cidade";
    p.bandHeights = {{"bdadm2", 14}, {"bdtitadm2", 14}, {"bdsumaadm2", 14}};
    p.labels["tadmcli2"] = "Relatório de clientes ";
    const report::PageModel m = shown(session.reports.admcliente2, p);
    EXPECT_EQ(m.texts("bdtitadm2", "ltitadm2"), (Strings{"Representante: Beto Vendas  Cidade do cliente: Santos",
                                                         "Representante: N/D  Cidade do cliente: Sant'Ana"}));
    EXPECT_EQ(m.texts("bdadm2", "nome"), c.names);
    EXPECT_EQ(m.texts("bdsumaadm2", "totgrupo"), (Strings{"1", "1"}));
    EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Relatório de clientes "});
    // The names differ between the two passes, so only the "S" pass is compared with the
    // reference.
    if (std::string(c.o029) == "S") matchesReference(m, "admcliente2");
  }
}

// Without a group field from the window the list groups as designed (by city).
TEST_F(ClientLayoutsTest, ClientListKeepsItsDesignedGroupWhenTheWindowSetsNone) {
  EXPECT_EQ(shown(session.reports.admcliente2, print()).texts("bdsumaadm2", "totgrupo"), (Strings{"1", "1"}));
}

TEST_F(ClientLayoutsTest, SheetsAndHistory) {
  matchesReference(shown(session.reports.fichacli, print()), "fichacli");
  core::ClientLayoutPrint sheet = print();
  // These captions reach the sheet already formatted as text, dates and amounts included.
  sheet.labels = {{"ldtcadastro", "05/03/2024"}, {"lultimacompra", "350,00"}, {"ldtucompra", "10/11/2026     30/60 dias"},
                  {"llimite", "1.500,00"}, {"ldiasatraso", "3"}};
  // The test creates no such file, and the sheet is still expected to print and match its
  // reference.
  sheet.logo = "c:\\txt1\\nao-existe.jpg";
  matchesReference(shown(session.reports.fichaclif, sheet), "fichaclif");

  exec("insert into ocorrencias (codigo, nome, colaborador, data, hora, obs, baixa, tipo, agenda) values (1, "
       "'ana', 100, '2026-11-30', '14:05:00', 'Ligou pedindo prazo', 'S', 'Cli', '2026-12-02')");
  db::Query ocorre(conexao.IB_TVKTAB, "ocorre");
  // Both tables have codigo and nome, so the joined row carries those names twice. The occurrence
  // belongs to client 100 through colaborador.
  ocorre.setSql("select * from ocorrencias,clientes where ocorrencias.colaborador=clientes.codigo");
  ocorre.open();
  core::ClientLayoutPrint history;
  history.query = &ocorre;
  history.labels["tithist"] = "Histórico de atendimentos Cliente D'Ávila";
  matchesReference(shown(session.reports.historicocli, history), "historicocli");
}

TEST_F(ClientLayoutsTest, SalesCardsCarryTheClientCodeAsCode128) {
  const report::PageModel m = shown(session.reports.FichaVendas, print());
  EXPECT_EQ(m.texts("bdfichavendas", "empfantasia"), (Strings{"Bela Vista", "Bela Vista"}));
  // The bars are decoded back to text, so the check covers the drawn symbol and not just a bound
  // value.
  EXPECT_EQ(decodedBarcodes(m, "bdfichavendas", "barcodigo"), (Strings{"100", "101"}));
}

TEST(Code128A, CarriesUpperCaseDigitsAndPunctuationOnly) {
  // Code set A has no lower case letters, so "abc" is refused, and so is an empty value.
  const std::pair<const char*, bool> cases[] = {{"100", true}, {"NF-4521/A", true}, {"abc", false}, {"", false}};
  for (const auto& [value, ok] : cases) EXPECT_EQ(adm::code128A(value), ok) << value;
}

}  // namespace
}  // namespace lumenar::reports::test
