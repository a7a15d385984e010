// Code entry and the line boxes of the purchase window: which product a code
// names, the quantity asked, a second entry of the same product, the package
// price, and the boxes that work each other out.
#include <vector>

#include "platform/forms/scripted_dialogs.h"
#include "tests/registrations/purchases/compras_fixture.h"

namespace lumenar::registrations::test {
namespace {

constexpr const char* kNotFound = "Código não localizado. Tentar novamente !!";
constexpr const char* kAlreadyChosen = "Produto já escolhido, adicionar a quantidade ?";
constexpr const char* kBadNumber = "Quantidade inválida: digite um número maior que zero.";

// lines() fills this by position, so the field order must match the columns read there: two
// decimals swapped would still compile.
struct Line {
  std::int64_t codigo, produto;
  Decimal qtde, unitario, total;
  std::string vd, ree;
  std::int64_t empresa;
};

class ComprasCodeEntryTest : public ComprasTest {
 protected:
  // Sorted by code, so written[0] is the line with the lowest code; an empty vector means that
  // purchase 700 has no line.
  std::vector<Line> lines() {
    db::Query q(conexao.IB_TVKTAB, "linhas");
    q.setSql("select * from itensorca where orcamento=700 order by codigo");
    q.open();
    std::vector<Line> out;
    for (; !q.eof(); q.next())
      out.push_back({q["CODIGO"].asInt64(), q["PRODUTO"].asInt64(), q["QTDE"].asDecimal(), q["UNITARIO"].asDecimal(),
                     q["TOTAL"].asDecimal(), q["VD"].asString(), q["REE"].asString(), q["EMPRESA"].asInt64()});
    return out;
  }
};

// The kind of match ranks before the product's number: "201" gives product 205 by its barcode,
// although 201 is the lower code. Among products matched by barcode, the lower code wins.
TEST_F(ComprasCodeEntryTest, ACodeNamesTheProductOfTheFirstMatchInOrder) {
  struct Case {
    const char* o026;
    const char* code;
    std::int64_t product;  // 0: not found
  } const cases[] = {
      {"S", "7890000000011", 201},  // CODBARRA1 counts with O026 "S" only
      {"N", "7890000000011", 0},
      {"S", "7890000000028", 202},  // CODBARRA2 of 202 and 205: the lowest code
      {"N", "7890000000028", 202},
      {"S", "7890000000035", 203},  // CODBARRA3
      {"N", "7890000000035", 203},
      {"S", "204", 204},            // the code
      {"N", " 204 ", 204},
      {"N", "201", 205},            // 205's CODBARRA3 "201" before product 201's code
      {"N", "ABC-12", 204},         // a barcode with letters
      {"N", "9999999999999", 0},    // 13 digits, unknown
      {"N", "12345678901234567890123", 0},  // beyond a whole number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o026) + " " + c.code);
    // Products 202 and 204 come up in several cases. A line left over would bring the "already
    // chosen" question, which is not scripted here, and spoil the count of one.
    exec("delete from itensorca where orcamento=700");
    conexao.IB_TVKTAB.commitRetaining();
    setSwitch("O026", c.o026);
    open();
    // An unknown code brings a question and no quantity box; a known one goes straight to the
    // quantity.
    if (c.product == 0)
      dialogs.expectQuestion(kNotFound, forms::DialogResult::No);
    else
      dialogs.expectInput("3");
    key(c.code);
    // Catches a dialog that was expected but did not come, such as a quantity box skipped for a
    // known code.
    dialogs.verifyAllConsumed();
    const std::vector<Line> written = lines();
    if (c.product == 0) {
      EXPECT_TRUE(written.empty());
    } else {
      ASSERT_EQ(written.size(), 1u);
      EXPECT_EQ(written[0].produto, c.product);
      EXPECT_EQ(written[0].qtde, dec("3"));
      EXPECT_EQ(written[0].vd, "C");
      EXPECT_EQ(written[0].ree, "R");
      EXPECT_EQ(written[0].empresa, 1);
      // The cost, not multiplied by the quantity: "Total" works the total out.
      EXPECT_EQ(written[0].total, written[0].unitario);
    }
    // Whatever came of it, the box is empty for the next code.
    EXPECT_EQ(compras->pesqpro.text(), "");
    compras->close();
  }
}

// Yes adds to the existing line, 2 + 3 = 5, and leaves its price at 1.00; No leaves that line at 5
// and writes a second one with 4.
TEST_F(ComprasCodeEntryTest, TheSameProductAgainAddsToItsLineOrMakesAnother) {
  addLine(7001, 202, "2", "1.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  dialogs.expectQuestion(kAlreadyChosen, forms::DialogResult::Yes).expectInput("3", "Qtde");
  key("202");
  std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].qtde, dec("5"));
  EXPECT_EQ(written[0].unitario, dec("1.00"));

