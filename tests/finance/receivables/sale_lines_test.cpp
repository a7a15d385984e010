// The sale-lines operations of the receivables window on a real database:
// split, swap, pick-up and delivery, line deletion, cost refresh and seller.
#include "tests/support/decimals.h"
#include "finance/receivables/sale_line_operations.h"
#include "finance/receivables/session_actor.h"
#include "platform/db/statement.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using lumenar::test::dec;

// Tests add their own lines to sale 1203 with addLine, run the operation in the fixture's
// transaction and read the columns back by SQL, so the checks are made on stored rows and not on a
// copy in memory. The sale also has three titles, 57, 58 and 59, of 100 each.
class SaleLinesTest : public CtarecTest {
 protected:
  db::Transaction& tr() { return conexao.IB_TVKTAB; }
  // A line of sale 1203: quantity, returned quantity, unit price 10.
  std::int64_t addLine(const char* qtde, const char* devolucao, std::int64_t product = 500) {
    // The quantities are joined into the SQL text, so callers must pass plain numeric literals;
    // only the product is bound. qtde is used twice, for the quantity and for the total, so
    // addLine("3", "0") stores a total of 30. The unit cost starts at 1 and nota at 0, which the
    // cost and invoice tests rely on.
    return db::toInt64(db::executeReturning(
        tr(),
        "insert into itenspedido (pedido, produto, qtde, devolucao, vd, codcli, nota, empresa, vendedor, codpagto, "
        "datavenda, unitario, total, custo) values (1203, :prod, " +
            std::string(qtde) + ", " + devolucao + ", 'V', 10, 0, 1, 1, 1, '2024-05-02', 10, " + qtde +
            " * 10, 1) returning codigo",
        {{"prod", product}}));
  }
  // A column name cannot be a bound parameter, so it is spliced in while the line code is bound.
  // The result is text: a date reads back as 09/08/2024 and a cleared column as an empty string.
  std::string col(const char* column, std::int64_t line) {
    return text(std::string("select ") + column + " from itenspedido where codigo=:c", {{"c", line}});
  }
  std::string titleCol(const char* column, std::int64_t title) {
    return text(std::string("select ") + column + " from contarec where codigo=:c", {{"c", title}});
  }
  // Keeps the order and repetition of the calls, so a test that compares the whole vector also
  // fails on an extra, missing or swapped recount.
  std::vector<std::int64_t> recounted;
  // The callback captures this and records the product code without touching stock; it must not be
  // used after the fixture is gone.
  std::function<void(std::int64_t)> recalc() {
    return [this](std::int64_t p) { recounted.push_back(p); };
  }
};

TEST_F(SaleLinesTest, SplitKeepsTheReturnedQuantityOnTheFirstPartFirst) {
  // With 7 of 10 returned, the first part takes as much as fits and the second gets the rest: 4 +
  // 6 gives 4 and 3, while 8 + 2 gives 7 and 0.
  struct Case {
    const char *q1, *q2, *d1, *d2;
  } cases[] = {{"4", "6", "4", "3"}, {"8", "2", "7", "0"}};
  for (const Case& c : cases) {
    // Each case needs a fresh line, because a split changes the row it works on.
    const std::int64_t line = addLine("10", "7");
    const SaleLine l = *readLine(tr(), line);
    ASSERT_TRUE(canSplit(l, dec(c.q1), dec(c.q2)));
    const std::int64_t added = splitLine(tr(), l, dec(c.q1), dec(c.q2));
    EXPECT_EQ(col("devolucao", line), c.d1) << c.q1;
    EXPECT_EQ(col("devolucao", added), c.d2) << c.q1;
    // Compared as decimals with two places, so the text form of the total does not matter: 4 at a
    // unit price of 10 must give 40.
    EXPECT_EQ(db::toDecimal(value("select total from itenspedido where codigo=:c", {{"c", line}}), 2),
              dec(c.q1) * dec("10"));
    EXPECT_EQ(col("produto", added), "500");
    EXPECT_EQ(col("pedido", added), "1203");
  }
}

