// The desk's search, its rights and the hooks it installs.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "invoices/doc_search.h"
#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {
namespace {

// Checks what the desk's search lists, which controls a user's rights close, and the hooks through
// which other windows ask about the desk. Tests fill the search boxes, call the search handler and
// compare the titles found, gathered by this helper as a set of CODIGO values. A set ignores order
// and hides repeats, so tests that care about the number of rows use `recordCount` instead. The
// helper leaves the query past its last row, so a test that needs a current row must go to one
// again.
std::set<std::int64_t> listed(db::Query& q) {
  std::set<std::int64_t> codes;
  for (q.first(); !q.eof(); q.next()) codes.insert(q.fieldByName("CODIGO").asInt64());
  return codes;
}

TEST_F(DeskTest, SearchFindsByEachField) {
  open();
  struct Case {
    const char* what;
    std::string edpedido;
    bool nfe;
    std::string name;
    std::set<std::int64_t> expected;
  };
  // The cases share one desk and their order matters: the last expects the list left by the one
  // before it. "500" also finds title 4, of order 501, because its slip number is 500.
  const std::vector<Case> cases = {
      {"0 lists receivables without invoice", "0", false, "", {1, 2, 3, 4, 5}},
      {"an order matches order, slip or our-number, ignoring the name", "500", false, "zzz", {1, 2, 3, 4}},
      {"NFe by invoice number", "77", true, "", {6}},
      {"the name anywhere, with an apostrophe and an accent", "", false, "d'ávila", {1, 2, 3, 5}},
      {"no digits leave the list as it was", "abc", false, "", {1, 2, 3, 5}},
  };
  for (const Case& c : cases) {
    desk->edpedido.setText(c.edpedido);
    desk->RadioNFe.setChecked(c.nfe);
    desk->radioPed.setChecked(!c.nfe);
    desk->editpesquisa.setText(c.name);
    desk->btnpesqDOCClick();
    EXPECT_EQ(listed(desk->qcontarec), c.expected) << c.what;
  }
}

TEST_F(DeskTest, WithoutPeriodTheListSpansTodayPlusOrMinusFiveThousandDays) {
  open();
  listAll();
  EXPECT_EQ(listed(desk->qcontarec), (std::set<std::int64_t>{1, 2, 3, 4, 5}));
  desk->defper.setChecked(true);
  // Only the period differs between the two searches, so title 6 is missing at first because its
  // date lies more than 5000 days back.
  desk->dperi.setDate(addDays(today(), -8000));
  desk->dperf.setDate(today());
  desk->btnpesqDOCClick();
  EXPECT_EQ(listed(desk->qcontarec), (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(DeskTest, EveryOrderRuns) {
  open();
  for (int i = -1; i <= static_cast<int>(docOrderCaptions().size()); ++i) {
    // The loop runs one step past each end. Indexes outside 0 to 8 become -1, nothing chosen, and
    // the search must still run.
    desk->listaordem.setItemIndex(i < 0 || i >= 9 ? -1 : i);
    desk->btnpesqDOCClick();
    EXPECT_EQ(desk->qcontarec.recordCount(), 5) << i;
  }
  // An index beyond the list falls back to the first order instead of failing.
  EXPECT_EQ(docOrder(99), docOrder(0));
  EXPECT_EQ(docOrder(3), "Contarec.Pedido desc");
}

TEST_F(DeskTest, TypedCodesNeverReachTheStatement) {
  open();
  listAll();
  desk->editcod.setText("1 or 1=1");
  dialogs.expectMessage("'1 or 1=1' não é um valor inteiro válido");
  desk->btnpesqDOCClick();
  EXPECT_EQ(desk->qcontarec.recordCount(), 5) << "the list stays as it was";
  desk->editcod.setText("");
  // Digits mixed with a letter are refused with a message, while text without digits, such as
  // "abc" above, just leaves the list alone.
  desk->edpedido.setText("50x0");
  dialogs.expectMessage("'50x0' não é um valor inteiro válido");
  desk->btnpesqDOCClick();
  DocSearchInput typed;
  typed.editpesquisa = "x' or ''='";
  typed.today = today();
  const DocSearch s = buildDocSearch(typed);
  // Pasting the name into the SQL, even with its quotes doubled, would leave x' in the text. Only
  // a bound value passes.
  EXPECT_EQ(s.sql.find("x'"), std::string::npos);
}

TEST_F(DeskTest, SelectedOnlyListsThisTerminalsMarks) {
  open();
  // Written straight to the table after the desk has opened, so the button has to query again to
  // find it.
  exec("update contarec set selecionai=1 where codigo=4");
  desk->btnselecClick();
  EXPECT_EQ(listed(desk->qcontarec), (std::set<std::int64_t>{4}));
  // An ordinary search drops the marks filter and lists all five again.
  desk->btnpesqDOCClick();
  EXPECT_EQ(listed(desk->qcontarec).size(), 5u);
}

// "Novo Vcto", "Renegociação", "Listagem" and "Núm. N.F" take no right of
// their own: a user without the receivables right O003 (2) reaches each
// one's own first step, and the record group of "Documento" follows O003.
TEST_F(DeskTest, RightsGuardButtonsAndHandlers) {
  struct Case {
    std::int64_t user;
    bool receivables;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.user);
    open(c.user);
    EXPECT_EQ(desk->eddoc.enabled(), c.receivables);
    for (forms::Control* b : std::initializer_list<forms::Control*>{&desk->BitBtn29, &desk->BitBtn7, &desk->BitBtn18,
                                                                    &desk->BitBtn9})
      EXPECT_TRUE(b->enabled()) << b->name();
    listAll();
    // The answers are No and Cancel, so the first user's round changes nothing that the second
    // user's round relies on.
    dialogs.expectQuestion("Nenhum terminal deve estar emitindo Notas. Confirma ?", forms::DialogResult::No);
    desk->BitBtn29Click();
    dialogs.expectMessage("Escolha a condição de pagamento da renegociação.");
    desk->BitBtn18Click();
    dialogs.expectInputCancel("Novo Vencto");
    desk->BitBtn7Click();
    dialogs.expectMessage(core::kWindowNotAvailable);  // the collection list's layout is not installed here
    desk->BitBtn9Click();
    dialogs.verifyAllConsumed();
    desk->hide();
  }
}

TEST_F(DeskTest, NewDueDateChangesOnlyTheOrdersReceivables) {
  open();
  listAll();
  gotoTitle(1);
  // Title 4 is marked as a decoy: it has slip number 500 but belongs to order 501. The new date
  // goes to titles 1, 2 and 3, though 2 and 3 are unmarked, and title 4 keeps its date but loses
  // its mark.
  exec("update contarec set selecionai=1 where codigo in (1, 4)");
  exec("update itenspedido set selecionai=1 where pedido=500 and nota=0");
  dialogs.expectInput("31/12/2030", "Novo Vencto");
  dialogs.expectQuestion("Confirma a alteração do vencto para 31/12/2030?", forms::DialogResult::Yes);
  dialogs.expectMessage("Vencimento alterado");
  desk->BitBtn7Click();
  EXPECT_EQ(count("select count(*) from contarec where vencto='2030-12-31'"), 3) << "order 500, not the slip 500";
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
  // Well formed but not a day of the calendar, so it is refused before the confirmation question.
  dialogs.expectInput("31/02/2030", "Novo Vencto");
  dialogs.expectMessage("'31/02/2030' não é uma data válida");
  desk->BitBtn7Click();
}

TEST_F(DeskTest, HooksFollowTheDeskOnScreen) {
  // The hooks exist before the desk is first shown and must answer then too, with false and 0.
  ASSERT_TRUE(session.windows.docVisible);
  EXPECT_FALSE(session.windows.docVisible());
  EXPECT_EQ(session.windows.docCurrentMark(), 0);
  open();
  listAll();
  gotoTitle(5);
  EXPECT_TRUE(session.windows.docVisible());
  // The hook gives the mark stored on the current row, here terminal 2's, not this terminal's
  // number.
  EXPECT_EQ(session.windows.docCurrentMark(), 2);
  desk->hide();
  EXPECT_FALSE(session.windows.docVisible());
  EXPECT_EQ(session.windows.docCurrentMark(), 0);
}

TEST_F(DeskTest, PrintsNotYetInstalledSayTheWindowIsNotAvailableAndNumberNothing) {
  open();
  exec("insert into carteira (codigo, nome, nossonumero, seqdupl) values (1, 'Carteira', 10, 20)");
  exec("update contarec set cartbanco=1, bancocart=1");
  listAll();
  gotoTitle(1);
  desk->DBGrid1DblClick();
  for (forms::Button* b : {&desk->BitBtn4, &desk->BitBtn2, &desk->btncertificado}) {
    dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
    b->click();
  }
  // 10 + 20: had either counter moved on, the sum would differ.
  EXPECT_EQ(count("select nossonumero + seqdupl from carteira"), 30);
  EXPECT_EQ(count("select count(*) from boleto") + count("select count(*) from dupl") +
                count("select count(*) from retornobco"),
            0);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 3) << "the marks stay";
}

}  // namespace
}  // namespace lumenar::invoices::test
