// escopro: the line the item dialog confirms, written into the open document
// with its prices rounded at the columns' places, added to a line of the same
// product or inserted, refused for a bad quantity or a failed statement.
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

// The message for a price, discount or package that cannot be read and for a statement that fails.
// Only the quantity has a text of its own.
constexpr const char* kFailed = "Problemas ao adicionar esse item escolhido. Tente novamente";
constexpr const char* kBadQuantity = "Quantidade inválida: digite um número maior que zero.";

// A row of itensorca as read back from the table, with just the columns these tests compare.
struct Line {
  std::int64_t produto;
  Decimal qtde, unitario, total;
  std::string vd, ree;
};

class EscoproTest : public ProductsTest {
 protected:
  // The tests start with the sale window as the open one and quote 500 as its document. Moving the
  // generator on by 100 keeps the codes of new lines clear of the code 1 that existingLine
  // inserts.
  void SetUp() override {
    ProductsTest::SetUp();
    docs.venda = true;
    session.pendentes.currentCode = [] { return kQuote; };
    value("select gen_id(gen_itensorca_id, 100) from rdb$database");
  }
  // Picks the product in the list and confirms the item dialog with the line.
  bool confirm(std::int64_t code, const ItemLine& line) {
    // The dialog set below refers to this local and to the line, so it is good only during this
    // call. A test that opens the dialog in another way must set docs.dialog first.
    bool written = false;
    docs.dialog = [&](const ItemEntry&, const ItemWriter& writer) { written = writer.write(line); };
    // An open window is used again, so a test that needs a new one resets it beforehand.
    if (!window) open();
    standOn(code);
    // recNo counts from 1 and grid rows from 0. EXPECT is used because ASSERT cannot return from a
    // function that gives back a value.
    EXPECT_TRUE(window->dbgrid1.userDblClickRow(window->qproduto.recNo() - 1));
    return written;
  }
  static ItemLine line(const char* quantity, const char* price) {
    ItemLine l;
    l.quantity = quantity;
    l.edit3 = price;
    return l;
  }
  std::vector<Line> lines() {
    // Sorted by code, so a line added later comes after the one that was there: written[1] is the
    // newer.
    db::Query q(conexao.IB_TVKTAB, "linhas");
    q.setSql("select * from itensorca where orcamento=500 order by codigo");
    q.open();
    std::vector<Line> out;
    for (; !q.eof(); q.next())
      out.push_back({q["PRODUTO"].asInt64(), q["QTDE"].asDecimal(), q["UNITARIO"].asDecimal(), q["TOTAL"].asDecimal(),
                     q["VD"].asString(), q["REE"].asString()});
    return out;
  }
  void existingLine(std::int64_t product, const char* qtde) {
    // The total is fixed at 65.8, right for 2 at 32.9 only. With another quantity it is just a
    // starting value, which the write under test has to replace.
    exec(
        "insert into itensorca (codigo, orcamento, produto, qtde, vd, unitario, total) values (1, 500, :p, :q, "
        "'V', 32.9, 65.8)",
        {{"p", product}, {"q", *Decimal::parse(qtde)}});
    // Committed so that a second connection can see and lock the row, as
    // AFailedStatementIsToldAndWritesNothing needs.
    conexao.IB_TVKTAB.commitRetaining();
  }
  static Decimal d(const char* text) { return *Decimal::parse(text); }
};

TEST_F(EscoproTest, ANewLineIsPricedAtTheColumnsPlaces) {
  struct Case {
    const char* quantity;
    const char* price;
    const char* unitario;
    const char* total;
  };
  // The unit price keeps four places and the total two: 3 x 0.333 = 0.999 is stored as 1.00, and 7
  // x 1.4285 = 9.9995 as 10. The tie 0.12345 goes to 0.1234, not 0.1235.
  const Case cases[] = {{"3", "0,333", "0.333", "1.00"},
                        {"3", "10", "10", "30"},
                        {"2", "0,12345", "0.1234", "0.25"},
                        {"1,5", "3", "3", "4.5"},
                        {"7", "1,4285", "1.4285", "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " x " + c.price);
    exec("delete from itensorca");
    ASSERT_TRUE(confirm(1, line(c.quantity, c.price)));
    const std::vector<Line> written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].produto, 1);
    EXPECT_EQ(written[0].qtde, d(c.quantity));
    EXPECT_EQ(written[0].unitario, d(c.unitario));
    EXPECT_EQ(written[0].total, d(c.total));
  }
  // Read as V, R, R, 1, 2.50, 0.00 and 1.000. The 2.50 is the commission of the product's group in
  // the fixture.
  EXPECT_EQ(text("select vd || ree || rcp || empresa || comissao || desconto || qts from itensorca"),
            "VRR12.500.001.000");
  EXPECT_EQ(text("select dtentrega from itensorca"), toBr(today()));
  EXPECT_EQ(text("select vencto from itensorca"), "01/01/1899");
  EXPECT_EQ(window->pesc.caption(), "Cimento CP II 50kg");
  EXPECT_EQ(docs.vendaReopened, 5);
  // Only the last case's line is left, since each pass deletes the one before; the reopen count
  // above still covers all five.
  EXPECT_EQ(window->somaped.fieldByName("TOTPED").asDecimal(), d("10"));
  EXPECT_TRUE(window->editpesquisa.focused()) << "O058 is not 'N'";
  EXPECT_EQ(regs.products.vqtdeitem, "1") << "ready for the next product";

  // Another connection sees committed rows only, so finding the line there proves that the write
  // did not stay in an open transaction.
  lumenar::db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from itensorca")), 1)
      << "committed at once";
}