// A line of 10 x 10,00 at 5% split 4 + 6 earns 5,00 as before, in the
// status it had, and the margin bases see the whole purchase value.
TEST_F(SaleLinesTest, SplitLinesEarnWhatTheLineEarned) {
  for (const char* status : {"P", "Q"}) {
    const std::int64_t line = addLine("10", "0");
    // addLine leaves these columns unset, so they are written before readLine loads the line for
    // the split. itemvlcompra is the value of the whole line, not of one unit.
    exec("update itenspedido set comissao=5, comissaostatus=:s, itemvlcompra=70 where codigo=:c",
         {{"s", std::string(status)}, {"c", line}});
    const std::int64_t added = splitLine(tr(), *readLine(tr(), line), dec("4"), dec("6"));
    const db::NamedValues both{{"a", line}, {"b", added}};
    // Parts of 40 and 60 at 5% earn 2,00 and 3,00, together the 5,00 of the unsplit line.
    EXPECT_EQ(db::toDecimal(value("select sum(total * comissao / 100) from itenspedido where codigo in (:a, :b)",
                                  both),
                            2),
              dec("5.00"))
        << status;
    // list(distinct) yields the bare status only when the parts agree; two different statuses
    // would come back joined by a comma.
    EXPECT_EQ(text("select list(distinct comissaostatus) from itenspedido where codigo in (:a, :b)", both), status);
    // The purchase value is shared by quantity: 70 * 4 / 10 = 28 here and 70 * 6 / 10 = 42 on the
    // new line.
    EXPECT_EQ(db::toDecimal(value("select itemvlcompra from itenspedido where codigo=:c", {{"c", line}}), 2), dec("28.00"));
    EXPECT_EQ(db::toDecimal(value("select itemvlcompra from itenspedido where codigo=:c", {{"c", added}}), 2), dec("42.00"));
  }
}

TEST_F(SaleLinesTest, SplitRefusesWhatDoesNotCoverTheLineOrAReturnedLine) {
  const SaleLine l = *readLine(tr(), addLine("10", "7"));
  // 4 + 5 leaves one unit of the ten uncovered.
  EXPECT_FALSE(canSplit(l, dec("4"), dec("5")));
  // The sum is right here, but a part of zero is refused.
  EXPECT_FALSE(canSplit(l, dec("0"), dec("10")));
  // 12 - 2 also adds up to 10, so checking the sum alone would let a negative part through.
  EXPECT_FALSE(canSplit(l, dec("12"), dec("-2")));
  // All ten units are returned, so nothing is left to split; a partly returned line, such as 7 of
  // 10, is still accepted.
  const SaleLine returned = *readLine(tr(), addLine("10", "10"));
  EXPECT_FALSE(canSplit(returned, dec("4"), dec("6")));
}

TEST_F(SaleLinesTest, SwapOnASettledSaleAddsATitleOfZeroWithTheNoteAndRecountsBothProducts) {
  // Settling every title leaves no open one to carry the note, which forces the swap to add a
  // fourth.
  exec("update contarec set baixa='2024-06-01' where pedido=1203");
  const std::int64_t line = addLine("3", "0");
  // The line is read before the swap, so it still holds product 500; that is how the old product
  // can be recounted as well as the new one.
  swapProduct(tr(), *readLine(tr(), line), 501, makeDate(2024, 7, 1), recalc());
  EXPECT_EQ(col("produto", line), "501");
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 4);
  // All the earlier titles are settled, so "baixa is null" picks out just the added one.
  EXPECT_EQ(text("select valor from contarec where pedido=1203 and baixa is null"), "0");
  EXPECT_EQ(text("select obs from contarec where pedido=1203 and baixa is null"),
            "Trocado item em 01/07/2024 Diferença gerada 0");
  EXPECT_EQ(recounted, (std::vector<std::int64_t>{500, 501}));
}

