// The order copy ("2ª. Via", imprimeCopiaPedido) over a fake of the copy
// layouts: the layout the user prefers, the lines of the four delivery
// letters, the due dates, the order's own total, and the refusals.
//
// Order 300 of Maria (client 2): lines 6001 R Cimento (sector B, brand
// "Forte"), 6002 R Areia (sector A), 6003 T Brita, 6004 F Cimento, 6005 X
// Areia (never copied), 6006 E Brita; titles 4001..4003 of 1.000,00 due
// 10/04, 10/05 and 10/06/2025 on condition "30/60/90 dias".
#include <map>
#include <optional>
#include <string>

#include "finance/cash/order_copy.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

// Each title adds its date, its value and " / ", and then " - " and the condition follow. The last
// title therefore leaves two spaces before the hyphen, which are part of the expected text.
constexpr const char* kDueDates =
    "10/04/2025 1.000,00 / 10/05/2025 1.000,00 / 10/06/2025 1.000,00 /  - 30/60/90 dias";
// Memos of the different copy layouts. The copy fills all five with the same due dates whichever
// layout is chosen.
constexpr const char* kMemos[] = {"vcto04", "vctoCOP04", "vcto02", "lvccup1", "lvccup5c"};

// What the fake copy layouts saw, read while the copy was handed to them.
struct Seen {
  std::string layout;
  std::string lines;   // "REE:PRODUTO" of via2, in order
  std::string titles;  // CODIGO of the titles
  // Kept as plain decimal text such as "3000.00", not in the printed form "1.000,00", so the
  // comparison does not depend on the page format.
  std::string total, discount;
  std::string client;
  // Copies what was handed over, but its datasets are still pointers to live ones. A field read
  // through it later shows the dataset's current row, not the row at print time.
  OrderCopyPrint copy;
};

// Puts a recording function in place of the copy layouts, so the tests see what would be printed
// without drawing a page. Tests that need other flags or hooks change them after SetUp.
class CopyTest : public CashTest {
 protected:
  // Empty means that no layout was called. Loops reset it before each run, otherwise the result of
  // the case before could pass for the new one.
  std::optional<Seen> seen;

  void SetUp() override {
    CashTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Forte')");
    exec("insert into condpagto (codigo, nome) values (20, '30/60/90 dias')");
    // The sectors run against the product codes on purpose: 101 is in B and 102 in A. An order by
    // code and an order that puts Areia first thus give different lists.
    product(101, "Cimento", "B");
    product(102, "Areia", "A");
    product(103, "Brita", "A");
    // One line for each letter, and two for R so that the order inside a letter can be seen. The X
    // line is there to be left out.
    const struct {
      std::int64_t codigo, produto;
      const char* ree;
    } lines[] = {{6001, 101, "R"}, {6002, 102, "R"}, {6003, 103, "T"},
                 {6004, 101, "F"}, {6005, 102, "X"}, {6006, 103, "E"}};
    for (const auto& l : lines)
      exec(
          "insert into itenspedido (codigo, pedido, codcli, produto, qtde, unitario, total, vd, ree, vendedor) "
          "values (:c, 300, 2, :p, 1, 10, 10, 'V', :r, 1)",
          {{"c", l.codigo}, {"p", l.produto}, {"r", std::string(l.ree)}});
    // Gives 4001, 4002 and 4003, due on the 10th of months 4, 5 and 6, at 1000 each. The order's
    // total is therefore 3000.
    for (int i = 0; i < 3; ++i)
      exec(
          "insert into contarec (codigo, codcli, pedido, valor, desconto, vencto, emissao, vendedor, cartbanco, "
          "condpagto, empresa) values (:c, 2, 300, 1000, 0, :v, '2025-03-10', 1, 1, 20, 1)",
          {{"c", std::int64_t{4001 + i}}, {"v", makeDate(2025, 4 + i, 10)}});
    conexao.IB_TVKTAB.commitRetaining();
    state.vlogo = R"(c:\txt1\logo.jpg)";
    session.finance.printOrderCopy = [this](const OrderCopyPrint& p) {
      Seen s;
      s.layout = p.layout;
      // Walks the lines from the first row to the end, so the string holds them in the order the
      // layout would print. The loop ends past the last row, which is why the dataset is rewound
      // afterwards: later reads such as NMARCA need a current row.
      for (p.qvia2->first(); !p.qvia2->eof(); p.qvia2->next())
        s.lines += (s.lines.empty() ? "" : " ") + p.qvia2->fieldByName("REE").asString() + ":" +
                   p.qvia2->fieldByName("PRODUTO").asString();
      p.qvia2->first();
      s.titles = listed(*p.qreceber);
      p.qreceber->first();
      s.total = p.qsomar->fieldByName("VALORTOTAL").asDecimal().toString();
      s.discount = p.qsomar->fieldByName("TOTDESC").asDecimal().toString();
      s.client = p.cliente->fieldByName("NOME").asString();
      s.copy = p;
      seen = s;
    };
  }