TEST_F(EscoproTest, TheDocumentWindowDecidesTheLettersAndTheDate) {
  struct Case {
    const char* what;
    bool venda, balcao, compras;
    const char* o061;
    const char* vd;
    const char* ree;
    std::string date;
  };
  // O061 turns REE from R to T in a sale, but a purchase keeps C with the same switch on. A
  // purchase also takes the delivery date of the quote, 20/05/2026 in the fixture, where the sales
  // take today.
  const Case cases[] = {{"sale", true, false, false, "N", "V", "R", toBr(today())},
                        {"sale for delivery", true, false, false, "S", "V", "T", toBr(today())},
                        {"counter sale", false, true, false, "N", "V", "R", toBr(today())},
                        {"purchase", false, false, true, "S", "C", "C", "20/05/2026"}};
  exec("update orcamento set vo='V' where codigo=500");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("delete from itensorca");
    docs.venda = c.venda;
    docs.balcao = c.balcao;
    docs.compras = c.compras;
    setSwitch("O061", c.o061);
    // Makes confirm open a new window under the document and the switch just set.
    window.reset();
    ASSERT_TRUE(confirm(2, line("1", "45")));
    EXPECT_EQ(text("select vd || ree from itensorca"), std::string(c.vd) + c.ree);
    EXPECT_EQ(text("select dtentrega from itensorca"), c.date);
  }
  // The two sales reopened the sale's items and the purchase its own; the counter sale adds to
  // neither count.
  EXPECT_EQ(docs.comprasReopened, 1);
  EXPECT_EQ(docs.vendaReopened, 2);
}

// With O025 on, Yes turns 2 and 3 into one line of 5, with the total worked out anew as 5 x 32.9 =
// 164.5. No inserts a second line. With O025 off the line is inserted without asking.
TEST_F(EscoproTest, TheSameProductAddsItsQuantityWhenTheUserSaysSo) {
  existingLine(1, "2");
  setSwitch("O025", "S");
  dialogs.expectQuestion("Produto já escolhido, adicionar a quantidade ?", forms::DialogResult::Yes);
  ASSERT_TRUE(confirm(1, line("3", "32,9")));
  std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].qtde, d("5"));
  EXPECT_EQ(written[0].total, d("164.5"));

  dialogs.expectQuestion("Produto já escolhido, adicionar a quantidade ?", forms::DialogResult::No);
  ASSERT_TRUE(confirm(1, line("3", "32,9")));
  written = lines();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].qtde, d("3"));

  setSwitch("O025", "N");
  // Leaves the first line only, so the count of 2 below comes from this write.
  exec("delete from itensorca where codigo<>1");
  ASSERT_TRUE(confirm(1, line("1", "32,9")));
  EXPECT_EQ(lines().size(), 2u) << "without O025 a new line, no question";
}

// With escolhe "s" the line of product currentItem is rewritten in place. Its quantity grows by
// the one typed, 4 + 1 = 5, and then typing 0 leaves the 5, so the total becomes 5 x 80 = 400.
TEST_F(EscoproTest, ReplacingTheCurrentLinesProduct) {
  existingLine(2, "4");
  docs.escolhe = "s";
  docs.currentItem = 2;
  ASSERT_TRUE(confirm(1, line("1", "32,9")));
  std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 1u) << "no question, the line itself";
  EXPECT_EQ(written[0].produto, 1);
  EXPECT_EQ(written[0].qtde, d("5"));

  docs.currentItem = 1;
  ASSERT_TRUE(confirm(5, line("0", "80")));
  written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].produto, 5);
  EXPECT_EQ(written[0].qtde, d("5")) << "0 keeps the line's quantity";
  EXPECT_EQ(written[0].unitario, d("80"));
  EXPECT_EQ(written[0].total, d("400"));
}