TEST_F(SaleLinesTest, SwapNotesTheFirstOpenTitle) {
  // With 57 settled, 58 becomes the first open title; the text "pago" would show any note wrongly
  // written to 57.
  exec("update contarec set baixa='2024-06-01', obs='pago' where codigo=57");
  // The spaces around the text show that the old note is trimmed before the new one is appended
  // after a single space.
  exec("update contarec set obs='  segunda ' where codigo=58");
  swapProduct(tr(), *readLine(tr(), addLine("3", "0")), 501, makeDate(2024, 7, 1), recalc());
  EXPECT_EQ(titleCol("obs", 58), "segunda Trocado item em 01/07/2024 Diferença gerada 0");
  EXPECT_EQ(titleCol("obs", 57), "pago");
  // An open title was there to take the note, so no title is added.
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
}

TEST_F(SaleLinesTest, PickUpAndDelivery) {
  const std::int64_t line = addLine("3", "0");
  // A non-empty status is stored first, otherwise the check that setDelivery clears it would prove
  // nothing.
  exec("update itenspedido set statusstr='x' where codigo=:c", {{"c", line}});
  setDelivery(tr(), line, makeDate(2024, 8, 9));
  EXPECT_EQ(col("ree", line), "T");
  EXPECT_EQ(col("dtentrega", line), "09/08/2024");
  EXPECT_EQ(col("statusstr", line), "");
  setPickup(tr(), line);
  EXPECT_EQ(col("ree", line), "R");
  EXPECT_EQ(col("dtentrega", line), "");
  // deliveryConfirmed judges the line it is handed, so the status has to be stored before readLine
  // runs.
  exec("update itenspedido set statusstr='OK-Entregue' where codigo=:c", {{"c", line}});
  EXPECT_TRUE(deliveryConfirmed(*readLine(tr(), line)));
}

TEST_F(SaleLinesTest, DeletingALineTakesItsTotalFromTheOpenTitleAndLogsIt) {
  const std::int64_t line = addLine("3", "0");  // 30,00
  Actor who{1, "Administrador", "01-Caixa", {makeDate(2024, 7, 1), {}}};
  // The line's 30,00 comes off the title passed in, 100 - 30 = 70, and is not spread over the
  // others: 58 stays at 100.
  EXPECT_EQ(deleteLine(tr(), line, 57, who, recalc()), LineDeletion::Done);
  EXPECT_EQ(count("select count(*) from itenspedido where codigo=:c", {{"c", line}}), 0);
  EXPECT_EQ(titleCol("valor", 57), "70");
  EXPECT_EQ(titleCol("valor", 58), "100");
  // The log text carries the product code padded to seven digits, 500 becoming 0000500.
  EXPECT_EQ(text("select descricao from caixa where descricao starting with 'Item exc'"), "Item exc 0000500 Produto 500");
  EXPECT_EQ(recounted, std::vector<std::int64_t>{500});
}

TEST_F(SaleLinesTest, DeletingALineIsRefusedForAnInvoicedSaleOrATitleThatCannotCoverIt) {
  // The same line serves all four attempts, so each one depends on the refusals before it having
  // left the line in place.
  const std::int64_t line = addLine("3", "0");
  Actor who{1, "Administrador", "01-Caixa", {makeDate(2024, 7, 1), {}}};
  exec("update contarec set baixa='2024-06-01' where codigo=57");
  EXPECT_EQ(deleteLine(tr(), line, 57, who, recalc()), LineDeletion::TitleShort) << "settled title";
  exec("update contarec set valor=20 where codigo=58");
  EXPECT_EQ(deleteLine(tr(), line, 58, who, recalc()), LineDeletion::TitleShort) << "20,00 < 30,00";
  EXPECT_EQ(deleteLine(tr(), line, 60, who, recalc()), LineDeletion::TitleShort) << "another sale's title";
  // The invoice number goes on the sale's other lines and not on this one, which shows that one
  // invoiced line blocks deletion for the whole sale.
  exec("update itenspedido set nota=77 where codigo<>:c and pedido=1203", {{"c", line}});
  // Title 59 still holds 100 and could cover 30,00, so its value is not the reason for this
  // refusal.
  EXPECT_EQ(deleteLine(tr(), line, 59, who, recalc()), LineDeletion::Invoiced);
  EXPECT_EQ(count("select count(*) from itenspedido where codigo=:c", {{"c", line}}), 1);
  // A refusal must leave nothing half done: title value, cash log and recounts are all as before.
  EXPECT_EQ(titleCol("valor", 59), "100");
  EXPECT_EQ(count("select count(*) from caixa where descricao starting with 'Item exc'"), 0);
  EXPECT_TRUE(recounted.empty());
}

