// The per-terminal marks of orders on the desk.
#include <functional>
#include <string>
#include <utility>

#include "invoices/desk_tools.h"
#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {
namespace {

// Marks orders through the desk's own handlers, then reads `selecionai` back from contarec and
// itenspedido with SQL. A mark is the number of the terminal that set it: 1 is the desk under
// test, 2 another terminal. The tests list the titles, go to one and mark by double click, by
// "Selecionar" or by the select-all button. They check that titles and sale lines change together
// and that lines already invoiced stay out of it. Expected dialogs are queued before the call that
// raises them.
TEST_F(DeskTest, DoubleClickMarksAndUnmarksAWholeOrder) {
  open();
  listAll();
  gotoTitle(2);
  desk->DBGrid1DblClick();
  // The click lands on title 2 alone, yet titles 1, 2 and 3 are marked, since they share order
  // 500.
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and selecionai=1"), 3);
  // Marking a line also sets `imprime` to 'S' and refills the working copy (`qtde2`, `unitario2`,
  // `total2`) from the sale's values.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and selecionai=1 and imprime='S' and "
                  "qtde2=qtde and unitario2=unitario and total2=total"),
            2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and nota=77 and selecionai is null and qtde2=0"), 1)
      << "the invoiced line is untouched";
  EXPECT_EQ(desk->qcontarec.fieldByName("CODIGO").asInt64(), 2) << "back on the same row";
  desk->DBGrid1DblClick();
  EXPECT_EQ(count("select count(*) from contarec where selecionai is not null"), 1) << "only 502's mark of terminal 2";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and selecionai is not null"), 0);
}

TEST_F(DeskTest, SelectingOneReceivableLeavesPurchaseLines) {
  open();
  listAll();
  gotoTitle(4);
  desk->BitBtn10Click();
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 1);
  // `count` returns the number the statement selects, so this 1 is the mark itself, not a tally of
  // rows.
  EXPECT_EQ(count("select selecionai from itenspedido where pedido=501 and vd='V'"), 1);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=501 and vd='C' and selecionai is null"), 1);
  desk->BitBtn10Click();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=501 and selecionai is not null"), 0);
  // Taking the mark off has to empty `imprime` as well as `selecionai`.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=501 and imprime is not null"), 0);
}

// Another terminal's order is taken over without a question, by a double
// click (the whole order) and by "Selecionar" (one receivable).
TEST_F(DeskTest, AnotherTerminalsOrderIsTakenOverWithoutAQuestion) {
  // Lambdas, not member-function pointers: the compiler's type checks under
  // the sanitizer build misread a call through one.
  const std::pair<const char*, std::function<void()>> roads[] = {{"double click", [&] { desk->DBGrid1DblClick(); }},
                                                                 {"Selecionar", [&] { desk->BitBtn10Click(); }}};
  for (const auto& [how, mark] : roads) {
    SCOPED_TRACE(how);
    // Puts the marks back to 2 for each road. Left at 1 by the first, they would be this
    // terminal's own and the second road would take them off.
    exec("update contarec set selecionai=2 where codigo=5");
    exec("update itenspedido set selecionai=2 where pedido=502");
    open();
    listAll();
    gotoTitle(5);
    mark();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select selecionai from contarec where codigo=5"), 1);
    EXPECT_EQ(count("select selecionai from itenspedido where pedido=502"), 1);
    desk->hide();
  }
}

TEST_F(DeskTest, ARowInUseRefusesTheWholeMark) {
  open();
  listAll();
  gotoTitle(1);
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Left uncommitted, so the second connection holds this one line while the desk tries to mark
  // the order.
  db::execute(other.defaultTransaction(), "update itenspedido set obs='outro' where pedido=500 and produto=901");
  dialogs.expectMessage("Pedido em uso por outro usuário !!");
  desk->DBGrid1DblClick();
  other.defaultTransaction().rollback();
  // Only one line was held, yet the titles and the other lines must stay unmarked too: the mark is
  // all or nothing.
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
}

TEST_F(DeskTest, TerminalsWithoutTheirOwnNumberMarkNothing) {
  struct Case {
    const char* terminal;
    const char* extraTerminal;
    std::string message;
  };
  const Case cases[] = {
      {"Caixa", nullptr,
       "O terminal \"Caixa\" não tem número: o nome do terminal deve começar com dois dígitos, de 01 a 99. Os "
       "títulos não podem ser selecionados neste terminal."},
      {"01-Vendas", "01-Estoque",
       "O terminal 01-Vendas tem o mesmo número do terminal 01-Estoque: renomeie um deles para selecionar pedidos."},
  };
  open();
  listAll();
  gotoTitle(1);
  for (const Case& c : cases) {
    // The name changes after the desk is open, so the terminal's number has to be worked out at
    // marking time.
    state.vterminal = c.terminal;
    if (c.extraTerminal)
      exec("insert into cancelamotivo (codigo, tipo, nome) values (73, 'Ter', :n)", {{"n", std::string(c.extraTerminal)}});
    dialogs.expectMessage(c.message);
    desk->DBGrid1DblClick();
    dialogs.expectMessage(c.message);
    desk->BitBtn1Click();
    EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0) << c.terminal;
    EXPECT_EQ(count("select count(*) from notas"), 0) << c.terminal;
  }
}

// An older database's first sale took order 1, where every stock adjustment
// lies: marking it takes its receivable and none of those lines.
TEST_F(DeskTest, NoMarkTakesTheStockAdjustmentLines) {
  title(7, 1, 10, "1");
  line(1, 900, "D", 0);
  // The line that tells: on order 501 a 'V' line does take the mark, so only the order number can
  // keep this one out.
  line(1, 901, "V", 0);
  conexao.IB_TVKTAB.commitRetaining();
  open();
  // Lambdas, not member-function pointers: the compiler's type checks under
  // the sanitizer build misread a call through one.
  const std::pair<const char*, std::function<void()>> roads[] = {{"double click", [&] { desk->DBGrid1DblClick(); }},
                                                                 {"Selecionar", [&] { desk->BitBtn10Click(); }}};
  for (const auto& [road, mark] : roads) {
    SCOPED_TRACE(road);
    listAll();
    gotoTitle(7);
    mark();
    EXPECT_EQ(count("select count(*) from contarec where codigo=7 and selecionai=1"), 1);
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and selecionai is not null"), 0);
    // Clears this terminal's marks, or the second road would find title 7 marked and unmark it.
    desk->BitBtn19Click();
  }
  listAll();
  desk->editpesquisa.setText("D'Ávila");
  desk->btnpesqDOCClick();
  // The name lists titles 1, 2, 3, 5 and 7. Title 5 still has terminal 2's mark, hence the second
  // question.
  dialogs.expectQuestion("Deseja selecionar todos os titulos listados ?", forms::DialogResult::Yes)
      .expectQuestion(kTakeOthersQuestion, forms::DialogResult::Yes);
  desk->BitBtn32Click();
  EXPECT_EQ(count("select count(*) from contarec where codigo=7 and selecionai=1"), 1);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and selecionai is not null"), 0);
  // Shows that select-all did reach sale lines, so the zero for order 1 is not just a button that
  // did nothing.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and selecionai=1"), 2);
}

TEST_F(DeskTest, ClearingTouchesOnlyThisTerminalsMarks) {
  open();
  listAll();
  gotoTitle(1);
  desk->DBGrid1DblClick();
  desk->BitBtn19Click();
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
  // Title 5 carries terminal 2's mark from the start and must keep it.
  EXPECT_EQ(count("select selecionai from contarec where codigo=5"), 2);
}

}  // namespace
}  // namespace lumenar::invoices::test