  void product(std::int64_t code, const char* nome, const char* setor) {
    exec("insert into produtos (codigo, nome, setor, marca) values (:c, :n, :s, 1)",
         {{"c", code}, {"n", std::string(nome)}, {"s", std::string(setor)}});
  }
  // An empty O031 is stored as null, while an empty O047 is stored as an empty string, so both
  // kinds of blank setting are covered. The user is loaded again because the flags were changed
  // directly in the table.
  void userFlags(const char* o031, const char* o047) {
    exec("update vendedor set o031=:a, o047=:b where cod=1",
         {{"a", *o031 ? db::Value{std::string(o031)} : db::Value{}}, {"b", std::string(o047)}});
    funcoes->LoadUserByCode(kAna);
  }
  // "2ª. Via" on the first title of the order the desk finds by number.
  void secondCopy(TFormcaixa& w, const char* order) {
    w.vpedido.setText(order);
    ASSERT_TRUE(w.btnpesquisar.userClick());
    ASSERT_TRUE(w.btnvia2.userClick());
  }
  // Calls the session's function directly, without the window's button, so that a test can choose
  // which values print. The letters R, T, F and E are passed; X is not among them.
  bool copyOf(std::int64_t pedido, CopyValues values) {
    return session.finance.imprimeCopiaPedido(OrderCopyRequest{"R", "T", pedido, "F", "E", values});
  }
};

// Lines come out by letter, E, F, R, T, in all cases, and the setting decides the order inside a
// letter. With "0" the R lines are 101, 102; with "1" they are 102, 101, Areia before Cimento. The
// last two cases, "4" with "2" and a null with "9", fall back to copiaped and its order.
TEST_F(CopyTest, TheUsersLayoutAndLineOrder) {
  struct Case {
    const char* o031;
    const char* o047;
    const char* layout;
    const char* lines;
  } const cases[] = {
      {"0", "", "copiaped", "E:103 F:101 R:101 R:102 T:103"},
      {"1", "3", "copiaped4", "E:103 F:101 R:102 R:101 T:103"},
      {"6", "1", "pedido1", "E:103 F:101 R:102 R:101 T:103"},
      {"A", "5", "pedido5c", "E:103 F:101 R:102 R:101 T:103"},
      {"4", "2", "copiaped", "E:103 F:101 R:101 R:102 T:103"},
      {"", "9", "copiaped", "E:103 F:101 R:101 R:102 T:103"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O031 '") + c.o031 + "' O047 '" + c.o047 + "'");
    // The flags are set before the window opens, and the window is opened anew for each case.
    userFlags(c.o031, c.o047);
    seen.reset();
    withDesk([&](TFormcaixa& w) { secondCopy(w, "300"); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->layout, c.layout);
    EXPECT_EQ(seen->lines, c.lines) << "the X line is never copied";
  }
}

TEST_F(CopyTest, TheCopyCarriesDueDatesClientCaptionsLogoAndSwitches) {
  struct Case {
    bool prices;
    const char* o002;
    const char* o045;
  } const cases[] = {{true, "S", "S"}, {false, "N", "N"}};
  withDesk([&](TFormcaixa&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.prices ? "values" : "no values");
      // Has no condition, so it changes the settings for every row of the table. It runs inside
      // the open window, and the copy that follows must already obey the new values.
      exec("update configura set o002=:a, o045=:b", {{"a", std::string(c.o002)}, {"b", std::string(c.o045)}});
      seen.reset();
      ASSERT_TRUE(copyOf(300, {.prices = c.prices, .dueDates = true}));
      ASSERT_TRUE(seen);
      for (const char* memo : kMemos) {
        // Due dates are asked for in both cases, yet without values the memos must be empty: the
        // text carries the amounts, so it goes when the prices go.
        const TextLines expected = c.prices ? TextLines{kDueDates} : TextLines{};
        EXPECT_EQ(seen->copy.memos.at(memo), expected) << memo;
      }
      EXPECT_EQ(seen->copy.values.prices, c.prices);
      EXPECT_EQ(seen->copy.captions.at("lrpedido"), "Cópia pedido n. 300");
      EXPECT_EQ(seen->copy.captions.at("rlpedido4"), "Cópia pedido n. 300");
      for (const char* logo : {"logopedcop", "logoped4", "logoped3"})
        EXPECT_EQ(seen->copy.pictures.at(logo), R"(c:\txt1\logo.jpg)");
      // O002 drives the brand's visibility in both layouts, and O045 alone decides destacaIcms.
      EXPECT_EQ(seen->copy.visible.at("dbmarcacopia"), *c.o002 == 'S');
      EXPECT_EQ(seen->copy.visible.at("lmarca4"), *c.o002 == 'S');
      EXPECT_EQ(seen->copy.destacaIcms, *c.o045 == 'S');
      EXPECT_EQ(seen->client, "Maria D'Avila");
      EXPECT_EQ(seen->copy.qvia2->fieldByName("NMARCA").asString(), "Forte");
    }
  });
}

