// "Cheques recebidos": the register's operations and its window, over the
// receivables fixture's shop (sale 1203 of "Cliente A", titles 57-59, seller 1).
#include <memory>

#include "core/session.h"
#include "finance/cheques/cheque_operations.h"
#include "finance/cheques/formcherec.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

// Exercises received cheques at two levels: the register's operations called directly on a
// transaction, and the window driven through its buttons, boxes and pages. The tests seed cheques
// over the sales the base fixture supplies, act, and mostly read the tables back with SQL. A
// cheque meets its titles through the sale number in pedido and the terminal's text in seleciona,
// so marking comes before settling. Dialog answers are queued ahead of the click that raises them.
class ChequesTest : public CtarecTest {
 protected:
  db::Transaction& tr() { return conexao.IB_TVKTAB; }
  const Timestamp now{makeDate(2024, 7, 1), {10, 0, 0}};
  // Returns the generated codigo, which the operations take, not the printed number. The value is
  // pasted into the SQL as a literal, so it needs a decimal point and no quotes; the other
  // arguments are bound. Both dates are today.
  std::int64_t cheque(const char* numero, std::int64_t pedido, const char* valor = "1000",
                      const char* nome = "Cliente A") {
    return db::toInt64(db::executeReturning(
        tr(),
        "insert into chequerec (cheque, pedido, valor, nome, cadastro, vencimento, empresa, vendedor) values (:n, "
        ":p, " +
            std::string(valor) + ", :nome, :h1, :h2, 1, 1) returning codigo",
        {{"n", std::string(numero)}, {"p", pedido}, {"nome", std::string(nome)}, {"h1", today()}, {"h2", today()}}));
  }
  // The column text goes straight into the select, so an expression such as coalesce(seleciona,
  // '') works as well as a plain name. The callers expect an unset date to read as an empty
  // string.
  std::string chequeCol(const char* column, std::int64_t c) {
    return text(std::string("select ") + column + " from chequerec where codigo=:c", {{"c", c}});
  }
  // On "Pedidos", title 58 settled by the marked cheque ("F8-Baixar"), its
  // sale marked again for the terminal, and reopened ("Estorno").
  void settleAndReopen58(TFormcherec& w) {
    // The buttons act on the current row of pedidos, so the title is located before each click.
    ASSERT_TRUE(w.pedidos.locate("CODIGO", db::Value{std::int64_t{58}}));
    dialogs.expectMessage("Baixa efetuada com sucesso !");
    ASSERT_TRUE(w.BitBtn10.userClick());
    // Settling leaves no title marked '01-Caixa', so the mark is put back before the page is
    // opened again; otherwise title 58 would not be there to locate.
    exec("update contarec set seleciona='01-Caixa' where pedido=1203");
    ASSERT_TRUE(w.framecherec.userSelectPage(w.tspedidos));
    ASSERT_TRUE(w.pedidos.locate("CODIGO", db::Value{std::int64_t{58}}));
    dialogs.expectMessage("Estorno efetuado !");
    ASSERT_TRUE(w.BitBtn11.userClick());
  }
  // The user is loaded before the form is built, because the tests expect the enabled buttons to
  // differ from one user to another. Each call builds a new window.
  std::unique_ptr<TFormcherec> window(std::int64_t user = 1) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
    auto w = forms::newForm<TFormcherec>(session);
    w->show();
    return w;
  }
};

