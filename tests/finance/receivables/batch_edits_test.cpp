// The edits of all the listed titles of the receivables window: slips, due
// dates, client blocks, interest and fine, bank and portfolio, commission
// status, the two bulk marks, and the points programme of the current sale.
#include <functional>

#include "finance/receivables/batch_edits.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

// These tests work on the base fixture's rows: client 10 owes titles 57, 58 and 59 of sale 1203,
// 100,00 each and due 02/06/2024, while title 60 belongs to client 20 and sale 1300. Listing
// client 10 therefore leaves 60 as the witness that unlisted titles are not touched.
class BatchEditsTest : public CtarecTest {
 protected:
  // The base set-up runs first because it provides the database these rows go into. Portfolio 5
  // charges 0,33 % a day and a fine of 2, the figures behind every amount expected from
  // "Atualizar". The rows are committed while the transaction stays usable.
  void SetUp() override {
    CtarecTest::SetUp();
    exec("insert into banco (codigo, nome) values (7, 'Banco Sete')");
    exec("insert into carteira (codigo, nome, jurosdia, multa) values (5, 'Cobrança simples', 0.33, 2)");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The column text is pasted into the statement, so a whole SQL expression may be passed as well
  // as a name; the title's code goes in as a parameter.
  std::string col(const char* column, std::int64_t t) {
    return text(std::string("select ") + column + " from contarec where codigo=:c", {{"c", t}});
  }
  // User 1 is the default; tests of refused rights pass user 3, the seller whose rights they take
  // away.
  void listClientA(std::int64_t user = 1) {
    open(user);
    frm->edcodcli.setText("10");
    listAll();
  }
  // Cast to text, so the cents are compared exactly as stored, such as "102.66".
  std::string valor(std::int64_t t) { return col("cast(valor as varchar(20))", t); }
  // The user opens the filter page of the button and clicks it.
  void click(int page, forms::BitBtn& b) {
    // The page is chosen before the click, as a user must do to reach the button. A failed
    // ASSERT_TRUE leaves only this helper: the calling test is marked as failed but goes on.
    frm->pgfiltro.userSelectPage(page);
    ASSERT_TRUE(b.userClick()) << b.name();
  }
  // Indexes of the pages of pgfiltro, as passed to click().
  static constexpr int kVend = 3, kReneg = 4, kBoletos = 5, kCobranca = 6, kComissao = 7;
};

// The batch edits, one row each for a user without the edit right O066 nor
// operation control O036: "Atualizar" (which raises the amounts) takes O066,
// "Redefinir" and "Cancelar Boletos" O036; "Vencto", "Restrição", "Bloquear",
// "Banco", "Remessa" and "Cancelar Remessa" no right, so their own first step
// runs.
TEST_F(BatchEditsTest, EveryBatchEditNeedsItsRight) {
  // Only O066 is withdrawn here; the refusals expected from btncancelabol and btnprogpto rest on a
  // right user 3 already lacks.
  exec("update vendedor set o066='N' where cod=3");
  listClientA(3);
  const std::string o066 = "Usuário sem permissão para alterar títulos. Verifique a opção 66 do perfil do usuário";
  // Each row holds what to queue in the dialogs just before its button is pressed. The lambdas
  // capture by reference and run inside this test, so o066 and dialogs are still alive.
  struct Case {
    forms::Button* button;
    bool enabled;
    std::function<void()> expect;  // the refusal or the action's own first step
  } const cases[] = {
      {&frm->BitBtn46, false, [&] { dialogs.expectMessage(o066); }},
      {&frm->btncancelabol, false, [&] { dialogs.expectMessage("Usuario sem permissao"); }},
      {&frm->btnprogpto, false, [&] { dialogs.expectMessage("Usuario sem permissao"); }},
      {&frm->BitBtn42, true, [&] { dialogs.expectInputCancel("Novo Vencimento"); }},
      {&frm->BitBtn44, true,
       [&] { dialogs.expectQuestion("Confirma restrição a todos esses clientes listados ?", DialogResult::No); }},
      {&frm->BitBtn45, true,
       [&] { dialogs.expectQuestion("Confirma bloqueio a todos esses clientes listados ?", DialogResult::No); }},
      {&frm->BitBtn27, true,
       [&] {
         dialogs.expectQuestion("Deseja realmente definir o banco e carteira para todos os títulos listados?",
                                DialogResult::No);
       }},
      {&frm->BitBtn41, true,
       [&] {
         dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::No)
             .expectMessage("Remessa não será cancelada");
       }},
      {&frm->btnremessa, true, [&] { dialogs.expectMessage("Não há títulos selecionados para a remessa."); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->name());
    EXPECT_EQ(c.button->enabled(), c.enabled);
    c.expect();
    // The handler is called directly, past the disabled state, so a button that is greyed out must
    // also refuse by itself. This is why the first three rows expect both a disabled button and a
    // message.
    c.button->OnClick();
    EXPECT_EQ(dialogs.pending(), 0u);
    // The list is opened afresh so that each button starts from the same window, whatever the one
    // before it did.
    listClientA(3);
  }
  // "Restrição" and "Bloquear" were both answered No, so the client must still have the state he
  // began with.
  EXPECT_EQ(text("select bloqueio from clientes where codigo=10"), "A");
}

TEST_F(BatchEditsTest, VenctoMovesTheOpenListedTitlesOnlyAndRefusesABadDate) {
  exec("update contarec set baixa='2024-06-01' where codigo=59");
  listClientA();
  // Month 13 doesn't exist, so the date is refused before any confirmation is asked. The count
  // that follows covers the whole table: not one title may have moved from 02/06/2024.
  dialogs.expectInput("32/13/2025", "Novo Vencimento").expectMessage("Data inválida");
  click(kCobranca, frm->BitBtn42);
  EXPECT_EQ(count("select count(*) from contarec where vencto<>'2024-06-02'"), 0);
  // Title 59 was settled above, so of the three listed titles two take the new date.
  dialogs.expectInput("20/07/2024")
      .expectQuestion("Deseja realmente alterar o vencto para 20/07/2024 de todos os pedidos listados ?",
                      DialogResult::Yes);
  click(kCobranca, frm->BitBtn42);
  EXPECT_EQ(col("vencto", 57), "20/07/2024");
  EXPECT_EQ(col("vencto", 58), "20/07/2024");
  EXPECT_EQ(col("vencto", 59), "02/06/2024") << "settled";
  EXPECT_EQ(col("vencto", 60), "02/06/2024") << "not listed";
}

TEST_F(BatchEditsTest, RestrictionAndBlockMarkTheListedClients) {
  // The button is kept as a pointer to member and resolved through frm at the click, because the
  // window is opened again in each pass.
  struct Case {
    forms::BitBtn TFormctarec::*button;
    const char* question;
    const char* code;
  };
  const Case cases[] = {{&TFormctarec::BitBtn44, "Confirma restrição a todos esses clientes listados ?", "R"},
                        {&TFormctarec::BitBtn45, "Confirma bloqueio a todos esses clientes listados ?", "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both clients go back to "A" before each pass; otherwise the second would start from the "R"
    // left by the first and its No check would fail.
    exec("update clientes set bloqueio='A' where codigo in (10, 20)");
    listClientA();
    frm->qrecebe.last();  // the cursor on the last title still marks every listed client
    dialogs.expectQuestion(c.question, DialogResult::No);
    click(kCobranca, frm->*c.button);
    EXPECT_EQ(text("select bloqueio from clientes where codigo=10"), "A");
    dialogs.expectQuestion(c.question, DialogResult::Yes);
    click(kCobranca, frm->*c.button);
    EXPECT_EQ(text("select bloqueio from clientes where codigo=10"), c.code);
    EXPECT_EQ(text("select bloqueio from clientes where codigo=20"), "A") << "not listed";
    frm->hide();
  }
}

// Three runs on one title: two days of interest with the fine, then nothing, then one day of
// interest without the fine. Titles 58 (settled) and 59 (due in five days) stay at 100,00 beside
// it.
TEST_F(BatchEditsTest, AtualizarChargesInterestEveryRunAndTheFineOnce) {
  const Date t = today();
  exec("update contarec set cartbanco=5, vencto=:v where codigo in (57, 58, 59)", {{"v", addDays(t, -1)}});
  exec("update contarec set baixa='2024-06-01' where codigo=58");
  exec("update contarec set vencto=:v where codigo=59", {{"v", addDays(t, 5)}});
  listClientA();
  dialogs.expectMessage("Valores atualizados");
  click(kCobranca, frm->BitBtn46);
  EXPECT_EQ(valor(57), "102.66");  // 100 + 0,33 % x 2 days + 2,00
  // The new due date is tomorrow. Counted from yesterday's due date that makes the two days of
  // interest in the amount above, and it is why a second run on the same day finds nothing due.
  EXPECT_EQ(col("vencto", 57), toBr(addDays(t, 1)));
  EXPECT_EQ(col("obs", 57), " Atualizado vl orig 100,00");
  EXPECT_EQ(valor(58), "100.00") << "settled";
  EXPECT_EQ(valor(59), "100.00") << "not due";
  EXPECT_EQ(col("vencto", 59), toBr(addDays(t, 5)));

  dialogs.expectMessage("Valores atualizados");
  click(kCobranca, frm->BitBtn46);
  EXPECT_EQ(valor(57), "102.66") << "a second run the same day changes nothing";

  // The next day (the title now due today): one day of interest, no fine.
  exec("update contarec set vencto=:v where codigo=57", {{"v", t}});
  dialogs.expectMessage("Valores atualizados");
  click(kCobranca, frm->BitBtn46);
  // Interest is taken on the current value, not the original one: 0,33 % of 102,66 is 0,3388,
  // rounded to 0,34, which gives 103,00. On the original 100,00 the result would be 102,99.
  EXPECT_EQ(valor(57), "103.00");
  // The mark still names 100,00, the value before the first charge, and isn't added a second time.
  EXPECT_EQ(col("obs", 57), " Atualizado vl orig 100,00");

  // No room in OBS for the mark: left as it was, and counted.
  exec("update contarec set obs=:o, vencto=:v where codigo=59", {{"o", std::string(195, 'x')}, {"v", t}});
  // The mark takes 26 characters, more than are left after the 195 already in OBS. Title 57 is due
  // tomorrow after the last run, so 59 is the one counted.
  dialogs.expectMessage("Valores atualizados. 1 título(s) sem espaço nas observações não foram atualizados.");
  click(kCobranca, frm->BitBtn46);
  EXPECT_EQ(valor(59), "100.00");
}

// A title a cash desk received (its money waits for the portfolio's
// compensation) is paid: "Atualizar" leaves it, as it leaves the titles of a
// sale with a fiscal document and a title whose commission was paid on its
// value, and names them; the others are charged.
TEST_F(BatchEditsTest, AtualizarLeavesATitleTheDeskReceivedAndADocumentedSalesTitle) {
  // Every title is made overdue since yesterday on portfolio 5, so each one left unchanged below
  // owes that to its own reason and not to its date.
  const Date t = today();
  exec("update contarec set cartbanco=5, vencto=:v", {{"v", addDays(t, -1)}});
  exec("update contarec set codcaixa=1 where codigo=57");  // the desk's 100,00 (entry 1) waits for portfolio 5
  exec("update contarec set nota=77 where codigo=60");     // sale 1300 has its invoice
  exec("update contarec set quitacomissao='Q' where codigo=59");  // the pay-off paid its commission
  // No client is typed this time: titles 60 and 61 must be in the list along with those of client
  // 10.
  open();
  listAll();
  dialogs.expectMessage(
      "Valores atualizados\nO título 57 já foi recebido no caixa e fica em aberto até a compensação da carteira: "
      "não é atualizado.\nO título 60 é de venda com documento fiscal, que diz o seu valor: não é atualizado.\n"
      "O título 59 tem a comissão paga ao vendedor sobre o seu valor: não é atualizado.");
  click(kCobranca, frm->BitBtn46);
  EXPECT_EQ(valor(57), "100.00");
  // A title that is left out keeps its due date as well as its value.
  EXPECT_EQ(col("vencto", 57), toBr(addDays(t, -1)));
  EXPECT_EQ(valor(60), "50.00");
  EXPECT_EQ(valor(59), "100.00");
  EXPECT_EQ(valor(58), "102.66") << "charged";
  // Two days at 0,33 % on 30,00 make 0,198, rounded to 0,20.
  EXPECT_EQ(valor(61), "32.20") << "charged: 30,00 + 0,20 + 2,00";
}

// "Restrição" and "Bloquear" take a client's titles still owed: a client whose
// listed titles are settled or received at a cash desk keeps his state.
TEST_F(BatchEditsTest, RestrictionLeavesAClientWhoseTitlesAreSettledOrReceived) {
  // None of the client's three titles is owed now: two are settled and the third was received at a
  // desk. A Yes to the question must then change nothing.
  exec("update contarec set baixa='2024-06-01' where codigo in (58, 59)");
  exec("update contarec set codcaixa=1 where codigo=57");
  listClientA();
  dialogs.expectQuestion("Confirma restrição a todos esses clientes listados ?", DialogResult::Yes);
  click(kCobranca, frm->BitBtn44);
  EXPECT_EQ(text("select bloqueio from clientes where codigo=10"), "A");
  // Taking the desk off title 57 makes one title owed again, and one is enough to restrict the
  // client. The list is loaded again so that it shows the change.
  exec("update contarec set codcaixa=null where codigo=57");
  listClientA();
  dialogs.expectQuestion("Confirma restrição a todos esses clientes listados ?", DialogResult::Yes);
  click(kCobranca, frm->BitBtn44);
  EXPECT_EQ(text("select bloqueio from clientes where codigo=10"), "R") << "57 is owed again";
}

TEST_F(BatchEditsTest, CancelarBoletosKeepsTitlesOfARemittanceAndSettledOnes) {
  // Every title gets a slip, numbered "00057" for title 57 and so on, so a cleared number can be
  // told from one that was kept.
  exec("update contarec set nossonumero='000' || codigo, boleto=codigo, dtboleto='2024-05-03'");
  exec("update contarec set arqrem='R1-0305-01.REM' where codigo=58");
  exec("update contarec set baixa='2024-06-01' where codigo=59");
  listClientA();
  dialogs.expectQuestion("Deseja realmente cancelar a emissão dos boletos ?", DialogResult::No)
      .expectMessage("Boletos não serão cancelados");
  click(kReneg, frm->btncancelabol);
  EXPECT_EQ(col("nossonumero", 57), "00057");
  // The question's wording was checked at the first click, so here just the answer is given. The
  // two titles counted are 58, sent in a remittance, and 59, settled.
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("2 títulos já enviados em remessa ou baixados não foram alterados: cancele a remessa antes.");
  click(kReneg, frm->btncancelabol);
  // Joining a null in SQL gives null, so each column is replaced by an empty text or 0 first. A
  // result of "0" shows that number, slip and date were all cleared.
  EXPECT_EQ(col("coalesce(nossonumero, '') || coalesce(boleto, 0) || coalesce(dtboleto, '')", 57), "0");
  EXPECT_EQ(col("nossonumero", 58), "00058") << "the bank holds it";
  EXPECT_EQ(col("nossonumero", 59), "00059") << "settled";
  EXPECT_EQ(col("nossonumero", 60), "00060") << "not listed";
}

TEST_F(BatchEditsTest, BancoSetsEveryListedTitleAndKeepsTheChoiceForTheSlips) {
  open();
  frm->edcodcli.setText("10");
  listAll();
  frm->bcoboleto.setKeyValue(db::Value{std::int64_t{7}});
  frm->cartboleto.setKeyValue(db::Value{std::int64_t{5}});
  dialogs.expectQuestion("Deseja realmente definir o banco e carteira para todos os títulos listados?",
                         DialogResult::Yes);
  click(kBoletos, frm->BitBtn27);
  EXPECT_EQ(count("select count(*) from contarec where bancocart=7 and cartbanco=5"), 3);
  EXPECT_EQ(finance.slipBank, 7);
  EXPECT_EQ(finance.slipPortfolio, 5);
  // An empty list.
  frm->edcodcli.setText("99");
  // Client 99 has no titles. The confirmation still comes first, and the message about the empty
  // selection follows the Yes.
  frm->btnpesqClick();
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage("Não há documentos selecionados");
  click(kBoletos, frm->BitBtn27);
}

// Without O051 the page says so and "Definir" (the status of every listed
// title) is refused; searching and marking stay every user's.
TEST_F(BatchEditsTest, CommissionPageSearchesForEveryUserAndDefinesWithItsRight) {
  exec("update vendedor set o051='N' where cod=3");
  listClientA(3);
  EXPECT_FALSE(frm->BitBtn31.enabled());
  for (forms::Button* b : {&frm->BitBtn13, &frm->BitBtn32, &frm->BitBtn33}) EXPECT_TRUE(b->enabled()) << b->name();
  // Opening the page already shows the refusal, before any button is pressed; the user can still
  // go on to search there.
  dialogs.expectMessage("Usuário não tem permissão nessa área. Verifique opção 51 do perfil do usuário");
  frm->pgfiltro.userSelectPage(kComissao);
  dialogs.expectMessage("Usuário não tem permissão nessa área. Verifique opção 51 do perfil do usuário");
  // BitBtn31 is disabled, so its handler is called directly to show that it refuses too. Every
  // title must keep commission status "P".
  frm->BitBtn31Click();
  EXPECT_EQ(count("select count(*) from contarec where quitacomissao<>'P'"), 0);
  frm->hide();

  listClientA();
  // stad holds the status to define and stat, further down, the status to search for. Index 1 is
  // "Bloqueado" in the first and finds the "B" titles in the second.
  frm->stad.setItemIndex(1);  // "Bloqueado"
  dialogs.expectMessage("Comissão dos títulos relacionados estão Bloqueado");
  click(kComissao, frm->BitBtn31);
  EXPECT_EQ(count("select count(*) from contarec where quitacomissao='B'"), 3);
  // The status also goes to the two lines of sale 1203, while those of sale 1 keep theirs.
  EXPECT_EQ(count("select count(*) from itenspedido where comissaostatus='B'"), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and comissaostatus='B'"), 0);
  frm->stat.setItemIndex(1);
  click(kComissao, frm->BitBtn13);
  EXPECT_EQ(frm->qrecebe.recordCount(), 3);
  frm->stat.setItemIndex(0);
  click(kComissao, frm->BitBtn13);
  // Title 60 belongs to client 20, so this search by status isn't narrowed to the client typed
  // earlier.
  EXPECT_EQ(frm->qrecebe.recordCount(), 2) << "60 and 61";
}

// Each listed title is switched on its own: 57 starts marked and ends unmarked, while 58 and 59
// end marked, hence "2 selecionados e 1 desmarcados".
TEST_F(BatchEditsTest, SelecTudoTogglesTheTextMarkAndSaysWhatItDid) {
  exec("update contarec set seleciona='01-Caixa' where codigo=57");
  listClientA();
  dialogs.expectMessage("2 títulos selecionados e 1 desmarcados");
  click(kComissao, frm->BitBtn32);
  EXPECT_EQ(col("seleciona", 57), "");
  EXPECT_EQ(col("seleciona", 58), "01-Caixa");
  // The sale's lines end marked although title 57 of the same sale has just lost its mark.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and seleciona='01-Caixa'"), 2);
  EXPECT_EQ(col("seleciona", 60), "") << "not listed";
  // Only titles 60 of client B, none marked: all end marked.
  frm->edcodcli.setText("20");
  frm->btnpesqClick();
  // With nothing unmarked the message takes another form and gives no counts.
  dialogs.expectMessage("Todos os títulos estão selecionados");
  click(kComissao, frm->BitBtn32);
  EXPECT_EQ(col("seleciona", 60), "01-Caixa");
}

TEST_F(BatchEditsTest, SelGeralOfTheSearchBoxMarksTheSalesPrintableLinesOnly) {
  line(1203, 500, "1", "C");  // a purchase line
  line(1203, 501, "1", "V");
  // The highest code is taken to be the line just added, so this must come directly after the
  // second line() call; that line becomes the invoiced one.
  exec("update itenspedido set nota=77 where codigo=(select max(codigo) from itenspedido)");
  exec("update itenspedido set unitario=12, total=24, qtde=2 where pedido=1203");
  // The number in selecionai tells whose mark it is: 2 stands here for another terminal, and this
  // window writes 1.
  exec("update contarec set selecionai=2 where codigo=59");
  listClientA();
  dialogs.expectQuestion("Deseja Selecionar/Desmarcar todos os titulos listados ?", DialogResult::Yes);
  frm->BitBtn3.userClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(selected(57), "1");
  EXPECT_EQ(selected(58), "1");
  EXPECT_EQ(selected(59), "1") << "another terminal's mark is taken over without a question";
  // Marking a line also sets its print flag and copies price, total and quantity to unitario2,
  // total2 and qtde2: 12, 24 and 2. This reaches the two sales lines without an invoice.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and selecionai=1 and imprime='S' and "
                  "unitario2=12 and total2=24 and qtde2=2"),
            2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and selecionai is null"), 2)
      << "the purchase line and the invoiced one";
  // Again: everything unmarked, the print marks too.
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes);
  frm->BitBtn3.userClick();
  // Both counts run over the whole tables, so no mark may be left on a title or a line anywhere.
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1 or imprime='S'"), 0);
}

// The client in Edit5 is checked in steps: an empty box, then a text that is no number, each with
// its own message, and then a valid code, which is written to INDICACAO on both lines of the
// current sale.
TEST_F(BatchEditsTest, RedefinirMovesTheSalesPointsToTheClientTyped) {
  listClientA();
  frm->pgfiltro.userSelectPage(kVend);
  EXPECT_EQ(frm->Edit5.text(), "");
  dialogs.expectMessage("Não foi informado novo cliente para programa de pontos");
  frm->btnprogpto.userClick();
  frm->Edit5.setText("abc");
  dialogs.expectMessage("'abc' não é um código de cliente válido");
  frm->btnprogpto.userClick();
  frm->Edit5.setText("20");
  dialogs.expectMessage("Programa de pontos atualizado");
  frm->btnprogpto.userClick();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and indicacao=20"), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and indicacao=20"), 0);
  // Leaving the page and coming back fills the boxes again from the sale, so they show client 20
  // with his name where Edit5 was empty at first.
  frm->pgfiltro.userSelectPage(0);
  frm->pgfiltro.userSelectPage(kVend);
  EXPECT_EQ(frm->Edit5.text(), "20");
  EXPECT_EQ(frm->Edit6.text(), "Cliente B");
}