  dialogs.expectQuestion(kAlreadyChosen, forms::DialogResult::No).expectInput("4", "Qtde");
  key("202");
  written = lines();
  // The old line stays first because lines() sorts by code, so this also relies on the new line
  // getting a code above 7001.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].qtde, dec("5"));
  EXPECT_EQ(written[1].qtde, dec("4"));
  EXPECT_EQ(written[1].produto, 202);
}

TEST_F(ComprasCodeEntryTest, ByPackageALineCostsOneClosedPackage) {
  setSwitch("O026", "S");
  setSwitch("O047", "S");
  setSwitch("O061", "S");
  open();
  dialogs.expectInput("1", "Parafuso");
  key("7890000000011");
  const std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 1u);
  // Product 201 comes in packages of 12 at 2.50 a unit, so one package costs 12 x 2.50 = 30.00.
  EXPECT_EQ(written[0].unitario, dec("30.00"));
  EXPECT_EQ(written[0].total, dec("30.00"));
  EXPECT_EQ(written[0].ree, "T");
}

TEST_F(ComprasCodeEntryTest, ACancelledOrBadQuantityWritesNothing) {
  open();
  // Cancelling differs from an unknown code: no line is written, but the box keeps what was keyed.
  dialogs.expectInputCancel();
  key("204");
  EXPECT_EQ(compras->pesqpro.text(), "204");  // kept for another try
  for (const char* bad : {"x", "0", "-2"}) {
    SCOPED_TRACE(bad);
    dialogs.expectInput(bad).expectMessage(kBadNumber);
    key("204");
  }
  // More places than a line's quantity keeps are not rounded away unseen
  // (the random walk met "5,00006" stored as 5 with seed 7).
  dialogs.expectInput("1,00005").expectMessage("Quantidade inválida: digite no máximo 3 casas decimais.");
  key("204");
  // With a line present, the cancel comes after "Yes" to adding. The single line of quantity 1 at
  // the end also shows that none of the earlier tries wrote a line.
  addLine(7001, 204, "1", "10.00");
  dialogs.expectQuestion(kAlreadyChosen, forms::DialogResult::Yes).expectInputCancel("Qtde");
  key("204");
  const std::vector<Line> written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].qtde, dec("1"));
}

TEST_F(ComprasCodeEntryTest, TheLineBoxesWorkEachOtherOut) {
  // A changed quantity or unit price gives the total: 4 x 1.25 = 5.00, and 3 x 2.3333 = 6.9999,
  // kept as 7.00. A changed total gives the unit price, 10 / 4 = 2.5; with quantity 0 there is
  // nothing to divide by and the unit price takes the whole 7. Two packages of 12 make 24 units,
  // 24 x 2.50 = 60.00, but with O047 "S" the quantity counts packages, so 2 x 30.00. Product 202
  // has no package size, and its line stays as it was.
  struct Case {
    const char* name;
    const char* o047;
    std::int64_t product;
    const char* qtde;
    const char* unit;
    const char* box;  // the box typed into and left
    const char* typed;
    const char* qtdeAfter;
    const char* unitAfter;
    const char* totalAfter;
  } const cases[] = {
      {"quantity", "N", 202, "1", "1.25", "tqtde", "4", "4", "1.25", "5.00"},
      {"unit", "N", 202, "3", "1.00", "tunitario", "2.3333", "3", "2.3333", "7.00"},
      {"total", "N", 202, "4", "1.00", "ttotal", "10", "4", "2.5", "10.00"},
      {"total, no quantity", "N", 202, "0", "1.00", "ttotal", "7", "0", "7", "7.00"},
      {"packages", "N", 201, "1", "2.50", "edembala", "2", "24", "2.50", "60.00"},
      {"packages by package", "S", 201, "1", "30.00", "edembala", "2", "2", "30.00", "60.00"},
      {"packages, no package size", "N", 202, "5", "1.00", "edembala", "2", "5", "1.00", "5.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from itensorca where orcamento=700");
    addLine(7001, c.product, c.qtde, c.unit);
    conexao.IB_TVKTAB.commitRetaining();
    setSwitch("O047", c.o047);
    open();
    ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
    forms::Control* box = compras->findControl(c.box);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->setFocus());
    ASSERT_TRUE(box->userType(c.typed));
    // Moving the focus away leaves the box, and leaving it is what starts the calculation.
    compras->dbobsitem.setFocus();
    EXPECT_EQ(lineValue("QTDE", 7001), dec(c.qtdeAfter));
    EXPECT_EQ(lineValue("UNITARIO", 7001), dec(c.unitAfter));
    EXPECT_EQ(lineValue("TOTAL", 7001), dec(c.totalAfter));
    compras->close();
  }
}

TEST_F(ComprasCodeEntryTest, AQuantityOfZeroOrLessIsRefusedAndTheLineKeepsItsOwn) {
  for (const char* typed : {"-4", "0"}) {
    SCOPED_TRACE(typed);
    exec("delete from itensorca where orcamento=700");
    addLine(7001, 202, "3", "1.00");
    conexao.IB_TVKTAB.commitRetaining();
    // Read before the window opens, so that the later comparison does not depend on how addLine
    // works the total out.
    const Decimal total = lineValue("TOTAL", 7001);
    open();
    ASSERT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
    ASSERT_TRUE(compras->tqtde.setFocus());
    ASSERT_TRUE(compras->tqtde.userType(typed));
    dialogs.expectMessage("A quantidade deve ser maior que zero");
    compras->dbobsitem.setFocus();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(lineValue("QTDE", 7001), dec("3"));
    EXPECT_EQ(lineValue("TOTAL", 7001), total);
    compras->close();
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