TEST_F(ChequesTest, ABounceWritesTheSellersCommissionOnceAndItsPaymentOnce) {
  // The expected 30 comes from this rate and the cheque's value: 1000 × 3 / 100.
  exec("update contarec set comissao=3 where pedido=1203");
  const std::int64_t c = cheque("000777", 1203);
  const OccurrenceResult bounced = recordBounce(tr(), c, makeDate(2024, 7, 1), now);
  ASSERT_EQ(bounced.outcome, Occurrence::Done);
  EXPECT_EQ(text("select valor from ocorrencias where codigo=:c", {{"c", bounced.entry}}), "30");
  // Four columns are compared as one string. In SQL a null in one of them makes the whole
  // concatenation null, so the check also requires all four to be filled.
  EXPECT_EQ(text("select colaborador || listagem || tipo || baixa from ocorrencias where codigo=:c",
                 {{"c", bounced.entry}}),
            "1SOcoN");
  EXPECT_EQ(text("select obs from ocorrencias where codigo=:c", {{"c", bounced.entry}}),
            "Cheque devolvido 000777 de Cliente A Pedido 1203");
  // The second bounce carries a later day, 02/07, so the 01/07 read back next shows that a refused
  // call leaves the first date alone.
  EXPECT_EQ(recordBounce(tr(), c, makeDate(2024, 7, 2), now).outcome, Occurrence::AlreadyReturned);
  EXPECT_EQ(chequeCol("devolucao", c), "01/07/2024");

  // The day before the bounce is refused and nothing is kept of it, since the payment of 05/07
  // that follows is still accepted as the first.
  EXPECT_EQ(recordBouncePayment(tr(), c, makeDate(2024, 6, 30), now).outcome, Occurrence::BeforeReturn);
  const OccurrenceResult paid = recordBouncePayment(tr(), c, makeDate(2024, 7, 5), now);
  ASSERT_EQ(paid.outcome, Occurrence::Done);
  EXPECT_EQ(text("select listagem from ocorrencias where codigo=:c", {{"c", paid.entry}}), "N");
  EXPECT_EQ(recordBouncePayment(tr(), c, makeDate(2024, 7, 6), now).outcome, Occurrence::AlreadyPaid);
  // One row for the bounce and one for its payment: the three refused calls added none.
  EXPECT_EQ(count("select count(*) from ocorrencias"), 2);

  const std::int64_t never = cheque("000778", 1203);
  EXPECT_EQ(recordBouncePayment(tr(), never, makeDate(2024, 7, 5), now).outcome, Occurrence::NotReturned);
  // No title carries sale 4444, so there is no commission to charge. The outcome is not Done, yet
  // the cheque does change: its return date is written.
  const std::int64_t orphan = cheque("000779", 4444);
  EXPECT_EQ(recordBounce(tr(), orphan, makeDate(2024, 7, 1), now).outcome, Occurrence::NoTitle);
  EXPECT_EQ(chequeCol("devolucao", orphan), "01/07/2024") << "the date stays without an occurrence";
  // Order 1 (title 61) holds titles without a sale: no seller is charged.
  const std::int64_t noSale = cheque("000780", 1);
  EXPECT_EQ(recordBounce(tr(), noSale, makeDate(2024, 7, 1), now).outcome, Occurrence::NoTitle);
  // Still the two rows of the first cheque: neither the cheque without titles nor the one on order
  // 1 wrote an occurrence.
  EXPECT_EQ(count("select count(*) from ocorrencias"), 2);
}

TEST_F(ChequesTest, TheSalesTitlesFollowTheChequesMark) {
  // Two cheques on different sales; the second is kept unmarked until its return date is set
  // further down.
  const std::int64_t c = cheque("1", 1203), other = cheque("2", 1300);
  EXPECT_EQ(toggleChequeMark(tr(), c, "01-Caixa"), ChequeMark::Marked);
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and seleciona='01-Caixa'"), 3);
  // Title 60 lies outside sale 1203's 57-59, so the mark must not reach it.
  EXPECT_EQ(text("select coalesce(seleciona, '') from contarec where codigo=60"), "");
  // The toggle has three ways to go: no mark becomes this terminal's, another terminal's mark is
  // replaced, and one's own is removed. Here the cheque passes from 01-Caixa to 02-Vendas and then
  // to none.
  EXPECT_EQ(toggleChequeMark(tr(), c, "02-Vendas"), ChequeMark::Marked) << "taken over";
  EXPECT_EQ(chequeCol("seleciona", c), "02-Vendas");
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and seleciona='02-Vendas'"), 3);
  EXPECT_EQ(toggleChequeMark(tr(), c, "02-Vendas"), ChequeMark::Unmarked);
  // A null never satisfies <>'', so titles with a null mark and with an empty one both count as
  // unmarked.
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and seleciona<>''"), 0);
  exec("update chequerec set devolucao='2024-07-01' where codigo=:c", {{"c", other}});
  EXPECT_EQ(toggleChequeMark(tr(), other, "01-Caixa"), ChequeMark::Returned);
  // The cheque itself still takes the mark, but title 61 of order 1 does not follow it.
  const std::int64_t adjustment = cheque("3", 1);
  EXPECT_EQ(toggleChequeMark(tr(), adjustment, "01-Caixa"), ChequeMark::Marked);
  EXPECT_EQ(text("select coalesce(seleciona, '') from contarec where codigo=61"), "") << "sale 1 is no sale";
}