// A title the counter or a cash desk received keeps its value: the line
// stays, and so do the stock and the cash.
TEST_F(SaleLinesTest, DeletingALineIsRefusedWhenItsTitleWasReceivedAtTheDesk) {
  const std::int64_t line = addLine("3", "0");
  Actor who{1, "Administrador", "01-Caixa", {makeDate(2024, 7, 1), {}}};
  // The title's 100 would cover the line, so the desk code alone causes the refusal.
  exec("update contarec set codcaixa=1 where codigo=57");
  EXPECT_EQ(deleteLine(tr(), line, 57, who, recalc()), LineDeletion::ReceivedAtDesk);
  EXPECT_EQ(count("select count(*) from itenspedido where codigo=:c", {{"c", line}}), 1);
  EXPECT_EQ(titleCol("valor", 57), "100");
  EXPECT_EQ(count("select count(*) from caixa where descricao starting with 'Item exc'"), 0);
  EXPECT_TRUE(recounted.empty());
  // baixa is explicitly null here: the desk code is enough to refuse even when the title is not
  // settled.
  exec("update contarec set codcaixa=1, baixa=null where codigo=58");
  EXPECT_EQ(deleteLine(tr(), line, 58, who, recalc()), LineDeletion::ReceivedAtDesk);
}

TEST_F(SaleLinesTest, CostRefreshSharesTheSaleCostOverTheInstalments) {
  // The sale's existing lines go first, so its cost comes from the two lines below alone: 3 * 10 +
  // 2 * 5 = 40.
  exec("delete from itenspedido where pedido=1203");
  exec("update produtos set custo=10 where codigo=500");
  exec("update produtos set custo=5 where codigo=501");
  exec("insert into condpagto (codigo, nome, parcelas) values (2, '30/60', 2)");
  // A payment condition with no instalments gives nothing to divide by, so the refresh has to
  // refuse it.
  exec("insert into condpagto (codigo, nome, parcelas) values (3, 'Nenhuma', 0)");
  const std::int64_t a = addLine("3", "0", 500), b = addLine("2", "0", 501);
  EXPECT_EQ(refreshCosts(tr(), 1203, 3), CostRefresh::NoInstalments);
  // The cost is still the 1 set by addLine, so the instalment check comes before any write.
  EXPECT_EQ(col("custo", a), "1") << "nothing written before the refusal";
  EXPECT_EQ(refreshCosts(tr(), 1203, 2), CostRefresh::Done);
  EXPECT_EQ(col("custototal", a), "30");
  EXPECT_EQ(col("custo", b), "5");
  // The divisor is the condition's instalment count, not the number of titles: 40 / 2 = 20 is
  // written to all three.
  for (std::int64_t t : {57, 58, 59}) EXPECT_EQ(titleCol("custo", t), "20");
}

TEST_F(SaleLinesTest, SellerOfTheWholeSaleOrOneLine) {
  const std::int64_t a = addLine("3", "0"), b = addLine("2", "0");
  // The last argument sets the reach: false changes just the given line, true the whole sale that
  // line belongs to.
  changeSeller(tr(), 1203, a, 2, false);
  EXPECT_EQ(col("vendedor", a), "2");
  EXPECT_EQ(col("vendedor", b), "1");
  changeSeller(tr(), 1203, a, 3, true);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vendedor<>3"), 0);
  EXPECT_EQ(titleCol("vendedor", 57), "1") << "titles keep theirs";
}

}  // namespace
}  // namespace lumenar::finance::test
