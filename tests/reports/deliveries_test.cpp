// The delivery control over a small shop, its layout replaced by a recorder
// of the requests the panel hands it; each request's statement is run again
// here.
//
// Carriers 1 "Transportes D'Ávila", 2 "Rápido". Products 1 "Areia", 2
// "Brita". Client 100 "Cliente D'Avila" has seller 2 in its own row.
// Sale lines on 01/03/2026: 1 (order 12, Brita, client 0 "Consumidor",
// seller 2, carrier 2), 2 (order 11, Areia, client 101 "Maria", seller 4,
// carrier 1), 3 (order 10, Brita, client 100, seller 4, carrier 1); on
// 02/03/2026: 4 (order 13, Areia, client 100, seller 2, carrier 1), 5
// without a carrier, 6 of carrier 9 (no row); 7 on 01/04/2026.
#include <set>

#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/deliveries.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace deliveries_test {

using Codes = std::vector<std::int64_t>;

// Drives the delivery panel through its menu item, filters and buttons, and checks which sale
// lines its printed request selects. SetUp seeds the shop, then points the session's layout and
// picker hooks at this fixture's fields. A test calls open() for a freshly opened panel, changes
// its filters and calls print(), which runs the recorded statement and gives back the line codes.
// The recorded request stays in printed for checks of its title and group field.
class DeliveriesTest : public ReportsTest {
 public:
  // What the clients and products windows give when picked from.
  std::optional<core::Session::ClientWindow::Picked> client;
  // An empty value, here as for the client, acts as a window closed without a choice. Both fields
  // are public because the case functions reach them through a DeliveriesTest reference, which
  // protected access would refuse from a derived test class.
  std::optional<core::Session::ProductWindow::Picked> product;

 protected:
  // The requests of the latest print() call, which empties the list before it clicks.
  std::vector<RelentregaAdmRequest> printed;

  void SetUp() override {
    ReportsTest::SetUp();
    // Today is also the date both of the panel's date boxes open with.
    reports.now = Timestamp{makeDate(2026, 3, 1), {}};
    exec("insert into transportadora (codigo, nome) values (1, 'Transportes D''Ávila')");
    exec("insert into transportadora (codigo, nome) values (2, 'Rápido')");
    exec("insert into produtos (codigo, nome) values (1, 'Areia')");
    exec("insert into produtos (codigo, nome) values (2, 'Brita')");
    exec("update clientes set vendedor=2 where codigo=100");
    // Code, order, product, client, seller, carrier (0: none), date.
    const std::tuple<int, int, int, int, int, int, const char*> lines[] = {
        {1, 12, 2, 0, 2, 2, "2026-03-01"},   {2, 11, 1, 101, 4, 1, "2026-03-01"}, {3, 10, 2, 100, 4, 1, "2026-03-01"},
        {4, 13, 1, 100, 2, 1, "2026-03-02"}, {5, 14, 1, 100, 2, 0, "2026-03-02"}, {6, 15, 1, 100, 2, 9, "2026-03-02"},
        {7, 16, 1, 100, 2, 1, "2026-04-01"}};
    for (const auto& [code, order, prod, cli, seller, carrier, date] : lines)
      exec("insert into itenspedido (codigo, pedido, produto, codcli, vendedor, entregador, datavenda, vd, qtde, "
           "total) values (:c, :p, :pr, :cli, :v, :e, :d, 'V', 1, 10)",
           {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"pr", std::int64_t{prod}},
            {"cli", std::int64_t{cli}}, {"v", std::int64_t{seller}},
            {"e", carrier ? db::Value{std::int64_t{carrier}} : db::Value{}}, {"d", std::string(date)}});
    conexao.IB_TVKTAB.commitRetaining();
    session.reports.relentregaAdm = [this](const RelentregaAdmRequest& r) { printed.push_back(r); };
    // The hooks read the fields at the moment of the click, so a case can change the pick between
    // two clicks.
    session.clients.pickClient = [this](const core::Session::ClientWindow::Pick&) { return client; };
    session.products.pickProduct = [this](const core::Session::ProductWindow::Pick&) { return product; };
    window->show();
  }
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }

  DeliveriesPanel& open() {
    EXPECT_TRUE(window->item("Controledeentregas1")->userClick());
    DeliveriesPanel& p = *window->deliveries;
    EXPECT_TRUE(p.dtent2.userSetDate(makeDate(2026, 3, 31)));
    return p;
  }
  // Prints and gives the line codes of the one request, in its order.
  Codes print(DeliveriesPanel& p) {
    printed.clear();
    EXPECT_TRUE(p.BitBtn54.userClick());
    Codes out;
    // Anything but exactly one request is a failure, reported here with an empty result. Callers
    // that read printed[0] afterwards still assert its size themselves.
    if (printed.size() != 1) {
      ADD_FAILURE() << printed.size() << " requests";
      return out;
    }
    // The statement runs with its own bound parameters, so the codes come in the order the layout
    // would receive them.
    for (const auto& row : fetch(printed[0].rows.sql, printed[0].rows.params)) out.push_back(std::stoll(row.at("CODIGO")));
    return out;
  }
};