// A free number moves three titles and two lines together. A number already in use is refused
// after the confirmation, and both sales keep their titles.
TEST_F(BatchEditsTest, ANewOrderNumberMovesTheWholeSaleAndAUsedOneIsRefused) {
  listClientA();
  go(57);
  frm->framereceber.setActivePageIndex(TFormctarec::kEditar);
  // The change and exit handlers are called by hand, in the order a user would cause them: open
  // the edit page, type the number, leave the box.
  frm->framereceberChange();
  db::DataSet& t = conexao.contarec;
  const auto typeOrder = [&](std::int64_t pedido) {
    // A field can be written only while its data set is being edited, so edit() is called if the
    // record is still just being browsed.
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName("PEDIDO").setAsInteger(pedido);
  };
  typeOrder(5555);
  dialogs.expectQuestion("Deseja realmente alterar o número do pedido ?", DialogResult::Yes);
  frm->dbpedidoExit();
  EXPECT_EQ(count("select count(*) from contarec where pedido=5555"), 3) << "every title of the sale";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=5555"), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 0);

  // Back to the list page with a new search, so that title 57 is found under its new order 5555
  // before the second attempt.
  frm->framereceber.setActivePageIndex(TFormctarec::kControles);
  frm->btnpesqClick();
  go(57);
  frm->framereceber.setActivePageIndex(TFormctarec::kEditar);
  frm->framereceberChange();
  typeOrder(1300);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("O pedido 1300 já existe: escolha outro número.");
  frm->dbpedidoExit();
  EXPECT_EQ(count("select count(*) from contarec where pedido=5555"), 3);
  EXPECT_EQ(count("select count(*) from contarec where pedido=1300"), 1);
}

