// The checks that print: "Itens sem pedido" examines every line of the
// period and never touches another terminal's marks; "Pedidos a conferir"
// hands both checks to the report. And every utility entry of the hub runs
// one.
#include <string>
#include <vector>

#include "core/order_check_print.h"
#include "core/state.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "tests/core/maintenance/hub_utility_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::core {
namespace {

// Each test scripts the dialogs first, then picks a hub entry with choose, and reads the outcome
// from two places: the text of every preview that opened, kept in previews, and the database rows
// left behind.
class OrderChecksTest : public test::HubUtilityTest {
 protected:
  std::vector<std::string> previews;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    HubUtilityTest::SetUp();
    // The handler plays the user: it records the page as plain text and closes the form, so the
    // modal preview doesn't wait for anyone. The cast is to a reference, so a form of another type
    // under this name throws instead of passing unnoticed.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
      previews.push_back(report::toPlainText(dynamic_cast<report::preview::ReportPreview&>(p).model()));
      p.close();
    });
    exec("insert into clientes (codigo, nome) values (1, 'Ana')");
    conexao.IB_TVKTAB.commitRetaining();
  }

  // Commission starts at 0, so any later value comes from the check itself. Without a mark,
  // seleciona is stored as SQL NULL, which the "is not null" query below relies on. Nothing is
  // committed here; the caller does that.
  void line(int code, int order, Date sold, const char* mark = nullptr) {
    exec(
        "insert into itenspedido (codigo, pedido, codcli, vendedor, produto, unitario, datavenda, comissao, "
        "seleciona) values (:c, :p, 1, 1, 7, 2.5, :d, 0, :m)",
        {{"c", std::int64_t{code}},
         {"p", std::int64_t{order}},
         {"d", sold},
         {"m", mark ? db::Value(std::string(mark)) : db::Value()}});
  }
};