TEST_F(ChequesTest, SearchFindsChequeNumbersEndingInTheTextAndNamesContainingIt) {
  // For the text "12", 512 ends in it and is found, 125 only begins with it and is not, and 900 is
  // found through the name "Loja 12 de Maio".
  cheque("512", 1203, "10", "Maria");
  cheque("125", 1203, "10", "José");
  cheque("900", 1203, "10", "Loja 12 de Maio");
  ChequeSearchInput in;
  // The cheques are dated today, so a range from yesterday to today takes them all in and leaves
  // the text alone to decide.
  in.ini = addDays(today(), -1);
  in.fim = today();
  in.text = "12";
  in.order = 1;  // "Cheque"
  const ChequeSearch s = buildChequeSearch(in);
  db::Query q(tr(), "q");
  q.setSql(s.sql);
  // The statement holds only parameter names; the values travel in params and have to be set
  // before the query opens.
  for (const auto& [n, v] : s.params) q.paramByName(n).setValue(v);
  std::vector<std::string> found;
  for (q.open(); !q.eof(); q.next()) found.push_back(q.fieldByName("CHEQUE").asString());
  // Comparing whole vectors checks the order too: 512 before 900, by cheque number.
  EXPECT_EQ(found, (std::vector<std::string>{"512", "900"}));
  // The search text has to stay out of the statement even when it contains a quote. Only the built
  // SQL is examined here; the query is not run.
  in.text = "x' or 1=1 --";
  const ChequeSearch hostile = buildChequeSearch(in);
  EXPECT_EQ(hostile.sql.find("1=1"), std::string::npos);
}

TEST_F(ChequesTest, SettlingTitlesOfTheMarkedChequesSales) {
  const std::int64_t a = cheque("1", 1203), b = cheque("2", 1300);
  exec("update configura set o049='S'");
  toggleChequeMark(tr(), a, "01-Caixa");
  toggleChequeMark(tr(), b, "01-Caixa");
  auto w = window();
  // The answers are queued in the order the click asks for them: first the destination, then the
  // reminder to settle the sales.
  dialogs.expectInput("Banco do Brasil", "Destino").expectMessage("Baixe, agora, os pedidos referentes aos cheques !");
  w->BitBtn5.userClick();
  // One answer serves both marked cheques: the destination is checked on the first and the
  // settlement date on the second.
  EXPECT_EQ(chequeCol("destino", a), "Banco do Brasil");
  EXPECT_EQ(chequeCol("baixa", b), toBr(today()));
  // The deposit takes the marks off the cheques, yet the page it opens still lists their four
  // titles, which keep their marks until one is settled.
  EXPECT_EQ(count("select count(*) from chequerec where seleciona='01-Caixa'"), 0);
  ASSERT_EQ(w->framecherec.activePageIndex(), TFormcherec::kPedidos);
  EXPECT_EQ(w->pedidos.recordCount(), 4) << "three titles of 1203 and one of 1300";

  const std::int64_t title = w->pedidos.fieldByName("CODIGO").asInt64();
  dialogs.expectMessage("Baixa efetuada com sucesso !");
  w->BitBtn10.userClick();
  EXPECT_EQ(text("select baixa from contarec where codigo=:c", {{"c", title}}), toBr(today()));
  // Settling one title clears the marks of all four, but only the current one gets a date.
  EXPECT_EQ(count("select count(*) from contarec where seleciona='01-Caixa'"), 0);
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 1);
}