// Title 1001, marked by terminal 7, does not belong to order 300. The copy must total the order's
// three titles, 3000, and not the marked one. The discount of 50 is reported apart and is not
// taken off the total.
TEST_F(CopyTest, TheCopyTotalsItsOwnOrderAndLeavesTheTerminalsMarks) {
  exec("update contarec set selecionai=7 where codigo=1001");
  exec("update contarec set desconto=50 where codigo=4002");
  withDesk([&](TFormcaixa& w) {
    secondCopy(w, "300");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->total, "3000.00");
    EXPECT_EQ(seen->discount, "50.00");
    EXPECT_EQ(listed(w.qreceber), "4001 4002 4003") << "the desk shows the copied order's titles";
    // Runs the desk's own sum again after the copy. It must give the 1000 of the marked title,
    // which shows that the copy neither moved the marks nor left its own filter in this query.
    w.qsomar.reopen();
    EXPECT_EQ(w.qsomar.fieldByName("VALORTOTAL").asDecimal().toString(), "1000.00");
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 1);
  });
  // The order print takes the copied sale from the cash window's lines.
  ASSERT_EQ(session.finance.qvia2, &caixa->via2);
  // Checked after the desk callback has returned: the lines must still be open and on a row of
  // order 300, because the order print reads them from here.
  ASSERT_TRUE(caixa->via2.active());
  EXPECT_FALSE(caixa->via2.eof());
  EXPECT_EQ(caixa->via2.fieldByName("PEDIDO").asInt64(), 300);
}

TEST_F(CopyTest, RefusalsPrintAndWriteNothing) {
  // Builds an order number shared by two clients: the title of order 400 belongs to client 1 and
  // its sale line, added next, to client 2. The copy cannot tell whose sale to print and has to
  // refuse.
  exec("insert into contarec (codigo, codcli, pedido, valor, vendedor, cartbanco, condpagto, empresa) "
       "values (4100, 1, 400, 10, 1, 1, 10, 1)");
  exec("insert into itenspedido (codigo, pedido, codcli, produto, qtde, ree) values (6100, 400, 2, 101, 1, 'R')");
  struct Case {
    const char* order;  // searched by number; "" lists nothing
    bool layouts;
    const char* message;
  } const cases[] = {
      {"300", false, core::kWindowNotAvailable},
      {"999", true, "Não há título na lista para imprimir a 2ª. via"},
      {"1", true, "Este título não pertence a um pedido de venda: não há pedido para copiar."},
      {"400", true,
       "O número de pedido 400 pertence a mais de um cliente. Corrija a numeração (\"Pedidos iguais\" no contas a "
       "receber) antes de imprimir a cópia."},
  };
  // Keeps the recording function from SetUp, because the first case replaces it with nullptr to
  // act as a session without copy layouts. The other cases need it back.
  const auto layouts = session.finance.printOrderCopy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    session.finance.printOrderCopy = c.layouts ? layouts : nullptr;
    seen.reset();
    withDesk([&](TFormcaixa& w) {
      w.vpedido.setText(c.order);
      ASSERT_TRUE(w.btnpesquisar.userClick());
      // Taken after the search and before the click, so the comparison shows that a refused copy
      // leaves the list as the search made it. The lines dataset must not have been opened either.
      const std::string before = listed(w.qreceber);
      dialogs.expectMessage(c.message);
      ASSERT_TRUE(w.btnvia2.userClick());
      EXPECT_EQ(listed(w.qreceber), before);
      EXPECT_FALSE(w.via2.active());
    });
    EXPECT_FALSE(seen);
  }
}

}  // namespace
}  // namespace lumenar::finance::test