TEST_F(DeliveriesTest, EachGroupingOrdersByDateThenItsOwnLineColumn) {
  struct Case {
    const char* item;
    const char* field;
    Codes order;
  } const cases[] = {
      {"Pedido", "PEDIDO", {3, 2, 1, 4}},         {"Datavenda", "DATAVENDA", {3, 1, 2, 4}},
      {"Produto", "PRODUTO", {2, 3, 1, 4}},       {"Codcli", "CODCLI", {1, 3, 2, 4}},
      {"Vendedor", "VENDEDOR", {1, 3, 2, 4}},     {"Entregador", "ENTREGADOR", {3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    DeliveriesPanel& p = open();
    ASSERT_TRUE(p.cgpoentrega.userSelectText(c.item));
    // Lines without a carrier row and lines out of the period are never listed.
    EXPECT_EQ(print(p), c.order);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].groupField, c.field);
  }
  // The group reads the line's seller, not the client's; the names under their aliases.
  const auto rows = fetch(printed[0].rows.sql, printed[0].rows.params);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].at("VENDEDOR"), "4");
  EXPECT_EQ(rows[0].at("NOME"), "Cliente D'Avila");
  EXPECT_EQ(rows[0].at("NOME1"), "Brita");
  EXPECT_EQ(rows[0].at("NOME2"), "Davi Quitado");
  EXPECT_EQ(rows[0].at("NOME3"), "Transportes D'Ávila");
  // Compared as decimals, so the number of decimal places in the database's text does not matter.
  EXPECT_TRUE(Decimal::parse(rows[0].at("VLENTREGA")) == Decimal::parse("10"));
  DeliveriesInput injected;
  // The grouping has to match a known choice as a whole; text added after a valid name yields no
  // query.
  injected.grouping = "Produto,clientes.codigo";
  EXPECT_FALSE(buildDeliveriesQuery(injected).has_value());
}