// A sale whose fiscal document names it keeps its number and its titles: the
// order typed on the edit page is refused and put back, nothing moves.
TEST_F(BatchEditsTest, ASaleWithAFiscalDocumentKeepsItsNumber) {
  // The document is tied to the sale in three ways, each on a row other than the title edited: on
  // title 58, on title 59 or on a line. Title 57 has none itself, so the check has to look at the
  // whole sale.
  struct Case {
    const char* what;
    const char* document;
  } const cases[] = {
      {"CF-e on a title", "update contarec set cupom=264615, chavesat='CFe35261218274635000142590000000000012646150001' "
                          "where codigo=58"},
      {"NF-e on a title", "update contarec set nota=77 where codigo=59"},
      {"invoice on a line", "update itenspedido set nota=78 where pedido=1203 and produto=500"},
  };
  const char* refused = "O pedido 1203 tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus "
                        "títulos não são alterados.";
  db::DataSet& t = conexao.contarec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case's document is removed first, so each pass tests its own document alone.
    exec("update contarec set cupom=null, chavesat=null, nota=null where pedido=1203");
    exec("update itenspedido set nota=null where pedido=1203");
    exec(c.document);
    listClientA();
    go(57);
    frm->framereceber.setActivePageIndex(TFormctarec::kEditar);
    frm->framereceberChange();
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName("PEDIDO").setAsInteger(5555);
    // Just the refusal is queued: the question about changing the number must not appear for such
    // a sale.
    dialogs.expectMessage(refused);
    frm->dbpedidoExit();
    EXPECT_EQ(t.fieldByName("PEDIDO").asInt64(), 1203) << "the number typed is put back";
    // Posting the record shows that what gets saved is the restored number 1203, not the 5555 that
    // was typed. The counts are taken after it for that reason.
    if (t.state() != db::DataSetState::Browse) t.post();
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 2);
    EXPECT_EQ(count("select count(*) from contarec where pedido=5555"), 0);
    frm->framereceber.setActivePageIndex(TFormctarec::kControles);
    frm->hide();
  }
}

