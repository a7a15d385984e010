// The cash desk's marks and totals: one title with its sale lines, the whole
// list, a payable, and the three totals of each list.
#include <functional>

#include "platform/db/database.h"
#include "platform/forms/keys.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

// Marks are compared as the title's own mark, a colon, then one mark per sale line, with 0 meaning
// free and "-" meaning no lines. The desk here is terminal "07-Caixa", so its marks are stored as
// 7.
TEST_F(CashTest, F2MarksATitleWithItsSaleLinesAndTakesOverOtherHolders) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    // Title 1002 isn't in this list; the test of "Selecionar" relies on that to show that unlisted
    // titles are left alone.
    EXPECT_EQ(listed(w.qreceber), "1001 1005 1004 1003");
    ASSERT_TRUE(gotoTitle(1001));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1001), "7:7,7,7");
    EXPECT_EQ(w.qreceber.fieldByName("CODIGO").asInt64(), 1001) << "back on the same row";
    // The sum is read straight after the key, with no button in between, so marking must itself
    // bring the total of marked titles up to date.
    EXPECT_EQ(w.qsomar.fieldByName("VALORTOTAL").asDecimal().toString(), "1000.00");
    // The same key on a title this terminal already holds frees the title and its three lines
    // together.
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1001), "0:0,0,0");

    // A row another attachment is changing: nothing of the unit stays.
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    // The update is left uncommitted, so the other attachment keeps the row of one sale line
    // locked. Marking the title then fails on that line, and the title and the lines that weren't
    // locked must return to 0 as well.
    db::execute(other.defaultTransaction(), "update itenspedido set qtde=2 where codigo=5002");
    dialogs.expectMessage("Pedido em uso por outro usuário !!");
    ASSERT_TRUE(w.BitBtn18.userClick());
    EXPECT_EQ(marks(1001), "0:0,0,0");
    // Releasing the lock only after the check matters: ended earlier, the marking would have met
    // no conflict.
    other.defaultTransaction().rollback();

    // Terminal 02's title: taken over without a question.
    ASSERT_TRUE(gotoTitle(1003));
    // recNo() counts from 1 and grid rows from 0, hence the subtraction: title 1003, fourth in the
    // list, is row 3.
    ASSERT_TRUE(w.gridreceber.userDblClickRow(w.qreceber.recNo() - 1));
    EXPECT_EQ(marks(1003), "7:7");

    // Orders 0 and 1 mark the title alone.
    ASSERT_TRUE(gotoTitle(1005));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1005), "7:-");
    // The single line at 7 is the one marked with title 1003 just before, so marking 1005 touched
    // no sale line of any order.
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai=7"), 1);
  });
}

// A mark another terminal holds, on each of the desk's marks: taken over
// without a question, whoever held it and whatever it was.
TEST_F(CashTest, AnotherTerminalsMarkIsTakenOverWithoutAQuestion) {
  // Each case plants a foreign mark (hold), marks the row through the window (act) and reads back
  // what is stored (result) to compare it with after. Receivables store the terminal's number,
  // payables its whole name, so the expected texts differ.
  struct Case {
    const char* what;
    std::function<void()> hold;
    std::function<void(TFormcaixa&)> act;
    std::function<std::string()> result;
    const char* after;
  } const cases[] = {
      {"a receivable by F2", [&] { exec("update contarec set selecionai=3 where codigo=1003"); },
       [&](TFormcaixa& w) {
         ASSERT_TRUE(w.BitBtn8.userClick());
         ASSERT_TRUE(gotoTitle(1003));
         ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
       },
       [&] { return marks(1003); }, "7:7"},
      {"a payable by a double click", [&] { exec("update contapag set seleciona='02-Caixa' where codigo=2002"); },
       [&](TFormcaixa& w) {
         ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
         ASSERT_TRUE(w.BitBtn3.userClick());
         ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2002}}));
         ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
       },
       [&] { return text("select seleciona from contapag where codigo=2002"); }, "07-Caixa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hold();
    // Commits the planted mark so that other transactions can see it, while keeping this
    // transaction's context open for the steps that follow.
    conexao.IB_TVKTAB.commitRetaining();
    withDesk([&](TFormcaixa& w) { c.act(w); });
    dialogs.verifyAllConsumed();
    EXPECT_EQ(c.result(), c.after);
  }
}

TEST_F(CashTest, ATerminalWithoutANumberMarksNothing) {
  // "Caixa" has no leading digits at all. "00-Caixa" has two, but they give 0, the value that
  // means unmarked, so a title marked with it would look free.
  for (const char* terminal : {"Caixa", "00-Caixa"}) {
    SCOPED_TRACE(terminal);
    state.vterminal = terminal;
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.BitBtn8.userClick());
      ASSERT_TRUE(gotoTitle(1001));
      dialogs.expectMessage(std::string("O terminal \"") + terminal +
                            "\" não tem número: o nome do terminal deve começar com dois dígitos, de 01 a 99. Os "
                            "títulos não podem ser selecionados neste terminal.");
      ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
      EXPECT_EQ(marks(1001), "0:0,0,0");
    });
  }
}

