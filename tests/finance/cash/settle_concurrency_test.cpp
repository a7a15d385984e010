// Two terminals settle disjoint marks at the same time: one connection per
// terminal, the second settling completely while the first one's dialog is
// still open on its uncommitted entries.
#include "tests/finance/cash/settle_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

// A second workstation over the same database file.
struct Terminal {
  // Declaration order matters: conexao binds to state, app to dialogs, and session to app, conexao
  // and state, so each is built after what it refers to and destroyed before it.
  core::CoreState state;
  core::Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::Session session{.app = app, .conexao = conexao, .state = state};
  CashDeskState cash;
  TFormcaixa* caixa = nullptr;

  // Repeats the fixture's login (company 1, user 1) on a connection of its own, so only the
  // terminal name differs. The desk comes before the dialog, whose constructor takes it by
  // reference.
  Terminal(const std::string& path, const std::string& name) {
    conexao.TVKTAB.setDatabaseName(path);
    conexao.TVKTAB.open();
    state.vterminal = name;
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    session.frmfuncoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes->LoadUserByCode(1);
    caixa = &app.createForm<TFormcaixa>(session, cash);
    app.createForm<TFrmRecebeCx>(session, *caixa);
  }
  // Runs before the members are destroyed, so the forms go while the session and connection they
  // were created with still exist.
  ~Terminal() { app.destroyForms(); }
  void receive() {
    // Both handlers are set before showModal, because the desk's click is what brings up the
    // dialog, nested inside it.
    app.setModalHandler("TFrmRecebeCx",
                        [](forms::Form& f) { ASSERT_TRUE(dynamic_cast<TFrmRecebeCx&>(f).BitBtn1.userClick()); });
    app.setModalHandler("TFormcaixa", [this](forms::Form&) {
      ASSERT_TRUE(caixa->btnbaixa.userClick());
      caixa->close();
    });
    dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
    caixa->showModal();
    // The fixture's TearDown verifies its own dialogs alone, so this terminal's are verified here.
    dialogs.verifyAllConsumed();
  }
};

TEST_F(SettleTest, TwoTerminalsSettleDisjointMarksAtOnce) {
  mark({1001});
  // mark() writes terminal 7, so the second terminal's mark is set by hand on 1002 and on the
  // lines of its order, 124.
  exec("update contarec set selecionai=8 where codigo=1002");
  exec("update itenspedido set selecionai=8 where pedido=124");
  conexao.IB_TVKTAB.commitRetaining();
  Terminal other(file.path(), "08-Caixa");
  dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
  receive([&](TFrmRecebeCx& d) {
    // Runs to completion inside the first dialog's script, before that dialog is confirmed.
    other.receive();
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(text("select list(codigo || ':' || baixa || ':' || coalesce(selecionai, 0), ' ') from "
                 "(select * from contarec where codigo in (1001, 1002) order by codigo)"),
            "1001:" + toIso(today()) + ":0 1002:" + toIso(today()) + ":0");
  EXPECT_EQ(text("select list(registro || '@' || pedinterno, ' ') from "
                 "(select * from caixa where codigo<>3001 and registro in (1001, 1002) order by registro)"),
            "1001@07-Caixa 1002@08-Caixa");
  // 3 % a month on 100,00 gives 1,00 for 10 days late and 4,00 for 40. Entry 3001 also belongs to
  // 1001 and its 30,00 would make this 131,00.
  EXPECT_EQ(money("select sum(credito) from caixa where codigo<>3001 and registro=1001"), "101,00");
  EXPECT_EQ(money("select sum(credito) from caixa where registro=1002"), "104,00");
}

// Another terminal takes a marked title over, or holds one in an unfinished
// change, while the cashier classifies: the settlement completes nothing.
TEST_F(SettleTest, MarksTakenMeanwhileRefuseTheCompletion) {
  struct Case {
    const char* name;
    const char* change;
    bool commit;
  } const cases[] = {{"a mark taken over", "update contarec set selecionai=8 where codigo=1002", true},
                     {"a title being changed", "update contarec set obs='ocupado' where codigo=1001", false}};
  Terminal other(file.path(), "08-Caixa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mark({1001, 1002});
    const std::int64_t before = entries();
    receive([&](TFrmRecebeCx& d) {
      // Made once the dialog is open, after the titles were marked. Without the commit, the change
      // stays pending on 1001 while the cashier confirms.
      db::execute(other.conexao.IB_TVKTAB, c.change);
      if (c.commit) other.conexao.IB_TVKTAB.commitRetaining();
      dialogs.expectMessage(std::string(
          "A seleção mudou durante a baixa (outro terminal alterou os títulos selecionados). Nada foi baixado: "
          "confira a seleção e baixe novamente."));
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
    // Drops the pending change of the second case; the first has already committed its own.
    other.conexao.IB_TVKTAB.rollbackRetaining();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(baixa(1001), "");
    EXPECT_EQ(text("select coalesce(selecionai, 0) from contarec where codigo=1001"), "7") << "the marks stay";
    // Also clears the 8 committed on 1002, so no receivable mark carries over to the next case.
    exec("update contarec set selecionai=null");
    conexao.IB_TVKTAB.commitRetaining();
  }
}

}  // namespace
}  // namespace lumenar::finance::test