// No title joins a sale its fiscal document names either: a loose title
// (order 0) or another sale's, typed over with that sale's number, by a user
// with the right to renumber sales and by one without.
TEST_F(BatchEditsTest, NoTitleJoinsASaleWithAFiscalDocument) {
  // Two titles of client 10 outside sale 1203: 62 has no order (0) and 63 belongs to sale 1400.
  // The document sits on title 58, so neither of them carries it.
  title(62, 0, 10, "01/01", "40");
  title(63, 1400, 10, "01/01", "45");
  exec("update contarec set cupom=264615, chavesat='CFe35261218274635000142590000000000012646150001' where codigo=58");
  conexao.IB_TVKTAB.commitRetaining();
  const char* refused = "O pedido 1203 tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus "
                        "títulos não são alterados.";
  struct Case {
    // sale is the number the title had before the typing and must show again afterwards; for the
    // loose title that is 0.
    std::int64_t user, title, sale;
  } const cases[] = {{1, 62, 0}, {1, 63, 1400}, {3, 62, 0}, {3, 63, 1400}};
  db::DataSet& t = conexao.contarec;
  for (const Case& c : cases) {
    SCOPED_TRACE("user " + std::to_string(c.user) + ", title " + std::to_string(c.title));
    listClientA(c.user);
    go(c.title);
    frm->framereceber.setActivePageIndex(TFormctarec::kEditar);
    frm->framereceberChange();
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName("PEDIDO").setAsInteger(1203);
    dialogs.expectMessage(refused);
    frm->dbpedidoExit();
    EXPECT_EQ(t.fieldByName("PEDIDO").asInt64(), c.sale) << "the number typed is put back";
    if (t.state() != db::DataSetState::Browse) t.post();
    // Still three titles, not four: the typed one didn't join the sale, even after the record was
    // posted.
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
    // count() returns the first number of the result, so it serves here to read the title's order.
    EXPECT_EQ(count("select pedido from contarec where codigo=:c", {{"c", c.title}}), c.sale);
    frm->framereceber.setActivePageIndex(TFormctarec::kControles);
    frm->hide();
  }
}

