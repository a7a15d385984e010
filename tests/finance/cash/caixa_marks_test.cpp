// The cash desk's marks and totals: one title with its sale lines, the whole
// list, a payable, and the three totals of each list.
#include <functional>
#include <utility>

#include "platform/db/database.h"
#include "platform/forms/keys.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

constexpr const char* kTakeOver =
    "Este título está selecionado pelo terminal 2. Deseja selecioná-lo para este terminal ?";

TEST_F(CashTest, F2MarksATitleWithItsSaleLinesAndRespectsOtherHolders) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    EXPECT_EQ(listed(w.qreceber), "1001 1005 1004 1003");
    ASSERT_TRUE(gotoTitle(1001));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1001), "7:7,7,7");
    EXPECT_EQ(w.qreceber.fieldByName("CODIGO").asInt64(), 1001) << "back on the same row";
    EXPECT_EQ(w.qsomar.fieldByName("VALORTOTAL").asDecimal().toString(), "1000.00");
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1001), "0:0,0,0");

    // A row another attachment is changing: nothing of the unit stays.
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    db::execute(other.defaultTransaction(), "update itenspedido set qtde=2 where codigo=5002");
    dialogs.expectMessage("Pedido em uso por outro usuário !!");
    ASSERT_TRUE(w.BitBtn18.userClick());
    EXPECT_EQ(marks(1001), "0:0,0,0");
    other.defaultTransaction().rollback();

    // Terminal 02's title: No leaves it, Yes takes it over.
    ASSERT_TRUE(gotoTitle(1003));
    dialogs.expectQuestion(kTakeOver, DialogResult::No);
    ASSERT_TRUE(w.gridreceber.userDblClickRow(w.qreceber.recNo() - 1));
    EXPECT_EQ(marks(1003), "2:0");
    dialogs.expectQuestion(kTakeOver, DialogResult::Yes);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1003), "7:7");

    // Orders 0 and 1 mark the title alone.
    ASSERT_TRUE(gotoTitle(1005));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1005), "7:-");
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai=7"), 1);
  });
}

// Scripted dialogs that let another workstation act while the first box
// showing a given text is open, before its answer.
class RacingDialogs : public forms::ScriptedDialogs {
 public:
  std::string when;
  std::function<void()> meanwhile;
  forms::DialogReply show(const forms::DialogRequest& request) override {
    const forms::DialogReply reply = ScriptedDialogs::show(request);
    if (meanwhile && request.text == when) std::exchange(meanwhile, nullptr)();
    return reply;
  }
};

TEST_F(CashTest, AMarkTakenOverMeanwhileIsAskedAboutAgain) {
  db::Database other("terminal3");
  other.setDatabaseName(file.path());
  other.open();
  const auto otherMarks = [&](const char* sql) {
    db::execute(other.defaultTransaction(), sql);
    other.defaultTransaction().commit();
  };
  RacingDialogs racing;
  forms::Application racingApp{racing};
  core::Session racingSession{.app = racingApp, .conexao = conexao, .state = state};
  racingSession.frmfuncoes = funcoes;
  TFormcaixa& w = racingApp.createForm<TFormcaixa>(racingSession, cash);
  racingApp.setModalHandler("TFormcaixa", [&](forms::Form&) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    // Terminal 3 takes the title while the question about terminal 2 is open:
    // the cashier is asked again, about terminal 3.
    ASSERT_TRUE(w.qreceber.locate("CODIGO", db::Value{std::int64_t{1003}}));
    racing.when = kTakeOver;
    racing.meanwhile = [&] { otherMarks("update contarec set selecionai=3 where codigo=1003"); };
    racing.expectQuestion(kTakeOver, DialogResult::Yes)
        .expectQuestion("Este título está selecionado pelo terminal 3. Deseja selecioná-lo para este terminal ?",
                        DialogResult::No);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    EXPECT_EQ(marks(1003), "3:0") << "No to the new holder keeps it";

    // Terminal "02-Caixa"'s payable, taken by "03-Caixa" while the question is open.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2002}}));
    const std::string question =
        "Esta conta está selecionada pelo terminal 02-Caixa. Deseja selecioná-la para este terminal ?";
    racing.when = question;
    racing.meanwhile = [&] { otherMarks("update contapag set seleciona='03-Caixa' where codigo=2002"); };
    racing.expectQuestion(question, DialogResult::Yes)
        .expectQuestion("Esta conta está selecionada pelo terminal 03-Caixa. Deseja selecioná-la para este "
                        "terminal ?",
                        DialogResult::No);
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    EXPECT_EQ(text("select seleciona from contapag where codigo=2002"), "03-Caixa");
    if (w.visible()) w.close();
  });
  w.showModal();
  racing.verifyAllConsumed();
}