TEST_F(DeliveriesTest, FiltersAreBoundAndThePickersKeepCodes) {
  // Each case changes the panel through set, which also gets the fixture so that it can prepare a
  // pick. The expected lines are a set because their order is the previous test's subject.
  struct Case {
    const char* name;
    std::function<void(DeliveriesTest&, DeliveriesPanel&)> set;
    std::set<std::int64_t> listed;
    const char* carrier;  // in the title
  } const cases[] = {
      {"none", [](DeliveriesTest&, DeliveriesPanel&) {}, {1, 2, 3, 4}, ""},
      {"carrier", [](DeliveriesTest&, DeliveriesPanel& p) { ASSERT_TRUE(p.dbentrega.userSelectText("Transportes D'Ávila")); },
       {2, 3, 4}, "Transportes D'Ávila"},
      {"seller of the line", [](DeliveriesTest&, DeliveriesPanel& p) { ASSERT_TRUE(p.ebvende.userSelectText("Davi Quitado")); },
       {2, 3}, ""},
      {"client",
       [](DeliveriesTest& t, DeliveriesPanel& p) {
         t.client = core::Session::ClientWindow::Picked{100, "Cliente D'Avila", "", 0};
         ASSERT_TRUE(p.lcliente.userClick());
         // The box shows the code padded to six digits before the name.
         EXPECT_EQ(p.edcliente.text(), "000100-Cliente D'Avila");
       },
       {3, 4}, ""},
      {"product",
       [](DeliveriesTest& t, DeliveriesPanel& p) {
         t.product = core::Session::ProductWindow::Picked{1, "Areia"};
         ASSERT_TRUE(p.lproduto.userClick());
       },
       {2, 4}, ""},
      {"a picker closed without a choice drops its filter",
       [](DeliveriesTest& t, DeliveriesPanel& p) {
         t.client = core::Session::ClientWindow::Picked{100, "Cliente D'Avila", "", 0};
         ASSERT_TRUE(p.lcliente.userClick());
         // The second click finds nothing picked, and this must empty the box and lift the filter
         // set by the first.
         t.client.reset();
         ASSERT_TRUE(p.lcliente.userClick());
         EXPECT_EQ(p.edcliente.text(), "");
       },
       {1, 2, 3, 4}, ""},
      {"a client picked and then cleared from its box drops its filter",
       [](DeliveriesTest& t, DeliveriesPanel& p) {
         t.client = core::Session::ClientWindow::Picked{100, "Cliente D'Avila", "", 0};
         ASSERT_TRUE(p.lcliente.userClick());
         // The picked code is kept apart from the visible text, so emptying the box has to drop
         // the code too.
         ASSERT_TRUE(p.edcliente.userSetText(""));
       },
       {1, 2, 3, 4}, ""},
      {"a product picked and then cleared from its box drops its filter",
       [](DeliveriesTest& t, DeliveriesPanel& p) {
         t.product = core::Session::ProductWindow::Picked{1, "Areia"};
         ASSERT_TRUE(p.lproduto.userClick());
         // Blanks alone count as an empty box.
         ASSERT_TRUE(p.edproduto.userSetText("  "));
       },
       {1, 2, 3, 4}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picks belong to the fixture and would otherwise carry over into the next case.
    client.reset();
    product.reset();
    DeliveriesPanel& p = open();
    c.set(*this, p);
    const Codes got = print(p);
    EXPECT_EQ(std::set<std::int64_t>(got.begin(), got.end()), c.listed);
    ASSERT_EQ(printed.size(), 1u);
    // Without a carrier the title still ends in the blank that separates it from the name.
    EXPECT_EQ(printed[0].title, std::string("Entregas por período 01/03/2026 a 31/03/2026 ") + c.carrier);
    // Product is the grouping of a panel on which none was chosen.
    EXPECT_EQ(printed[0].groupField, "PRODUTO");
  }
  // The last choices stay in the user's row; the next opening starts cleared.
  EXPECT_EQ(count("select count(*) from codigos where usuario=1 and vendedor is null and entregador is null"), 1);
  DeliveriesPanel& p = open();
  ASSERT_TRUE(p.dbentrega.userSelectText("Rápido"));
  ASSERT_TRUE(p.ebvende.userSelectText("Beto Vendas"));
  EXPECT_EQ(print(p), (Codes{1}));
  EXPECT_EQ(count("select count(*) from codigos where usuario=1 and vendedor=2 and entregador=2"), 1);
  client = core::Session::ClientWindow::Picked{100, "Cliente D'Avila", "", 0};
  ASSERT_TRUE(p.lcliente.userClick());
  // The menu item is clicked directly, because open() would move the end date and hide the default
  // checked below.
  ASSERT_TRUE(window->item("Controledeentregas1")->userClick());
  EXPECT_EQ(shownText(p.dbentrega), "");
  EXPECT_EQ(p.edcliente.text(), "");
  EXPECT_EQ(p.dtent1.date(), makeDate(2026, 3, 1));
  EXPECT_EQ(p.dtent2.date(), makeDate(2026, 3, 1));
  EXPECT_EQ(print(p), (Codes{2, 3, 1}));
}

// The end is set one day before the start. The click itself still succeeds; the refusal shows as
// the expected message, registered beforehand, and as no request handed over.
TEST_F(DeliveriesTest, AnEndBeforeTheStartIsRefusedAndSairHides) {
  DeliveriesPanel& p = open();
  ASSERT_TRUE(p.dtent2.userSetDate(makeDate(2026, 2, 28)));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(p.BitBtn54.userClick());
  EXPECT_TRUE(printed.empty());
  ASSERT_TRUE(p.BitBtn55.userClick());
  EXPECT_FALSE(window->pgrel.visible() || p.box.visible());
}

}  // namespace deliveries_test
}  // namespace lumenar::reports::test