TEST_F(OrderChecksTest, LinesWithoutOrderExaminesEveryLineAndKeepsOtherMarks) {
  const Date sold = addDays(today(), -1);
  // 70 orders of one line each; the even ones have a receivable with commission 5.
  for (int i = 0; i < 70; ++i) {
    // Codes 1 to 70 go to orders 100 to 169, so the 35 odd orders are the ones without a
    // receivable.
    line(i + 1, 100 + i, sold);
    if (i % 2 == 0)
      exec("insert into contarec (codigo, pedido, codcli, comissao) values (:c, :p, 1, 5)",
           {{"c", std::int64_t{i + 1}}, {"p", std::int64_t{100 + i}}});
  }
  line(200, 1, sold);                     // order 1: never examined
  line(201, 100, sold, "Problema");       // another terminal's mark, on an order with a receivable
  line(202, 301, addDays(today(), -40));  // outside the period
  conexao.IB_TVKTAB.commitRetaining();

  // From two days ago to today: yesterday's lines fall inside, the one sold 40 days ago outside.
  const std::string period = toBr(addDays(today(), -2)) + "-" + toBr(today());
  dialogs.expectInput(period, "Data");
  choose("Itenssempedido1");

  ASSERT_EQ(previews.size(), 1u);
  const std::string& page = previews[0];
  EXPECT_NE(page.find("35 item(ns) sem pedido"), std::string::npos) << page;
  // 169 is the last odd order, so finding it shows that the listing reaches the end of the period;
  // 2,50 is the unit price 2.5 in Brazilian notation.
  for (const char* shown : {"Pedido", "Cliente", "Vendedor", "Produto", "Valor", "DataVenda", "169", "2,50"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // Order 168 has a receivable and 301 lies outside the period, so neither number may appear
  // anywhere on the page.
  for (const char* left : {"168", "301"}) EXPECT_EQ(page.find(left), std::string::npos) << left;
  EXPECT_EQ(text("select count(*) from itenspedido where pedido between 100 and 169 and mod(pedido, 2)=0 and "
                 "comissao=5"),
            "36")
      << "the last lines of the period too";
  EXPECT_EQ(text("select count(*) from itenspedido where comissao<>0 and mod(pedido, 2)=1"), "0");
  EXPECT_EQ(text("select list(codigo) from itenspedido where seleciona is not null"), "201");
}

TEST_F(OrderChecksTest, APeriodThatIsNoPeriodIsRefusedBeforeAnyWrite) {
  line(1, 100, today());
  exec("insert into contarec (codigo, pedido, codcli, comissao) values (1, 100, 1, 5)");
  conexao.IB_TVKTAB.commitRetaining();
  // A single date, a month 13, and two dates without the dash and with a stray letter.
  for (const char* typed : {"01/01/2024", "01/01/2024-31/13/2024", "01/01/2024 31/12/2024x"}) {
    dialogs.expectInput(typed, "Data")
        .expectMessage("'" + std::string(typed) + "' não é um período válido (dd/mm/aaaa-dd/mm/aaaa)");
    choose("Itenssempedido1");
  }
  dialogs.expectInputCancel("Data");
  choose("Itenssempedido1");
  EXPECT_TRUE(previews.empty());
  // Order 100 has a receivable with commission 5, so a check that had run in spite of the refusal
  // would show 5 here.
  EXPECT_EQ(text("select comissao from itenspedido"), "0");
}

TEST_F(OrderChecksTest, OrdersToCheckHandsBothChecksToTheReport) {
  // This run comes before the report handler is assigned, so the entry can only answer that the
  // window is not available.
  dialogs.expectMessage(kWindowNotAvailable);
  choose("Pedidosaconferir1");

  std::vector<OrderCheckPrint> printed;
  session.reports.checagemped = [&](const OrderCheckPrint& p) {
    // Compared during the call, because the shared state holds one kind at a time and the second
    // check replaces the first.
    EXPECT_EQ(state.vtipochecagem, p.vtipochecagem);
    printed.push_back(p);
  };
  // One date for each check: the first ends up in the "p" print, the second in the "i" print.
  dialogs.expectInput("01/03/2024", "Data").expectInput("02/03/2024", "Data");
  choose("Pedidosaconferir1");
  ASSERT_EQ(printed.size(), 2u);
  const struct {
    const char* title;
    const char* kind;
    Date from;
    const char* table;
  } expected[] = {{"Checagem dos pedidos sem itens de venda", "p", makeDate(2024, 3, 1), "from contarec,clientes"},
                  {"Checagem dos itens sem pedido de venda", "i", makeDate(2024, 3, 2), "from itenspedido,clientes"}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(printed[i].title, expected[i].title);
    EXPECT_EQ(printed[i].vtipochecagem, expected[i].kind);
    EXPECT_NE(printed[i].sql.find(expected[i].table), std::string::npos);
    // An ASSERT, since the next line indexes the first parameter. The date is expected as a bound
    // value, not as text inside the SQL.
    ASSERT_EQ(printed[i].params.size(), 1u);
    EXPECT_EQ(printed[i].params[0].second, db::Value(expected[i].from));
  }
}

TEST_F(OrderChecksTest, EveryUtilityEntryOfTheHubRunsOne) {
  for (const char* menu : {"Utilitarios1", "Exportardados1"})
    for (const forms::MenuItem* item : hub->entry(menu)->items()) {
      if (!item->items().empty() || item->name() == "Criarcampos1") continue;  // sub-menus; the hub's own step
      if (std::string(menu) == "Exportardados1" && item->name() != "DadosparaNFe1") continue;
      // Entries are looked up by item name plus "Click", so renaming a menu item without its table
      // entry fails here.
      EXPECT_TRUE(session.tableEntries.contains(item->name() + "Click")) << item->name();
    }
}

// The cash desk's cheques and bank windows are the hub's too: one opener each.
TEST_F(OrderChecksTest, ChequesAndBankEntriesOpenTheFinanceWindows) {
  std::vector<std::string> opened;
  session.finance.cheques = [&] { opened.push_back("cheques"); };
  session.finance.bancario = [&] { opened.push_back("bancario"); };
  use<TFormtabela>(*hub, [&](TFormtabela& h) {
    for (const char* entry : {"Chequesrecebidos1", "Chequesemitidos1"}) ASSERT_TRUE(h.entry(entry)->userClick());
    ASSERT_TRUE(h.entry("Sair1")->userClick());
  });
  // Received cheques open the cheques window, while issued ones go to the bank window.
  EXPECT_EQ(opened, (std::vector<std::string>{"cheques", "bancario"}));
}

}  // namespace
}  // namespace lumenar::core