TEST_F(BatchEditsTest, PisCofinsCodesComeFromTheBackupAndMissingProductsStayAsTheyWere) {
  lumenar::test::TestDatabase backup;
  {
    db::Database bk;
    bk.setDatabaseName(backup.path());
    bk.open();
    // The second bank knows product 500 but not 501, so the copy has one product to change and one
    // to leave alone.
    db::execute(bk.defaultTransaction(),
                "insert into produtos (codigo, nome, codstpis, codstcofins) values (500, 'Produto 500', 1, 2)");
    // conexao.bkdb opens the same file through a connection of its own and sees the row only once
    // it is committed.
    bk.defaultTransaction().commit();
  }
  // All products start from 7 and 8, values unlike the backup's 1 and 2, so a copied product can
  // be told from one that stayed as it was.
  exec("update produtos set codstpis=7, codstcofins=8");
  conexao.bkdb.setDatabaseName(backup.path());
  open();
  frm->pgfiltro.userSelectPage(kComissao);
  ASSERT_TRUE(frm->BitBtn18.visible()) << "shown for O036";
  dialogs.expectMessage(
      "Situações de PIS e COFINS copiadas em 1 produto(s). 1 produto(s) sem cadastro no segundo banco ficaram como "
      "estavam.");
  ASSERT_TRUE(frm->BitBtn18.userClick());
  EXPECT_EQ(text("select codstpis || '/' || codstcofins from produtos where codigo=500"), "1/2");
  EXPECT_EQ(text("select codstpis || '/' || codstcofins from produtos where codigo=501"), "7/8");
  // The backup database is a local of this test and goes away at its end, while conexao lives on;
  // the connection is closed first so that it doesn't hold the file.
  conexao.bkdb.close();
}

}  // namespace
}  // namespace lumenar::finance::test