TEST_F(ChequesTest, ACancelledDestinationSettlesNothing) {
  const std::int64_t a = cheque("1", 1203);
  toggleChequeMark(tr(), a, "01-Caixa");
  auto w = window();
  // Cancelling is not the same as answering with an empty text: an empty answer still settles the
  // cheque, while a cancel leaves both its date and its mark as they were.
  dialogs.expectInputCancel("Destino");
  w->BitBtn5.userClick();
  EXPECT_EQ(chequeCol("baixa", a), "");
  EXPECT_EQ(chequeCol("seleciona", a), "01-Caixa");
}

// "Editar" and "Excluir" follow O036; depositing ("F5-Baixar"), reversing a
// cheque, "Devolução", "Pagto" and, on page 2, settling ("F8-Baixar") and
// reopening ("Estorno") the titles the cheques pay are every user's.
TEST_F(ChequesTest, RightsGateTheButtonsAndTheirKeys) {
  struct Case {
    std::int64_t user;  // 1 every right, 2 O067 only, 3 none
    bool control;
  } cases[] = {{1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    auto w = window(c.user);
    // User 2 does hold a right, but not the one these two buttons follow, so he finds them
    // disabled just as user 3 does.
    for (forms::Control* b : std::initializer_list<forms::Control*>{&w->excCheque, &w->btnEDITAcheque})
      EXPECT_EQ(b->enabled(), c.control) << b->name();
    for (forms::Control* b : std::initializer_list<forms::Control*>{&w->BitBtn5, &w->BitBtn7, &w->BitBtn8, &w->BitBtn9,
                                                                    &w->BitBtn10, &w->BitBtn11})
      EXPECT_TRUE(b->enabled()) << b->name();
    w->close();
  }
}

// A user without any right (3) deposits a marked cheque, reverses it, records
// its bounce and the bounce's payment.
TEST_F(ChequesTest, AUserWithoutRightsDepositsReversesAndRecordsABounce) {
  exec("update contarec set comissao=3 where pedido=1203");
  const std::int64_t c = cheque("000901", 1203);
  auto w = window(3);
  w->op3.setChecked(true);
  // The marking button works on the current cheque, so the search runs first; this test inserts a
  // single cheque, which leaves no doubt about the row.
  w->pesqche();
  ASSERT_TRUE(w->BitBtn15.userClick());
  dialogs.expectInput("Banco do Brasil", "Destino");
  ASSERT_TRUE(w->BitBtn5.userClick());
  EXPECT_EQ(chequeCol("destino", c), "Banco do Brasil");
  EXPECT_EQ(chequeCol("baixa", c), toBr(today()));
  // The reversal empties the settlement date again, so the bounce below is recorded on an open
  // cheque.
  ASSERT_TRUE(w->BitBtn7.userClick());
  EXPECT_EQ(chequeCol("baixa", c), "");
  dialogs.expectInput(toBr(today()), "Data").expectMessage();
  ASSERT_TRUE(w->BitBtn8.userClick());
  EXPECT_EQ(chequeCol("devolucao", c), toBr(today()));
  // Three dialogs in order: the date, a message, and the reminder to settle the sale. Bounce and
  // payment both fall today, which is accepted; only a day before the bounce is refused.
  dialogs.expectInput(toBr(today()), "Data").expectMessage().expectMessage("Baixe o pedido referente ao cheque");
  ASSERT_TRUE(w->BitBtn9.userClick());
  // The two occurrences are told apart by the start of their text, and each must exist exactly
  // once.
  EXPECT_EQ(count("select count(*) from ocorrencias where obs starting with 'Cheque devolvido 000901'"), 1);
  EXPECT_EQ(count("select count(*) from ocorrencias where obs starting with 'Cheque Recebido 000901'"), 1);
  // "Pagto" shows the sale's titles on page 2: he settles one and reopens it.
  ASSERT_EQ(w->framecherec.activePageIndex(), TFormcherec::kPedidos);
  const std::int64_t title = w->pedidos.fieldByName("CODIGO").asInt64();
  // The title is pinned to 57 because the refusal further down names it and depends on the cash
  // entry behind it.
  ASSERT_EQ(title, 57);
  dialogs.expectMessage("Baixa efetuada com sucesso !");
  ASSERT_TRUE(w->BitBtn10.userClick());
  EXPECT_EQ(text("select baixa from contarec where codigo=:c", {{"c", title}}), toBr(today()));
  // Back on page 2 by hand, the titles of the marked cheques' sales. The
  // cash book holds 57's 100,00 (entry 1): only its own "Estorno" reopens it,
  // giving that money back. 58, settled here without money, reopens.
  exec("update contarec set seleciona='01-Caixa' where pedido=1203");
  ASSERT_TRUE(w->framecherec.userSelectPage(w->tspedidos));
  ASSERT_TRUE(w->pedidos.locate("CODIGO", db::Value{title}));
  dialogs.expectMessage("O título 57 foi baixado com o dinheiro recebido no caixa (lançamento " +
                        text("select min(codigo) from caixa") +
                        "): este estorno não o reabre. Faça o \"Estorno\" do título no Contas a Receber ou no Caixa, "
                        "que devolve esse dinheiro. Nada foi estornado.");
  ASSERT_TRUE(w->BitBtn11.userClick());
  // The title keeps its settlement date, so the refusal changed nothing.
  EXPECT_EQ(text("select baixa from contarec where codigo=:c", {{"c", title}}), toBr(today()));
  settleAndReopen58(*w);
  EXPECT_EQ(text("select coalesce(baixa, 'aberto') from contarec where codigo=58"), "aberto");
  dialogs.verifyAllConsumed();
  w->close();
}

// A cheque another terminal marked is taken over without a question, with
// its sale's titles.
TEST_F(ChequesTest, AnotherTerminalsMarkIsTakenOverWithoutAQuestion) {
  const std::int64_t c = cheque("000902", 1203);
  // The other terminal's mark is written on the cheque and on its sale's titles alike, the state a
  // toggle made there would leave.
  exec("update chequerec set seleciona='02-Vendas' where codigo=:c", {{"c", c}});
  exec("update contarec set seleciona='02-Vendas' where pedido=1203");
  auto w = window(3);
  w->op3.setChecked(true);
  w->pesqche();
  ASSERT_TRUE(w->BitBtn15.userClick());
  dialogs.verifyAllConsumed();
  EXPECT_EQ(chequeCol("seleciona", c), "01-Caixa");
  // All three titles of the sale change terminal together with the cheque.
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and seleciona='01-Caixa'"), 3);
  w->close();
}

TEST_F(ChequesTest, PedidosShowsTheChequesSaleInTheReceivablesWindow) {
  cheque("1", 55);
  std::int64_t shown = 0;
  // The hooks are replaced before the window is built. They stand in for the receivables window:
  // one says whether it is on screen, the other records the sale it is asked to show.
  session.finance.ctarecVisible = [] { return false; };
  session.finance.showReceivablesOfSale = [&](std::int64_t pedido) { shown = pedido; };
  auto w = window();
  w->op3.setChecked(true);
  w->pesqche();
  w->BitBtn4.userClick();
  EXPECT_EQ(shown, 55);
  session.finance.ctarecVisible = [] { return true; };
  // A second window is built after the answer changes, and the button is checked on that one, not
  // on the window opened while the receivables were hidden.
  auto again = window();
  EXPECT_FALSE(again->BitBtn4.enabled()) << "the receivables window is already on screen";
}

TEST_F(ChequesTest, ANewChequeTakesTheCashDesksReceivable) {
  session.finance.caixaVisible = [] { return true; };
  // The receivable names seller 2 while the fixture's sale belongs to seller 1, so the 2 saved on
  // the cheque shows that the seller came from the cash desk.
  session.finance.caixaReceivable = [] {
    return std::optional<core::Session::FinanceWindows::CashDeskReceivable>(
        {.codigo = 57, .pedido = 1203, .codcli = 10, .valor = Decimal::fromInt(100), .nome = "Cliente A",
         .vendedor = 2});
  };
  auto w = window();
  w->Novo.userClick();
  EXPECT_EQ(w->framecherec.activePageIndex(), TFormcherec::kCheques);
  // Only the number, bank and due date are typed. The value, name, sale and seller must already be
  // filled in, or the save would be refused or the row read back would differ.
  ASSERT_TRUE(w->dbcheque.userType("000321"));
  ASSERT_TRUE(w->dbbanco.userType("341"));
  ASSERT_TRUE(w->dbvencimento.userType("10/08/2024"));
  w->salva();
  EXPECT_EQ(text("select nome || '/' || valor || '/' || pedido || '/' || vendedor from chequerec"),
            "Cliente A/100.00/1203/2");
}

// A cheque is kept only whole: without its number, value, bank or due date it
// is refused naming what it lacks and stays on its page as typed; closing the
// window asks, and a cheque given up leaves nothing.
TEST_F(ChequesTest, AChequeIsSavedOnlyWithItsNumberValueBankAndDueDate) {
  using Box = forms::DBEdit TFormcherec::*;
  // A pointer to member lets the table name a box before any window exists; each row then applies
  // it to its own window.
  struct Case {
    const char* what;
    std::vector<std::pair<Box, const char*>> typed;
    std::string missing;
  } const cases[] = {
      {"nothing typed", {}, "Número cheque, Valor, Banco, Vencimento"},
      {"a blank number and a value of zero",
       {{&TFormcherec::dbcheque, "   "},
        {&TFormcherec::dbvalor, "0"},
        {&TFormcherec::dbbanco, "001"},
        {&TFormcherec::dbvencimento, "10/08/2024"}},
       "Número cheque, Valor"},
      {"no bank nor due date",
       {{&TFormcherec::dbcheque, "000123"}, {&TFormcherec::dbvalor, "150,00"}},
       "Banco, Vencimento"},
  };
  // Spaces alone count as no number and zero as no value, so the second row lacks both although
  // something was typed in each box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = window();
    ASSERT_TRUE(w->Novo.userClick());
    for (const auto& [box, typed] : c.typed) ASSERT_TRUE(((*w).*box).userType(typed));
    const std::string refusal = "Cheque não salvo: informe " + c.missing + ".";
    dialogs.expectMessage(refusal);
    ASSERT_TRUE(w->BitBtn13.userClick());
    // Changing page tries the same save, so it meets the same refusal, and the window stays on the
    // cheque's page.
    dialogs.expectMessage(refusal);
    EXPECT_FALSE(w->framecherec.userSelectPage(TFormcherec::kControles));
    EXPECT_EQ(w->framecherec.activePageIndex(), TFormcherec::kCheques);
    const std::string question = "O cheque em edição está incompleto (falta: " + c.missing + "). Fechar sem salvá-lo ?";
    // The same question is answered both ways: No must keep the window open, and only Yes closes
    // it and drops the cheque.
    dialogs.expectQuestion(question, DialogResult::No);
    w->close();
    EXPECT_TRUE(w->visible()) << "No keeps the window and the cheque";
    dialogs.expectQuestion(question, DialogResult::Yes);
    w->close();
    EXPECT_FALSE(w->visible());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from chequerec"), 0);
  }
}

