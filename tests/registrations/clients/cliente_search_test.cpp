// The client search as the user drives it: one table of search controls and
// the clients they list, in list order, on the fixture's eight clients.
#include <functional>

#include "platform/forms/application.h"
#include "tests/registrations/clients/cliente_fixture.h"

namespace lumenar::registrations::test {
namespace {

using Codes = std::vector<std::int64_t>;

// Fills the search controls, runs the search and compares the codes listed, including their order.
// Most tests are tables whose cases share one open window, so reset returns the controls to empty
// between independent cases; the table of refused inputs leaves it out on purpose, to see that the
// list stays. A search that runs returns true even when it finds nobody, and one refused for bad
// input returns false after its message. Some filters live in fields of the codigos dataset, not
// in a control, and the tests set them there.
class ClientSearchTest : public ClientesTest {
 protected:
  // Every search control back to its empty state.
  void reset(TFormcliente& f) {
    f.Edit1.clear();
    f.editpesquisa.clear();
    f.chdesc.setChecked(false);
    // Clears the filter boxes, the two check boxes and the codigos fields; the controls around
    // this call are put back by hand.
    f.ExcFiltroClick();
    f.edestado.clear();
    f.chedia.setChecked(false);
    f.eddia.clear();
    f.chemes.setChecked(false);
    f.edmes.clear();
    // Unticking is enough: cad1 and cad2 keep the dates of an earlier case, and the seller case
    // after it still finds client 14, who is outside that period.
    f.opdtacad.setChecked(false);
    // Put back because some cases change the order, which would otherwise decide the next case's
    // sequence.
    f.listaordem.setText("Nome");
  }
};

TEST_F(ClientSearchTest, EachControlListsItsClientsInOrder) {
  TFormcliente& f = open();
  struct Case {
    const char* what;
    std::function<void(TFormcliente&)> set;
    Codes expected;
  } const cases[] = {
      {"a code beats the text and the filters",
       [](TFormcliente& f) {
         // Client 14 is not among the names with JO, so finding him shows that the code alone was
         // used. The blanks around it are dropped.
         f.Edit1.setText(" 14 ");
         f.editpesquisa.setText("JO");
         f.cbtipobloqueio.setItemIndex(0);
       },
       {14}},
      {"JO begins the name", [](TFormcliente& f) { f.editpesquisa.setText("JO"); }, {15, 11, 16}},
      {"JO anywhere",
       [](TFormcliente& f) {
         // Ticked, the box finds the text inside a name too, which adds client 12. Among the
         // others Joana and Jorge come before João, because the accented letter sorts after the
         // plain ones.
         f.editpesquisa.setText("JO");
         f.chdesc.setChecked(true);
       },
       {12, 15, 11, 16}},
      {"accented text upper-cased as the server does", [](TFormcliente& f) { f.editpesquisa.setText("joão"); }, {16}},
      {"a quote in the text", [](TFormcliente& f) { f.editpesquisa.setText("D'Avila"); }, {13}},
      {"a phone's letters as typed",
       [](TFormcliente& f) {
         // Names are found whatever the case typed, but a phone is compared as it stands: "xpto"
         // finds nobody, "XPTO" in the next case finds client 17.
         f.editpesquisa.setText("xpto");
         f.chdesc.setChecked(true);
       },
       {}},
      {"a phone's letters as stored",
       [](TFormcliente& f) {
         f.editpesquisa.setText("XPTO");
         f.chdesc.setChecked(true);
       },
       {17}},
      {"a long text", [](TFormcliente& f) { f.editpesquisa.setText(std::string(45, 'J')); }, {}},
      {"birthday month",
       [](TFormcliente& f) {
         // Clients 14 and 11 have their birthday in March; the day case below finds 15 and 11, so
         // day and month are separate conditions.
         f.chemes.setChecked(true);
         f.edmes.setText("3");
       },
       {14, 11}},
      {"a ticked month without text is no condition",
       [](TFormcliente& f) { f.chemes.setChecked(true); },
       {12, 14, 1, 13, 15, 11, 16, 17}},
      {"birthday day",
       [](TFormcliente& f) {
         f.chedia.setChecked(true);
         f.eddia.setText("15");
       },
       {15, 11}},
      {"state", [](TFormcliente& f) { f.edestado.setText("mg"); }, {14}},
      {"price table", [](TFormcliente& f) { f.tabcad.setItemIndex(2); }, {14, 16}},
      {"block status", [](TFormcliente& f) { f.cbtipobloqueio.setText("Negativo"); }, {14}},
      {"collection kind", [](TFormcliente& f) { f.cbtipocobra.setText("Cobrador"); }, {15}},
      {"client type",
       [this](TFormcliente&) { conexao.codigos.fieldByName("SUBGPOPRO").setAsInteger(kRevenda); },
       {13, 11}},
      {"sector", [this](TFormcliente&) { conexao.codigos.fieldByName("SETOR").setAsInteger(kCambui); }, {13, 15}},
      {"mailing", [](TFormcliente& f) { f.listamala.setChecked(true); }, {13, 11, 16}},
      {"without sector", [](TFormcliente& f) { f.semregiao.setChecked(true); }, {14, 1, 17}},
      {"registration period",
       [](TFormcliente& f) {
         f.opdtacad.setChecked(true);
         f.cad1.setDate(makeDate(2024, 1, 1));
         f.cad2.setDate(makeDate(2024, 12, 31));
       },
       {11, 16}},
      {"seller", [](TFormcliente& f) { f.listavendedor.setKeyValue(std::int64_t{3}); }, {14}},
      {"city contained", [](TFormcliente& f) { f.listacidade.setText("alinh"); }, {14}},
      {"order by city, seller, name",
       [](TFormcliente& f) {
         // By name alone the order would be 15, 11, 16, so the city really comes first in the
         // sequence expected here.
         f.editpesquisa.setText("JO");
         f.listaordem.setText("Cidade,Vendedor,Nome");
       },
       {11, 16, 15}},
      {"the receivables' order",
       [](TFormcliente& f) {
         // Set to "Codigo" first, so that a second text without effect would show as 11, 15, 16.
         f.editpesquisa.setText("JO");
         f.listaordem.setText("Codigo");
         f.listaordem.setText("clientes.nome");
       },
       {15, 11, 16}},
      {"an unknown order is by name",
       [](TFormcliente& f) {
         // The text begins like the order by code, which would give 11, 15, 16. It is taken as a
         // whole, matches no known order and falls back to the name; the count after the loop
         // confirms that the eight clients are still there.
         f.editpesquisa.setText("JO");
         f.listaordem.setText("codigo; delete from clientes");
       },
       {15, 11, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset comes before the case's own settings, or conditions of the previous case would narrow
    // this one.
    reset(f);
    c.set(f);
    ASSERT_TRUE(f.pesqclie());
    EXPECT_EQ(listed(), c.expected);
  }
  EXPECT_EQ(text("select count(*) from clientes"), "8");
}

TEST_F(ClientSearchTest, BadNumbersAndUnstorableTextAreRefusedAndTheListStays) {
  TFormcliente& f = open();
  f.editpesquisa.setText("JO");
  ASSERT_TRUE(f.pesqclie());
  const Codes before = listed();
  struct Case {
    std::function<void(TFormcliente&)> set;
    const char* message;
  } const cases[] = {
      {[](TFormcliente& f) { f.edmes.setText("13"); }, "Mês inválido: digite um número de 1 a 12."},
      {[](TFormcliente& f) { f.edmes.setText("x"); }, "Mês inválido: digite um número de 1 a 12."},
      {[](TFormcliente& f) {
         // The month still holds "x" and would be refused again, so it is unticked before the day
         // is tried. The day then stays ticked with "0" for the remaining cases.
         f.chemes.setChecked(false);
         f.chedia.setChecked(true);
         f.eddia.setText("0");
       },
       "Dia inválido: digite um número de 1 a 31."},
      {[](TFormcliente& f) { f.Edit1.setText("1a"); }, "Código do cliente inválido: digite somente números."},
      {[](TFormcliente& f) {
         // The bad code has to go first. The day is still "0", yet the message is about the
         // characters, so the text is checked before the day.
         f.Edit1.clear();
         f.editpesquisa.setText("JO \U0001F600");
       },
       "A pesquisa tem caracteres que o banco de dados não aceita, e nenhum registro os contém: \U0001F600. "
       "Apague-os e pesquise de novo."},
      {[](TFormcliente& f) {
         // The text is made storable again, leaving the city as the reason; the message quotes the
         // character that cannot be stored, not the whole entry.
         f.editpesquisa.setText("JO");
         f.listacidade.setText("Campinas \u2605");
       },
       "A pesquisa tem caracteres que o banco de dados não aceita, e nenhum registro os contém: \u2605. "
       "Apague-os e pesquise de novo."},
  };
  // Ticked for the first two cases, since a month is checked only when its box is ticked.
  f.chemes.setChecked(true);
  for (const Case& c : cases) {
    c.set(f);
    dialogs.expectMessage(c.message);
    EXPECT_FALSE(f.pesqclie());
    EXPECT_EQ(listed(), before);
  }
}

TEST_F(ClientSearchTest, TypedPercentAndUnderscoreAreLetters) {
  exec("insert into clientes (codigo, nome, cidade) values (90, '100% TINTAS', 'Santa_Rita')");
  // The counterpart that wildcards would let in: "100%" and "a_R" would match this row as well,
  // "100_" would match both, and a lone "%" would list everybody.
  exec("insert into clientes (codigo, nome, cidade) values (91, '1000 TINTAS', 'SantaXRita')");
  TFormcliente& f = open();
  struct Case {
    const char* text;
    const char* city;
    Codes expected;
  } const cases[] = {{"100%", "", {90}}, {"100_", "", {}}, {"TINTAS", "a_R", {90}}, {"%", "", {90}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.city);
    reset(f);
    f.editpesquisa.setText(c.text);
    f.chdesc.setChecked(true);
    f.listacidade.setText(c.city);
    ASSERT_TRUE(f.pesqclie());
    EXPECT_EQ(listed(), c.expected);
  }
}

TEST_F(ClientSearchTest, ConsultarNeedsAParameterAndEnterRunsIt) {
  TFormcliente& f = open();
  reset(f);
  // Not covered by reset, so it is emptied separately to leave the search without a parameter.
  f.vtipoend.setText("");
  dialogs.expectMessage("Defina pelo menos um parametro para pesquisa");
  ASSERT_TRUE(f.btnpesquisar.userClick());
  // The refusal comes before the query is opened.
  EXPECT_FALSE(f.cliente.active());

  // Enter on the search box moves to "Consultar", which searches once and
  // hands the focus to the list.
  f.editpesquisa.setText("JO");
  ASSERT_TRUE(f.editpesquisa.setFocus());
  // Lets the pending focus messages run before Enter is pressed.
  app.processMessages();
  ASSERT_TRUE(f.userKeyDown(forms::VK_RETURN));
  EXPECT_EQ(listed(), (Codes{15, 11, 16}));
  EXPECT_EQ(f.activeControl(), &f.dbcliente);
}

TEST_F(ClientSearchTest, ExcFiltroClearsTheFiltersAndListedCodesKeepThePosition) {
  TFormcliente& f = open();
  f.cbtipobloqueio.setText("Ativo");
  f.cbtipocobra.setText("Empresa");
  f.tabcad.setItemIndex(3);
  f.listacidade.setText("Camp");
  f.listamala.setChecked(true);
  f.semregiao.setChecked(true);
  f.listavendedor.setKeyValue(std::int64_t{2});
  conexao.codigos.fieldByName("SUBGPOPRO").setAsInteger(kRevenda);
  conexao.codigos.fieldByName("SETOR").setAsInteger(kCentro);
  // Guards the check after the clearing: if the type never showed in its box, finding it empty
  // later would prove nothing.
  ASSERT_FALSE(f.dbtipocli.text().empty());
  f.ExcFiltroClick();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&f.cbtipobloqueio, &f.cbtipocobra, &f.listacidade,
                                                                  &f.listavendedor, &f.dbtipocli, &f.dbregiao})
    EXPECT_EQ(c->text(), "") << c->name();
  // The price table goes back to its entry for all tables, not to an empty text.
  EXPECT_EQ(f.tabcad.text(), "Todas");
  EXPECT_FALSE(f.listamala.checked());
  EXPECT_FALSE(f.semregiao.checked());
  // Clearing takes away the choice, not the entries to choose from.
  EXPECT_EQ(f.cbtipocobra.items().count(), 5);

  f.editpesquisa.setText("JO");
  ASSERT_TRUE(f.pesqclie());
  // Stands on the second of the three rows. Collecting the codes has to cover the whole list, from
  // 15 to 16, and then leave the user on row 2.
  f.cliente.setRecNo(2);
  EXPECT_EQ(session.clients.listedCodes(), (Codes{15, 11, 16}));
  EXPECT_EQ(f.cliente.recNo(), 2);
}

}  // namespace
}  // namespace lumenar::registrations::test