// "Selecionar" marks every listed title for this terminal, another
// terminal's too, and unmarks them all whoever held them.
TEST_F(CashTest, SelecionarMarksAndUnmarksTheWholeListWithoutAskingAboutOtherTerminals) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    ASSERT_TRUE(gotoTitle(1001));
    dialogs.expectQuestion("Deseja realmente SELECIONAR tudo ?", DialogResult::Yes);
    ASSERT_TRUE(w.BitBtn15.userClick());
    dialogs.verifyAllConsumed();
    // The inner select fixes the order in which list() joins the titles. 1002 stays at 0 because
    // it isn't among the listed titles, while 1003, held by terminal 02 until now, becomes 7.
    EXPECT_EQ(text("select list(codigo || '=' || coalesce(selecionai, 0), ' ') from (select codigo, selecionai "
                   "from contarec order by codigo)"),
              "1001=7 1002=0 1003=7 1004=7 1005=7");
    EXPECT_EQ(marks(1001), "7:7,7,7");
    EXPECT_EQ(marks(1003), "7:7");

    // Unmarking frees every listed title, another terminal's as well.
    exec("update contarec set selecionai=2 where codigo=1003");
    // Order 125 is title 1003's, so title and line are handed to terminal 2 together, as a real
    // mark would leave them. The list is then loaded again to pick up the change.
    exec("update itenspedido set selecionai=2 where pedido=125");
    conexao.IB_TVKTAB.commitRetaining();
    ASSERT_TRUE(w.BitBtn8.userClick());
    ASSERT_TRUE(gotoTitle(1001));
    dialogs.expectQuestion("Deseja realmente DESMARCAR tudo ?", DialogResult::Yes);
    ASSERT_TRUE(w.lsele.userDblClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from contarec where selecionai<>0"), 0);
    EXPECT_EQ(marks(1001), "0:0,0,0");
    EXPECT_EQ(marks(1003), "0:0");
    // With nothing marked the sum runs over no rows and gives NULL rather than zero, so code
    // reading this field must allow for it.
    EXPECT_TRUE(w.qsomar.fieldByName("VALORTOTAL").isNull());

    // A locked order undoes the whole unit and is named.
    ASSERT_TRUE(gotoTitle(1001));
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    // This time the title's own row is locked, not a sale line. The other three listed titles are
    // free, so the count of zero below proves that their marks were undone too.
    db::execute(other.defaultTransaction(), "update contarec set obs='x' where codigo=1003");
    dialogs.expectQuestion("Deseja realmente SELECIONAR tudo ?", DialogResult::Yes)
        .expectMessage("Pedido em uso por outro usuário !! Pedido 125: nenhum título foi alterado.");
    ASSERT_TRUE(w.BitBtn15.userClick());
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 0);
    other.defaultTransaction().rollback();
  });
}

// Three totals are checked: the whole list, this terminal's marked titles, and those same titles
// with interest for overdue days.
TEST_F(CashTest, TotalsOfTheListTheSelectionAndTheSelectionWithInterest) {
  withDesk([&](TFormcaixa& w) {
    EXPECT_EQ(w.Edit1.text(), "0,00");
    ASSERT_TRUE(w.BitBtn8.userClick());
    ASSERT_TRUE(gotoTitle(1001));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    ASSERT_TRUE(w.BitBtn21.userClick());
    // The list total ignores marks: 1000 + 50 - 100 + 300 = 1250, for titles 1001, 1005, 1004 and
    // 1003.
    EXPECT_EQ(w.Edit1.text(), "1.250,00");
    EXPECT_EQ(w.edsele.text(), "1.000,00");
    EXPECT_EQ(w.edselejur.text(), "1.045,00") << "45 days at 1 a day";

    // -100,00 thirty days overdue adds -3,00; 50,00 not due adds nothing.
    for (std::int64_t t : {1004, 1005}) {
      ASSERT_TRUE(gotoTitle(t));
      ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    }
    ASSERT_TRUE(w.BitBtn21.userClick());
    EXPECT_EQ(w.edsele.text(), "950,00");
    // Interest follows the sign of the title: 1045 - 103 + 50 = 992, where -103 is the -100 title
    // with its -3.
    EXPECT_EQ(w.edselejur.text(), "992,00");
    EXPECT_EQ(w.qreceber.fieldByName("CODIGO").asInt64(), 1005) << "the cursor put back";

    // Payables: another terminal's mark is outside this terminal's selection.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2001}}));
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    EXPECT_EQ(text("select seleciona from contapag where codigo=2001"), "07-Caixa");
    ASSERT_TRUE(w.BitBtn4.userClick());
    // The list total counts payables whoever holds them: 500 for 2001 and 230 for the rest, which
    // include 2002. The selection below stays at 500 because 2002 carries another terminal's name.
    EXPECT_EQ(w.Edit2.text(), "730,00");
    EXPECT_EQ(w.edselepg.text(), "500,00");

    // Terminal "02-Caixa"'s payable: taken; again: cleared.
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2002}}));
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    EXPECT_EQ(text("select seleciona from contapag where codigo=2002"), "07-Caixa");
    // The holder decides what a double click does: a mark of another terminal is replaced, this
    // terminal's own is removed.
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    // coalesce yields "-" only for NULL, so a freed payable must hold NULL, not an empty text.
    EXPECT_EQ(text("select coalesce(seleciona, '-') from contapag where codigo=2002"), "-");
  });
}

}  // namespace
}  // namespace lumenar::finance::test