// Another workstation sees each save and settlement as it is made, not when
// the window closes; a destination answered empty keeps the one typed on the
// cheque, and with no cheque marked no destination is asked for nothing.
TEST_F(ChequesTest, EachSaveAndSettlementIsCommittedAsItIsMade) {
  // Each call opens its own connection, whose transaction sees committed rows only. A new one each
  // time also starts after the click, so it cannot miss a change through an older snapshot.
  const auto committed = [&](const std::string& sql) {
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    return db::toText(db::selectValue(other.defaultTransaction(), sql));
  };
  auto w = window();
  ASSERT_TRUE(w->Novo.userClick());
  ASSERT_TRUE(w->dbcheque.userType("000555"));
  ASSERT_TRUE(w->dbvalor.userType("250,00"));
  ASSERT_TRUE(w->dbbanco.userType("001"));
  ASSERT_TRUE(w->dbvencimento.userType("10/08/2024"));
  ASSERT_TRUE(w->dbdestino.userType("Depósito Bradesco"));
  ASSERT_TRUE(w->BitBtn13.userClick());
  // The value typed as 250,00 is stored as a number and reads back with a decimal point.
  EXPECT_EQ(committed("select cheque || ' ' || valor || ' ' || banco || ' ' || destino from chequerec"),
            "000555 250.00 001 Depósito Bradesco");

  // Nothing marked: one message says so, not a reminder before it.
  dialogs.expectMessage("Nenhum cheque marcado neste terminal: marque os cheques com duplo clique (F7) e baixe de novo.");
  // The cheque was saved but not marked, so the click ends with one message and asks for no
  // destination.
  ASSERT_TRUE(w->BitBtn5.userClick());
  dialogs.verifyAllConsumed();

  ASSERT_TRUE(w->BitBtn15.userClick());
  EXPECT_EQ(committed("select seleciona from chequerec"), "01-Caixa");
  dialogs.expectInput("", "Destino");
  ASSERT_TRUE(w->BitBtn5.userClick());
  // The text before the first slash is the mark, now empty. The date is turned into text by the
  // database here, hence the ISO form and not the day-first one other checks expect.
  EXPECT_EQ(committed("select coalesce(seleciona, '') || '/' || baixa || '/' || destino from chequerec"),
            "/" + toIso(today()) + "/Depósito Bradesco");
  w->close();
}