TEST_F(EscoproTest, BadInputWritesNothing) {
  struct Case {
    const char* what;
    ItemLine line;
    const char* message;
  };
  // Each of these lines is good except for one field, so the refusal can come only from that
  // field. For the last price, deftab and defpreco must be switched over too, or edit1 would not
  // be the price in use.
  ItemLine badDiscount = line("1", "10");
  badDiscount.edit4 = "dez";
  ItemLine badPackage = line("1", "10");
  badPackage.edembala = "";
  ItemLine badLastPrice = line("1", "10");
  badLastPrice.deftab = false;
  badLastPrice.defpreco = true;
  badLastPrice.edit1 = "x";
  const Case cases[] = {{"quantity 0 on a new line", line("0", "10"), kBadQuantity},
                        {"a negative quantity", line("-2", "10"), kBadQuantity},
                        {"a quantity that is no number", line("dois", "10"), kBadQuantity},
                        {"a price that is no number", line("1", "R$ 10"), kFailed},
                        {"a discount that is no number", badDiscount, kFailed},
                        {"an empty package", badPackage, kFailed},
                        {"a last price that is no number", badLastPrice, kFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.expectMessage(c.message);
    EXPECT_FALSE(confirm(1, c.line));
    EXPECT_TRUE(lines().empty());
  }
  docs.escolhe = "s";
  // The quote has no line of product 9, so there is no quantity for the 0 to keep and it is
  // refused as on a new line.
  docs.currentItem = 9;
  dialogs.expectMessage(kBadQuantity);
  EXPECT_FALSE(confirm(1, line("0", "10"))) << "0 with no line to replace";
  EXPECT_TRUE(lines().empty());
}

TEST_F(EscoproTest, TheTableOrTheLastPriceWhenThePriceBoxIsEmptyOrNotChosen) {
  exec("update orcamento set tabela=2 where codigo=500");
  // The quote was already open when its table changed, so it is read again before the window uses
  // it.
  conexao.orcamento.refresh();
  ASSERT_TRUE(confirm(1, line("2", "")));
  // The 99 stays in the price box to show that it is not used: the total comes from the last
  // price, 2 x 30.5 = 61.
  ItemLine last = line("2", "99");
  last.deftab = false;
  last.defpreco = true;
  last.edit1 = "30,5";
  ASSERT_TRUE(confirm(1, last));
  // With both choices off the line is still written, but its price and total stay null.
  ItemLine none = line("2", "99");
  none.deftab = false;
  ASSERT_TRUE(confirm(1, none));
  const std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].unitario, d("31.9")) << "the order's table 2";
  EXPECT_EQ(written[0].total, d("63.8"));
  EXPECT_EQ(written[1].total, d("61"));
  EXPECT_TRUE(db::isNull(value("select unitario from itensorca where total is null"))) << "neither price chosen";
}

TEST_F(EscoproTest, ALinkedProductChosenInTheDialogIsTheOneWritten) {
  ItemLine linked = line("1", "45");
  linked.linkedProduct = 2;
  ASSERT_TRUE(confirm(1, linked));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].produto, 2);
  // Replaces the dialog left by confirm, because switchTo is tried here without writing a line. A
  // code with no product gives back nothing.
  docs.dialog = [&](const ItemEntry&, const ItemWriter& writer) {
    const std::optional<ItemProduct> p = writer.switchTo(8);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nome, "Brita 1");
    EXPECT_FALSE(writer.switchTo(404));
  };
  standOn(1);
  ASSERT_TRUE(window->dbgrid1.userDblClickRow(window->qproduto.recNo() - 1));
}

TEST_F(EscoproTest, AFailedStatementIsToldAndWritesNothing) {
  existingLine(1, "2");
  setSwitch("O025", "S");
  lumenar::db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // Not committed on purpose: the row stays locked by this connection, so the window's own update
  // of the same line fails.
  db::execute(other.defaultTransaction(), "update itensorca set qtde=9 where codigo=1");
  dialogs.expectQuestion("Produto já escolhido, adicionar a quantidade ?", forms::DialogResult::Yes);
  dialogs.expectMessage(kFailed);
  EXPECT_FALSE(confirm(1, line("3", "32,9")));
  // Lets go of the row and drops the 9, so the 2 read below shows that neither update remained.
  other.defaultTransaction().rollback();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].qtde, d("2"));
}

}  // namespace
}  // namespace lumenar::registrations::test