TEST_F(CashTest, ATerminalWithoutANumberMarksNothing) {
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

TEST_F(CashTest, SelecionarMarksTheListAndAsksBeforeTakingOtherTerminalsRows) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    ASSERT_TRUE(gotoTitle(1001));
    dialogs.expectQuestion("Deseja realmente SELECIONAR tudo ?", DialogResult::Yes)
        .expectQuestion(
            "Há títulos da lista selecionados por outros terminais. Deseja selecioná-los também para "
            "este terminal ?",
            DialogResult::No);
    ASSERT_TRUE(w.BitBtn15.userClick());
    EXPECT_EQ(text("select list(codigo || '=' || coalesce(selecionai, 0), ' ') from (select codigo, selecionai "
                   "from contarec order by codigo)"),
              "1001=7 1002=0 1003=2 1004=7 1005=7");
    EXPECT_EQ(marks(1001), "7:7,7,7");
    EXPECT_EQ(w.qsomar.fieldByName("VALORTOTAL").asDecimal().toString(), "950.00");

    // Unmarking: No clears this terminal's marks only.
    ASSERT_TRUE(gotoTitle(1001));
    dialogs.expectQuestion("Deseja realmente DESMARCAR tudo ?", DialogResult::Yes)
        .expectQuestion("Há títulos da lista selecionados por outros terminais. Deseja desmarcá-los também ?",
                        DialogResult::No);
    ASSERT_TRUE(w.lsele.userDblClick());
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 0);
    EXPECT_EQ(marks(1003), "2:0");
    EXPECT_EQ(marks(1001), "0:0,0,0");
    EXPECT_TRUE(w.qsomar.fieldByName("VALORTOTAL").isNull());

    // Yes takes terminal 02's title and its line too.
    ASSERT_TRUE(gotoTitle(1001));
    dialogs.expectQuestion("Deseja realmente SELECIONAR tudo ?", DialogResult::Yes)
        .expectQuestion(
            "Há títulos da lista selecionados por outros terminais. Deseja selecioná-los também para "
            "este terminal ?",
            DialogResult::Yes);
    ASSERT_TRUE(w.BitBtn15.userClick());
    EXPECT_EQ(marks(1003), "7:7");
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 4);

    // A locked order undoes the whole unit and is named.
    ASSERT_TRUE(gotoTitle(1001));
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    db::execute(other.defaultTransaction(), "update contarec set obs='x' where codigo=1003");
    dialogs.expectQuestion("Deseja realmente DESMARCAR tudo ?", DialogResult::Yes)
        .expectMessage("Pedido em uso por outro usuário !! Pedido 125: nenhum título foi alterado.");
    ASSERT_TRUE(w.BitBtn15.userClick());
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 4);
    other.defaultTransaction().rollback();
  });
}

TEST_F(CashTest, TotalsOfTheListTheSelectionAndTheSelectionWithInterest) {
  withDesk([&](TFormcaixa& w) {
    EXPECT_EQ(w.Edit1.text(), "0,00");
    ASSERT_TRUE(w.BitBtn8.userClick());
    ASSERT_TRUE(gotoTitle(1001));
    ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
    ASSERT_TRUE(w.BitBtn21.userClick());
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
    EXPECT_EQ(w.edselejur.text(), "992,00");
    EXPECT_EQ(w.qreceber.fieldByName("CODIGO").asInt64(), 1005) << "the cursor put back";

    // Payables: another terminal's mark is outside this terminal's selection.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2001}}));
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    EXPECT_EQ(text("select seleciona from contapag where codigo=2001"), "07-Caixa");
    ASSERT_TRUE(w.BitBtn4.userClick());
    EXPECT_EQ(w.Edit2.text(), "730,00");
    EXPECT_EQ(w.edselepg.text(), "500,00");

    // Terminal "02-Caixa"'s payable: asked, then taken; again: cleared.
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2002}}));
    dialogs.expectQuestion(
        "Esta conta está selecionada pelo terminal 02-Caixa. Deseja selecioná-la para este "
        "terminal ?",
        DialogResult::Yes);
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    ASSERT_TRUE(w.gridpagar.userDblClickRow(w.qpagar.recNo() - 1));
    EXPECT_EQ(text("select coalesce(seleciona, '-') from contapag where codigo=2002"), "-");
  });
}

}  // namespace
}  // namespace lumenar::finance::test
