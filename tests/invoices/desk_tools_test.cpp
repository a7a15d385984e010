// The desk's small tools: marking every listed receivable, invoice numbers
// from the lines, coupon and company of an order, the sale values back, the
// reset instalments and the draft's cleared dates.
#include "finance/titles/sale_number.h"
#include "invoices/desk_tools.h"
#include "invoices/draft_invoice.h"
#include "tests/invoices/order_tools_fixture.h"

namespace lumenar::invoices::test {
namespace {

using forms::DialogResult;

// Runs the desk's smaller tools and checks both what they write and what they must leave alone.
// Tests pick titles by code or go to one, call a button's handler or a box's exit handler, then
// read contarec, itenspedido or the draft back. Lines already invoiced, rows marked by terminal 2
// and the stock adjustment order are the usual exceptions. Questions are queued in the order the
// desk asks them; this one always comes first when all listed titles are to be marked.
constexpr const char* kSelectAll = "Deseja selecionar todos os titulos listados ?";

TEST_F(OrderToolsTest, SelectingAllTwiceLeavesEveryMarkAsItWas) {
  exec("update contarec set selecionai=1 where codigo=4");
  open(3);
  listCodes("1,4,70");
  // Select-all flips each listed title by itself. Round one marks 1 and 70 and unmarks 4, round
  // two restores them; the third call below leaves the flipped state for the checks.
  for (int round = 0; round < 2; ++round) {
    dialogs.expectQuestion(kSelectAll, DialogResult::Yes);
    desk->BitBtn32Click();
  }
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 1);
  EXPECT_EQ(count("select selecionai from contarec where codigo=4"), 1);
  dialogs.expectQuestion(kSelectAll, DialogResult::Yes);
  desk->BitBtn32Click();
  EXPECT_EQ(count("select count(*) from contarec where codigo in (1,70) and selecionai=1"), 2);
  // A mark taken off may be stored as null or 0, so `coalesce` accepts both.
  EXPECT_EQ(count("select coalesce(selecionai,0) from contarec where codigo=4"), 0);
  // Title 70 alone was listed, yet all four lines of its order 700 take the mark.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=700 and selecionai=1 and imprime='S'"), 4);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and nota=77 and selecionai is null"), 1);
}

TEST_F(OrderToolsTest, SelectingAllAsksOnceBeforeTakingAnotherTerminalsRows) {
  open(3);
  listCodes("1,72");
  dialogs.expectQuestion(kSelectAll, DialogResult::Yes).expectQuestion(kTakeOthersQuestion, DialogResult::No);
  desk->BitBtn32Click();
  // Title 1 belonged to nobody, but a No to the second question drops the whole run, not just
  // title 72.
  EXPECT_EQ(count("select coalesce(selecionai,0) from contarec where codigo=1"), 0);
  EXPECT_EQ(count("select selecionai from contarec where codigo=72"), 2);
  dialogs.expectQuestion(kSelectAll, DialogResult::Yes).expectQuestion(kTakeOthersQuestion, DialogResult::Yes);
  desk->BitBtn32Click();
  EXPECT_EQ(count("select count(*) from contarec where codigo in (1,72) and selecionai=1"), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=701 and selecionai=1"), 1);
}

TEST_F(OrderToolsTest, InvoiceNumbersComeOnlyFromTheOrdersFirstLine) {
  // Product 903 is not the order's first line, so its number 55 must not reach the titles,
  // although the closing message is the same.
  exec("update itenspedido set nota=55 where pedido=700 and produto=903");
  open(3);
  listCodes("70,71");
  dialogs.expectQuestion("Deseja verificar as notas dos pedidos ?", DialogResult::Yes)
      .expectMessage("Notas verificadas, pesquise novamente para atualizar os campos");
  desk->BitBtn3Click();
  EXPECT_EQ(count("select count(*) from contarec where pedido=700 and nota>0"), 0);
  // Product 900 is on the first line, so 66 goes to both titles of order 700, while the 55 on the
  // other line is still ignored.
  exec("update itenspedido set nota=66 where pedido=700 and produto=900");
  dialogs.expectQuestion("Deseja verificar as notas dos pedidos ?", DialogResult::Yes)
      .expectMessage("Notas verificadas, pesquise novamente para atualizar os campos");
  desk->BitBtn3Click();
  EXPECT_EQ(count("select count(*) from contarec where pedido=700 and nota=66"), 2);
  // No right gates "SemNFe"; "Atualizar Valores" beside it needs O036.
  desk->hide();
  open(2);
  EXPECT_FALSE(desk->btnatvalor.enabled());
  dialogs.expectQuestion("Deseja verificar as notas dos pedidos ?", DialogResult::No);
  desk->BitBtn3Click();
}

TEST_F(OrderToolsTest, TheCouponIsAWholeNumber) {
  exec("update contarec set cupom=5 where codigo=70");
  open(3);
  listAll();
  gotoTitle(70);
  // Empty text, letters and a decimal are each refused with the same message, and no line gets a
  // coupon.
  for (const char* typed : {"", "12a", "1.5"}) {
    desk->dbcupom.setText(typed);
    dialogs.expectMessage(kBadCoupon);
    desk->dbcupomExit();
  }
  EXPECT_EQ(count("select count(*) from itenspedido where cupom is not null"), 0);
  // Blanks around the number are dropped. Title 70's own earlier coupon 5 is replaced without
  // complaint, as no other title of the sale has one.
  desk->dbcupom.setText(" 123 ");
  desk->dbcupomExit();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=700 and cupom=123"), 4);
  EXPECT_EQ(count("select cupom from contarec where codigo=70"), 123);
}

// A sale has one coupon: a number typed on one title while another title of
// the sale carries a different one is refused; the same number, or one on a
// title of no other coupon, is taken.
TEST_F(OrderToolsTest, ASaleTakesNoSecondCouponNumber) {
  exec("update contarec set cupom=5 where codigo=71");
  open(3);
  listAll();
  gotoTitle(70);
  desk->dbcupom.setText("123");
  dialogs.expectMessage("O pedido 700 já tem o cupom 5 em outro título: um pedido tem um só cupom. Nada foi gravado.");
  desk->dbcupomExit();
  // The refusal comes before any write: neither the lines nor title 70 took 123.
  EXPECT_EQ(count("select count(*) from itenspedido where cupom is not null"), 0);
  EXPECT_EQ(count("select coalesce(cupom, 0) from contarec where codigo=70"), 0);
  desk->dbcupom.setText("5");
  desk->dbcupomExit();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=700 and cupom=5"), 4);
  EXPECT_EQ(count("select cupom from contarec where codigo=70"), 5);
  // Clearing a number adds no document; the stock adjustment order is no sale.
  exec("update contarec set cupom=6 where codigo=71");
  exec("update contarec set cupom=null where codigo=70");
  title(90, finance::kStockAdjustmentOrder, 10, "1");
  title(91, finance::kStockAdjustmentOrder, 10, "2");
  exec("update contarec set cupom=8 where codigo=91");
  conexao.IB_TVKTAB.commitRetaining();
  listAll();
  // Traced in order: "0" on title 70 passes although title 71 has coupon 6, as clearing is no
  // second coupon. Then 9 on title 90 passes although title 91 has 8, as their order is no sale.
  // Clearing 90 again must not touch 91.
  const struct {
    std::int64_t title;
    const char* typed;
    std::int64_t stored;
  } posted[] = {{70, "0", 0}, {90, "9", 9}, {90, "0", 0}};
  for (const auto& c : posted) {
    SCOPED_TRACE(c.title);
    gotoTitle(c.title);
    desk->dbcupom.setText(c.typed);
    desk->dbcupomExit();
    EXPECT_EQ(count("select coalesce(cupom, 0) from contarec where codigo=:c", {{"c", c.title}}), c.stored);
  }
  // The cleared number left the whole sale, its other title as its lines:
  // none keeps a coupon the lines no longer carry.
  EXPECT_EQ(count("select count(*) from contarec where pedido=700 and coalesce(cupom, 0)<>0"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=700 and coalesce(cupom, 0)<>0"), 0);
  EXPECT_EQ(count("select cupom from contarec where codigo=91"), 8) << "the stock adjustment order is no sale";
  dialogs.verifyAllConsumed();
}

// A sale its coupon covers stays in its company: "Empresa" is refused with
// the fiscal hold's words and no line moves.
TEST_F(OrderToolsTest, ACouponSalesLinesKeepTheirCompany) {
  // The coupon is put on the lines alone, without touching the titles, and that is enough to hold
  // the sale.
  exec("update itenspedido set cupom=5 where pedido=500");
  open(3);
  listAll();
  gotoTitle(1);
  // Setting the key only fills the box; the exit handler is what tries to store the company.
  desk->dbempresadoc.setKeyValue(db::Value{std::int64_t{2}});
  dialogs.expectMessage("O pedido 500 tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus títulos "
                        "não são alterados.");
  desk->dbempresadocExit();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and empresa=2"), 0);
}

TEST_F(OrderToolsTest, ACompanyChangeAndTheSaleValuesLeaveInvoicedLines) {
  // Spoils the working copy of all three lines with 1, so the checks can tell which lines the tool
  // refills.
  exec("update itenspedido set qtde2=1, unitario2=1, total2=1 where pedido=500");
  open(3);
  listAll();
  gotoTitle(1);
  desk->dbempresadoc.setKeyValue(db::Value{std::int64_t{2}});
  desk->dbempresadocExit();
  // The two open lines move to company 2, and the line on invoice 77 stays in company 1.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and empresa=2"), 2);
  EXPECT_EQ(count("select empresa from itenspedido where pedido=500 and nota=77"), 1);
  dialogs.expectMessage("Valores atualizados");
  desk->btnatvalorClick();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and qtde2=qtde and total2=total and "
                  "unitario2=unitario"),
            2);
  EXPECT_EQ(count("select total2 from itenspedido where pedido=500 and nota=77"), 1) << "an invoice's copy stays";
}

TEST_F(OrderToolsTest, NewDueDatesAndClearedDatesActOnThisTerminalsDraft) {
  open(3);
  markOrderOf(70);
  desk->BitBtn1Click();
  // The steps below act on the draft by this key, so without a draft there is no point in going
  // on.
  ASSERT_NE(invoices.draftKey, 0);
  conexao.nota.edit();
  // The 250 is set but not posted here, and the reset must still use it.
  conexao.nota.fieldByName("VALORNOTA").setValue(db::Value{Decimal::fromInt(250)});
  desk->BitBtn31Click();
  EXPECT_EQ(invoices.instalments.entries[0].due, today());
  EXPECT_EQ(invoices.instalments.entries[0].value, Decimal::fromInt(250));
  // The reset leaves a single instalment, the whole 250 due today; the entries after it lose their
  // date and value.
  for (std::size_t i = 1; i < invoices.instalments.entries.size(); ++i) {
    EXPECT_FALSE(invoices.instalments.entries[i].due) << i;
    EXPECT_TRUE(invoices.instalments.entries[i].value.isZero()) << i;
  }
  // Between them these two double clicks empty EMISSAO and HORA; the checks read the data set, not
  // the table.
  desk->DBEdit36DblClick();
  desk->DBEdit14DblClick();
  EXPECT_TRUE(conexao.nota.fieldByName("EMISSAO").isNull());
  EXPECT_TRUE(conexao.nota.fieldByName("HORA").isNull());
  // Removes the row while the desk still shows it: the next tool must notice and say so instead of
  // editing a draft that no longer exists.
  exec("delete from notas where codigo=:k", {{"k", invoices.draftKey}});
  dialogs.expectMessage(kDraftGone);
  desk->DBEdit13DblClick();
}

}  // namespace
}  // namespace lumenar::invoices::test