// A title "F8-Baixar" settled by a cheque keeps that cheque: deleting it is
// refused naming the titles it still settles, and allowed once they were
// reopened ("Estorno" on "Pedidos", or on another road), or when the cheque
// settled none. Each row: what happens to title 58 before "Excluir".
TEST_F(ChequesTest, AChequeIsNotDeletedUnderTheTitlesItSettled) {
  struct Case {
    const char* what;
    const char* before;  // SQL run before "Excluir" (empty: nothing)
    bool refused;
  } const cases[] = {
      {"the title still settled by it", "", true},
      {"the title reopened by the receivables' Estorno", "update contarec set baixa=null where codigo=58", false},
      {"the title deleted", "delete from contarec where codigo=58", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The rows share one database, so each starts by removing the cheques and reopening sale
    // 1203's titles.
    exec("delete from chequerec");
    exec("update contarec set baixa=null, seleciona=null where pedido=1203");
    const std::int64_t c = cheque("000610", 1203, "100");
    auto w = window();
    w->op3.setChecked(true);
    w->pesqche();
    ASSERT_TRUE(w->BitBtn15.userClick());  // "F7-Selec."
    ASSERT_TRUE(w->framecherec.userSelectPage(w->tspedidos));
    ASSERT_TRUE(w->pedidos.locate("CODIGO", db::Value{std::int64_t{58}}));
    dialogs.expectMessage("Baixa efetuada com sucesso !");
    ASSERT_TRUE(w->BitBtn10.userClick());  // "F8-Baixar"
    // An empty string means there is nothing to run, so the first row goes on with the title still
    // settled.
    if (*row.before) exec(row.before);
    // The search runs again after the SQL, and the cheque is then made current, since that is the
    // row the delete button takes.
    w->pesqche();
    ASSERT_TRUE(conexao.chequerec.locate("CODIGO", db::Value{c}));
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
    // The refusal comes after the user has confirmed, so it is queued behind the question.
    if (row.refused)
      dialogs.expectMessage("O cheque 000610 baixou o título 58: faça o \"Estorno\" do título na página Pedidos antes "
                            "de excluir o cheque. Nada foi excluído.");
    ASSERT_TRUE(w->excCheque.userClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from chequerec where codigo=" + std::to_string(c)), row.refused ? 1 : 0);
    // The refused deletion must leave the title settled as well as the cheque in place.
    if (row.refused) EXPECT_EQ(text("select baixa from contarec where codigo=58"), toBr(today()));
    w->close();
  }
}

// The title's "Estorno" on "Pedidos" frees the cheque: it no longer settles
// the title, and is deleted.
TEST_F(ChequesTest, AChequeIsDeletedOnceItsTitleIsReopenedOnPedidos) {
  const std::int64_t c = cheque("000611", 1203, "100");
  auto w = window();
  w->op3.setChecked(true);
  w->pesqche();
  ASSERT_TRUE(w->BitBtn15.userClick());
  ASSERT_TRUE(w->framecherec.userSelectPage(w->tspedidos));
  settleAndReopen58(*w);
  // The page is changed back to the register before searching, because the cheque is deleted from
  // there.
  ASSERT_TRUE(w->framecherec.userSelectPage(w->tscontroles));
  w->pesqche();
  ASSERT_TRUE(conexao.chequerec.locate("CODIGO", db::Value{c}));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  ASSERT_TRUE(w->excCheque.userClick());
  EXPECT_EQ(count("select count(*) from chequerec"), 0);
  // Deleting the cheque does not touch the title, which stays open after its reopening.
  EXPECT_EQ(text("select coalesce(baixa, 'aberto') from contarec where codigo=58"), "aberto");
  w->close();
}

// A bounced cheque is never deposited: its bounce takes away its mark and
// its sale's titles' marks, on this workstation or on another one that holds
// the mark; a mark an older copy left on a bounced cheque is passed over by
// "F5-Baixar", which names it.
TEST_F(ChequesTest, ABouncedChequeIsNeverDeposited) {
  struct Case {
    const char* what;
    bool otherTerminal;  // the bounce recorded while another terminal holds the mark
    bool markLeft;       // an older copy left the mark on the bounced cheque
  } const cases[] = {
      {"marked, bounced, F5 here", false, false},
      {"marked here, bounced on another workstation", true, false},
      {"a bounced cheque an older copy left marked", false, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    exec("delete from chequerec");
    exec("update contarec set seleciona=null");
    const std::int64_t c = cheque("000620", 1203, "320");
    // The mark is set before the window opens and on the cheque alone; the bounce must still
    // remove it although this terminal is 01-Caixa.
    if (row.otherTerminal) exec("update chequerec set seleciona='02-Vendas' where codigo=:c", {{"c", c}});
    auto w = window();
    w->op3.setChecked(true);
    w->pesqche();
    // The last row is marked here too: the bounce clears that mark, and the SQL below puts one
    // back.
    if (!row.otherTerminal) ASSERT_TRUE(w->BitBtn15.userClick());  // "F7-Selec."
    ASSERT_TRUE(conexao.chequerec.locate("CODIGO", db::Value{c}));
    dialogs.expectInput(toBr(today()), "Data").expectMessage();
    ASSERT_TRUE(w->BitBtn8.userClick());  // "Devolução"
    EXPECT_EQ(chequeCol("coalesce(seleciona, '')", c), "");
    EXPECT_EQ(count("select count(*) from contarec where seleciona is not null and seleciona<>''"), 0);
    if (row.markLeft) {
      // Written after the bounce, which would otherwise have cleared it.
      exec("update chequerec set seleciona='01-Caixa' where codigo=:c", {{"c", c}});
      w->pesqche();
      ASSERT_TRUE(conexao.chequerec.locate("CODIGO", db::Value{c}));
      // With a mark present the destination is asked first, and the bounced cheque is named
      // afterwards. In the other two rows nothing is marked any more, so no destination is asked
      // for.
      dialogs.expectInput("Deposito BB", "Destino")
          .expectMessage("O cheque 000620 foi devolvido: não é depositado. A sua baixa só pelo \"Pagto\".");
    } else {
      dialogs.expectMessage(
          "Nenhum cheque marcado neste terminal: marque os cheques com duplo clique (F7) e baixe de novo.");
    }
    ASSERT_TRUE(w->BitBtn5.userClick());  // "F5-Baixar"
    dialogs.verifyAllConsumed();
    // An unset date reads as 'pendente', so in all three rows the cheque must have been left
    // without a settlement.
    EXPECT_EQ(chequeCol("coalesce(baixa, 'pendente')", c), "pendente");
    w->close();
  }
}

}  // namespace
}  // namespace lumenar::finance::test
