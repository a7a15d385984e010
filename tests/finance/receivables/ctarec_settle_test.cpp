// "Baixar" with its receipt e-mail, "Estorno" and "Excluir" of the
// receivables window.
#include "core/staff/print_requests.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/cash_shares.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/mail/smtp_client.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "tests/support/test_waits.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;
using mail::testing::SmtpServerOptions;
using mail::testing::SmtpTestServer;

// Fixture for the buttons that settle, reverse and delete titles. A test marks titles by SQL,
// queues the expected dialogs with their answers, clicks, and then reads the tables. The queueing
// must come first, because a click runs through all its dialogs before it returns. Titles 57, 58
// and 59 belong to sale 1203, title 60 to another client's sale 1300 and title 61 to sale 1.
class SettleTest : public CtarecTest {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }
  // Marks titles for this terminal (and 60 for terminal 2 when asked).
  void mark(std::initializer_list<std::int64_t> titles) {
    for (std::int64_t t : titles) exec("update contarec set selecionai=1 where codigo=:c", {{"c", t}});
    // The lines of sale 1203 are marked whichever titles are passed, even for title 60 alone. A
    // test that needs other line marks has to set them after this call.
    exec("update itenspedido set selecionai=1 where pedido=1203");
  }
  // Turns the receipt e-mail on and points it at a local port. The caller decides the outcome: the
  // port of a running test server delivers, a closed one makes the connection fail.
  void sendTo(int port) {
    exec("update configura set o071='S'");
    // The option was changed by SQL behind the login's back, so its loaded configuration has to be
    // read again before the window consults it.
    login->config.refresh();
    mail::SmtpSettings& s = login->IdSMTP.settings();
    s.port = port;
    s.verifyCertificate = false;
    s.connectTimeout = lumenar::test::kReadyWait;
    s.responseTimeout = lumenar::test::kReadyWait;
  }
  std::string baixa(std::int64_t t) { return text("select baixa from contarec where codigo=:c", {{"c", t}}); }
  // One cash entry of 150,00 ("Cliente A") that received 100,00 for title 57
  // and 50,00 for title 60, both settled by it.
  void receiveBatchOf57And60() {
    CashEntry batch;
    batch.credito = Decimal::fromScaled(15000, 2);
    batch.debito = Decimal::fromScaled(0, 2);
    batch.descricao = "Cliente A";
    batch.registro = 57;
    // The new entry's key goes into an array of one because recordShares takes a list of entries
    // and spreads the shares over it. The two shares, 100,00 and 50,00, add up to the entry's
    // 150,00.
    const std::int64_t entry[] = {insertCashEntry(conexao.IB_TVKTAB, batch)};
    const TitleShare shares[] = {{57, Decimal::fromScaled(10000, 2)}, {60, Decimal::fromScaled(5000, 2)}};
    recordShares(conexao.IB_TVKTAB, TitleSide::Receivable, entry, shares);
    // No button ran, so the titles are put in the settled state by hand, to agree with the money
    // just recorded for them.
    exec("update contarec set baixa='2024-06-01', codcaixa=1 where codigo in (57, 60)");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // "Excluir" on title 58 deleting its whole sale, with motive 70.
  void deleteSaleOf58(TFormctarec& f) {
    // The titles must already be listed, since the deletion acts on the current row of the list.
    // The first click passes two questions and stops at the motive panel; the sale goes with the
    // second click, once a motive is chosen.
    go(58);
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes)
        .expectMessage(std::nullopt)
        .expectQuestion(std::nullopt, DialogResult::Yes);
    f.btnexcrec.userClick();
    f.dbmotivocancela.setKeyValue(db::Value{std::int64_t{70}});
    dialogs.expectMessage("Pedido excluído !!");
    f.btnconf.userClick();
  }
};

TEST_F(SettleTest, SettlesMarkedTitlesMailsEachClientAndClearsOnlyThisTerminalsMarks) {
  // Title 61 carries the mark of terminal 2. It must come through the run unsettled and still
  // marked, which shows that both the settlement and the clearing go by terminal.
  exec("update contarec set selecionai=2 where codigo=61");
  mark({57, 58, 60});
  SmtpServerOptions options;
  options.offerStartTls = true;
  // One session per client, not per title: 57 and 58 are Cliente A's and share a message, 60 is
  // Cliente B's.
  options.sessions = 2;
  SmtpTestServer server(options);
  sendTo(server.port());
  TFormctarec& f = open();
  dialogs.expectInput("15/06/2024", "Baixa").expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
  f.bxind.userClick();

  for (std::int64_t t : {57, 58, 60}) {
    EXPECT_EQ(baixa(t), "15/06/2024") << t;
    EXPECT_EQ(text("select codcaixa from contarec where codigo=:c", {{"c", t}}), "1");
    // Searching backwards from position 0 can match at the start alone, so this is a test for the
    // prefix. What the program writes after the user is not compared.
    EXPECT_EQ(text("select obsimp from contarec where codigo=:c", {{"c", t}}).rfind("Bx User 1 ", 0), 0u);
  }
  // Title 59 is of the same sale as 57 and 58, so settling follows the mark on the title and does
  // not spread to the rest of the sale.
  EXPECT_EQ(baixa(59), "") << "not marked";
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
  EXPECT_EQ(selected(61), "2") << "another terminal's mark stays";
  EXPECT_EQ(f.edregistro.text(), "57");

  const auto& sessions = server.sessions();
  ASSERT_EQ(sessions.size(), 2u);
  // The shop's own address is a second recipient of the client's message, so it gets a copy
  // without a session of its own.
  EXPECT_EQ(sessions[0].rcptTo, (std::vector<std::string>{"a@cliente.example", "loja@belavista.example"}));
  EXPECT_EQ(sessions[0].authPassword, "segredo1");
  const std::string& a = sessions[0].data;
  EXPECT_NE(a.find("Comprovante de pagamento"), std::string::npos);
  // The match runs across the line break into the second line, which proves that the two titles of
  // sale 1203 stand one below the other in the same message.
  EXPECT_NE(a.find("Pedido n. 1203 Boleto n.  Valor R$ 100,00 foi identificado como quitado\r\nPedido n. 1203"),
            std::string::npos)
      << a;
  EXPECT_NE(sessions[1].data.find("Pedido n. 1300 Boleto n.  Valor R$ 50,00 foi identificado como quitado\r\n\r\n"
                                  "Casa Bela Vista"),
            std::string::npos)
      << sessions[1].data;
  // The account's password goes to the server during login, but must not turn up in a text shown
  // to the user.
  for (const std::string& shown : dialogs.texts(forms::DialogKind::Message))
    EXPECT_EQ(shown.find("segredo1"), std::string::npos);
}

// "Baixar" writes no commission status: a commission paid off while the
// title was open stays paid, one pending or blocked stays as it was, on the
// titles and on their sale's lines.
TEST_F(SettleTest, BaixarKeepsEachTitlesCommissionStatus) {
  // Four different statuses on four titles settled in one run: a settlement that wrote any fixed
  // status would spoil at least three of them.
  const struct {
    std::int64_t title;
    const char* status;
  } cases[] = {{57, "Q"}, {58, "P"}, {60, "B"}, {61, "L"}};
  for (const auto& c : cases)
    exec("update contarec set quitacomissao=:s where codigo=:c", {{"s", std::string(c.status)}, {"c", c.title}});
  // The two lines of the sale get different statuses, Q for product 500 and P for product 501.
  // Joined in product order without a separator they read QP below, so one string checks both
  // lines.
  exec("update itenspedido set comissaostatus=iif(produto=500, 'Q', 'P') where pedido=1203");
  mark({57, 58, 60, 61});
  TFormctarec& f = open();
  dialogs.expectInput("15/06/2024", "Baixa")
      .expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
  f.bxind.userClick();
  for (const auto& c : cases) {
    EXPECT_EQ(baixa(c.title), "15/06/2024") << c.title;
    EXPECT_EQ(text("select quitacomissao from contarec where codigo=:c", {{"c", c.title}}), c.status) << c.title;
  }
  EXPECT_EQ(text("select list(comissaostatus, '') from (select comissaostatus from itenspedido where pedido=1203 "
                 "order by produto)"),
            "QP");
}

TEST_F(SettleTest, TheReceiptPrintsOncePerClientWithTheTitlesJustSettled) {
  // Title 59 is marked but was settled earlier, so this run leaves it out and the receipt must
  // too. The R$ 200,00 expected for Cliente A is 57 and 58 at 100,00 apiece.
  exec("update contarec set baixa='2024-05-20' where codigo=59");
  mark({57, 58, 59, 60});
  std::vector<std::string> printed;
  // The handler stands in for the user at the modal preview: it keeps the text and closes the
  // form, so that the click can go on to the next client. The size of the list is then the number
  // of receipts.
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    printed.push_back(report::toPlainText(dynamic_cast<report::preview::ReportPreview&>(p).model()));
    p.close();
  });
  TFormctarec& f = open();
  dialogs.expectInput("15/06/2024").expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::Yes);
  f.bxind.userClick();
  ASSERT_EQ(printed.size(), 2u);
  for (const char* shown : {"Cliente A", "R$ 200,00", "Ped 1203 NF 0 Dt.Venda: 02/05/2024 Vencto: 02/06/2024",
                            "Administrador"})
    EXPECT_NE(printed[0].find(shown), std::string::npos) << shown << "\n" << printed[0];
  EXPECT_EQ(printed[0].find("Cliente B"), std::string::npos);
  EXPECT_NE(printed[1].find("R$ 50,00"), std::string::npos) << printed[1];

  // Without O058 nothing is asked.
  exec("update vendedor set o058='N' where cod=1");
  mark({60});
  // The first half settled title 60, and a settled title is left as it is, so it has to be opened
  // again before it can take the new date.
  exec("update contarec set baixa=null where codigo=60");
  // Hiding and opening again lets the window take up the right changed by SQL. The call returns
  // the same form, so f stays valid.
  f.hide();
  open();
  // The date is the only dialog queued: the receipt question is deliberately not scripted, as it
  // must not come.
  dialogs.expectInput("16/06/2024");
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "16/06/2024");
}

TEST_F(SettleTest, Recibo1PrintsTheMarkedTitlesAndMayClearTheMarks) {
  mark({57, 60});
  int printed = 0;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    ++printed;
    p.close();
  });
  // Committing first gives the later check its meaning. The marks are then visible to other
  // connections, and a count of 0 there can only come from a committed clearing.
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  // Answering No keeps the marks, so the second click prints for the same titles. Answering Yes
  // empties them, and the third click finds nothing to print.
  dialogs.expectQuestion("Desmarcar a seleção dos pedidos ?", DialogResult::No);
  f.BitBtn22.userClick();
  EXPECT_EQ(printed, 2) << "one receipt per client";
  EXPECT_EQ(selected(57), "1");
  dialogs.expectQuestion("Desmarcar a seleção dos pedidos ?", DialogResult::Yes);
  f.BitBtn22.userClick();
  EXPECT_EQ(selected(57), "");
  EXPECT_EQ(selected(60), "");
  EXPECT_EQ(committedMarks(), "0") << "cleared for the other workstations at once";
  EXPECT_EQ(committedMarks("itenspedido"), "0");
  // The receipt can be printed for a title that is still open, and printing it must not write a
  // settlement date.
  EXPECT_EQ(baixa(57), "") << "a receipt settles nothing";
  dialogs.expectMessage("Não há documentos selecionados");
  f.BitBtn22.userClick();
}

// After the receipt, "Recibo 1" previews the terminal's marked order lines
// in the pending-items layout, before asking to clear the marks; without
// marked lines it previews nothing.
TEST_F(SettleTest, Recibo1PrintsThePendingItemsOfTheMarkedOrders) {
  exec("insert into marca (codigo, nome) values (1, 'Marca Um')");
  exec("update produtos set marca=1");
  std::vector<std::vector<std::string>> printed;
  // The hook takes the place of the client's own layout and receives the query that feeds it.
  // Walking the query from first to eof gives the rows the layout would print.
  session.reports.itenspedpend = [&](const core::ClientLayoutPrint& p) {
    ASSERT_TRUE(p.query && p.source);
    EXPECT_EQ(p.source->name(), "qpendeitens");
    std::vector<std::string> rows;
    for (p.query->first(); !p.query->eof(); p.query->next())
      rows.push_back(std::to_string(p.query->fieldByName("PEDIDO").asInt64()) + " " +
                     p.query->fieldByName("NPRO").asString() + " " + p.query->fieldByName("NMARCA").asString());
    printed.push_back(rows);
    // This has to be checked inside the hook, while the click is still running: after the click
    // the question has been asked and the order can no longer be seen. The second case does not
    // get this far.
    EXPECT_EQ(dialogs.texts(forms::DialogKind::YesNo).size(), 0u) << "before the question";
  };
  app.setModalHandler(report::preview::ReportPreview::kFormName, [](forms::Form& p) { p.close(); });
  struct Case {
    const char* itemMarks;  // the order lines this terminal marked
    std::vector<std::vector<std::string>> expected;
  } const cases[] = {
      {"update itenspedido set selecionai=1 where pedido=1203",
       {{"1203 Produto 500 Marca Um", "1203 Produto 501 Marca Um"}}},
      {"update itenspedido set selecionai=2 where pedido=1203", {}},
  };
  TFormctarec& f = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemMarks);
    printed.clear();
    mark({57});
    // Must follow mark(), which puts this terminal's mark on all lines of sale 1203. In the other
    // order the second case would lose its mark for terminal 2 and print the lines it should leave
    // out.
    exec(c.itemMarks);
    dialogs.expectQuestion("Desmarcar a seleção dos pedidos ?", DialogResult::No);
    f.BitBtn22.userClick();
    EXPECT_EQ(printed, c.expected);
  }
  // The hook refers to local variables of this test, so it is taken out of the session before they
  // go out of scope.
  session.reports.itenspedpend = nullptr;
}

TEST_F(SettleTest, ThePaymentReceiptOfOtherWindowsPrintsOnRecibo2) {
  std::string printed;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    printed = report::toPlainText(dynamic_cast<report::preview::ReportPreview&>(p).model());
    p.close();
  });
  core::ReceiptRequest r;
  r.lref1 = "Lançamento direto a colaboradores";
  r.value = *Decimal::parse("75.50");
  r.name = "Carlos Vendedor";
  // The window is not opened in this test: the callback must already be in place for other windows
  // to use while the receivables window is out of sight.
  ASSERT_TRUE(session.finance.printReceipt);
  session.finance.printReceipt(r);
  for (const char* shown : {"RECIBO", "Casa Bela Vista", "Carlos Vendedor", "75,50", "Lançamento direto"})
    EXPECT_NE(printed.find(shown), std::string::npos) << shown << "\n" << printed;
}

TEST_F(SettleTest, AMailServerThatCannotBeReachedLeavesTheSettlementAndClearsTheMarks) {
  mark({60});
  sendTo(mail::testing::closedLoopbackPort());
  TFormctarec& f = open();
  // The order of the dialogs carries the rule: the date settles the title, then the mail fails
  // with a message, and the receipt question still follows. A failed delivery neither undoes the
  // settlement nor ends the run.
  dialogs.expectInput("15/06/2024").expectMessage("Nao conecta").expectQuestion(std::nullopt, DialogResult::No);
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "15/06/2024");
  EXPECT_EQ(selected(60), "");
}

TEST_F(SettleTest, ACompanyWithoutMailAccountSendsNothing) {
  mark({60});
  // The port is closed on purpose. If the program tried to send in spite of the missing account,
  // it would report a failed connection instead of the message expected below.
  sendTo(mail::testing::closedLoopbackPort());
  exec("update empresa set email=null");
  TFormctarec& f = open();
  dialogs.expectInput("15/06/2024").expectMessage("Não tem email cadastrado na empresa").expectQuestion(
      std::nullopt, DialogResult::No);
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "15/06/2024");
}

// A wrong date and a cancelled date end differently. The wrong one keeps the marks, so the user
// can click again at once; cancelling drops them, and the third click therefore stops before it
// asks for a date.
TEST_F(SettleTest, CancellingTheDateSettlesNothingAndABadDateKeepsTheMarks) {
  mark({60});
  TFormctarec& f = open();
  dialogs.expectInput("31/02/2024").expectMessage("'31/02/2024' não é uma data válida");
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "");
  EXPECT_EQ(selected(60), "1");

  dialogs.expectInputCancel("Baixa");
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "");
  EXPECT_EQ(selected(60), "");

  dialogs.expectMessage("Não foi selecionado pedido para baixa");
  f.bxind.userClick();
}

TEST_F(SettleTest, WithTheCashDeskOnScreenTheUserChooses) {
  // Replaces the session's question whether the cash desk window is open, so no cash desk has to
  // be built for this test.
  session.finance.caixaVisible = [] { return true; };
  mark({60});
  TFormctarec& f = open();
  const char* question = "Sub-Sistema \"Caixa\" está aberto. Realmente deseja baixar pelo contas a receber ?";
  dialogs.expectQuestion(question, DialogResult::No);
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "");
  EXPECT_EQ(selected(60), "") << "the marks are cleared all the same";

  // The refusal above cleared the mark, so the title has to be marked again or the second click
  // would find nothing to settle.
  mark({60});
  // After Yes the warning comes before the date is asked, and then the settlement goes its usual
  // way.
  dialogs.expectQuestion(question, DialogResult::Yes)
      .expectMessage("Lançamento não estará disponível no caixa")
      .expectInput("15/06/2024")
      .expectQuestion(std::nullopt, DialogResult::No);
  f.bxind.userClick();
  EXPECT_EQ(baixa(60), "15/06/2024");
}

TEST_F(SettleTest, ATitleAnotherWorkstationHoldsSettlesNoneUntilConfirmedAgain) {
  mark({57, 58, 60});
  // Ends this connection's hold on the rows it has just marked. Without the commit the other
  // workstation's update of title 60 would run into these uncommitted changes.
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  db::Database other("caixa2");
  other.setDatabaseName(file.path());
  other.open();
  // Left uncommitted, the update keeps title 60 locked. Titles 57 and 58 are free, so finding them
  // unsettled afterwards shows that the run is taken back as a whole and not just for the row in
  // conflict.
  db::execute(other.defaultTransaction(), "update contarec set obs='no caixa' where codigo=60");
  dialogs.expectInput("15/06/2024").expectMessage("Registro em uso por outro usuário. Confirme novamente.");
  f.bxind.userClick();
  for (std::int64_t t : {57, 58, 60}) {
    EXPECT_EQ(baixa(t), "") << t << ": nothing settled";
    EXPECT_EQ(selected(t), "1") << t << ": the marks stay for a new try";
  }

  // Frees title 60. The marks were kept, so the same click now settles all three without any new
  // selection.
  other.defaultTransaction().commit();
  dialogs.expectInput("15/06/2024").expectQuestion(std::nullopt, DialogResult::No);
  f.bxind.userClick();
  for (std::int64_t t : {57, 58, 60}) EXPECT_EQ(baixa(t), "15/06/2024") << t;
  dialogs.verifyAllConsumed();
}

TEST_F(SettleTest, AnEarlierSettlementOfTheSaleIsKept) {
  // A settlement with its own date, receiver and note, all different from what the run would
  // write. Title 57 is then marked as well, so a run that did not look at the existing date would
  // overwrite all three.
  exec("update contarec set baixa='2024-05-20', codcaixa=3, obsimp='antes' where codigo=57");
  mark({57, 58, 59});
  TFormctarec& f = open();
  dialogs.expectInput("15/06/2024").expectQuestion(std::nullopt, DialogResult::No);
  f.bxind.userClick();
  EXPECT_EQ(baixa(57), "20/05/2024");
  EXPECT_EQ(text("select codcaixa||obsimp from contarec where codigo=57"), "3antes");
  EXPECT_EQ(baixa(58), "15/06/2024");
  EXPECT_EQ(baixa(59), "15/06/2024");
}

TEST_F(SettleTest, ReversalWritesItsEntryAndKeepsTheEarlierOnes) {
  struct Case {
    std::int64_t user;
    const char* description;
  } const cases[] = {{2, "Ped Esto 1203/57 João "}, {1, "Ped Esto 1203/57 Administrador"}};
  for (const Case& c : cases) {
    // Settles the title again by SQL without adding money to the cash. In the second round there
    // is thus a settlement to cancel but no receipt left to give back.
    exec("update contarec set baixa='2024-06-01', codcaixa=1 where codigo=57");
    // The window has to be opened anew for the other user, whose code and name go into the
    // reversal entry.
    frm->hide();
    TFormctarec& f = open(c.user);
    listAll();
    go(57);
    dialogs.expectMessage("Baixa cancelada");
    f.btnestrec.userClick();
    EXPECT_EQ(baixa(57), "");
    EXPECT_EQ(text("select codcaixa from contarec where codigo=57"), "");
    // The receipt's entry (100,00) given back once: the first run gives it
    // back, the second finds it given back already and writes nothing.
    EXPECT_EQ(count("select count(*) from caixa where descricao=:d and credito=0 and debito=100 and "
                    "pedinterno='01-Caixa' and registro=57 and obs starting with :o",
                    {{"d", std::string(c.description)}, {"o", "Usuario " + std::to_string(c.user) + " Cancelado Baixa "}}),
              c.user == 2 ? 1 : 0)
        << c.description;
    // The original receipt stays in the cash next to its reversal. The two cancel out as 100,00 in
    // and 100,00 out, and no row is deleted.
    EXPECT_EQ(count("select count(*) from caixa where descricao='Recebimento 1203/57' and credito=100"), 1);
  }
  // An open title is not reversed.
  dialogs.expectMessage("Este título não está baixado");
  frm->btnestrec.userClick();
  // Counts over both rounds and the refused third click: two cancelled settlements leave a single
  // reversal entry.
  EXPECT_EQ(count("select count(*) from caixa where descricao like 'Ped Esto%'"), 1);
  EXPECT_EQ(count("select count(*) from caixa where coalesce(credito, 0)=0 and coalesce(debito, 0)=0"), 0)
      << "never an entry of 0,00";
}

TEST_F(SettleTest, ATitleWithoutLinesGoesAloneAndAnInvoicedSaleStays) {
  TFormctarec& f = open();
  listAll();
  go(60);
  // One question and nothing more: a title whose sale has no lines skips the whole-sale question
  // and the motive.
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  f.btnexcrec.userClick();
  EXPECT_EQ(count("select count(*) from contarec where codigo=60"), 0);

  // The invoice is put on one of the sale's two lines, which is enough to keep all three titles.
  exec("update itenspedido set nota=77 where pedido=1203 and produto=500");
  // Rows were changed by SQL behind the open window, so its query is read again before moving to
  // title 59.
  f.qrecebe.refresh();
  go(59);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("Foi emitido N.F. desse pedido. A exclusão só será possível após o cancelamento da nota");
  f.btnexcrec.userClick();
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);

  // An adjustment title goes alone, its lines and the stock untouched.
  go(61);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes);
  f.btnexcrec.userClick();
  EXPECT_EQ(count("select count(*) from contarec where codigo=61"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1"), 1);
}

TEST_F(SettleTest, AWholeSaleGoesOnlyAfterItsMotive) {
  TFormctarec& f = open();
  listAll();
  go(58);
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes)
      .expectMessage("Atenção este lançamento faz parte de um pedido de venda !")
      .expectQuestion("Este lançamento faz parte de um pedido de Venda. Será excluído todo o lançamento do pedido ?",
                      DialogResult::Yes);
  f.btnexcrec.userClick();
  EXPECT_TRUE(f.tmotivo.visible());
  // Both questions were answered Yes, yet nothing is deleted at this point. The list and the
  // settle button are disabled meanwhile, so the current title cannot change between the answer
  // and the motive.
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3) << "nothing goes before the motive";
  EXPECT_FALSE(f.dbreceber.enabled());
  EXPECT_FALSE(f.bxind.enabled());

  // Confirming without a choice reports it and leaves the panel open, so the same button works
  // once a motive is set.
  dialogs.expectMessage("Escolha um motivo");
  f.btnconf.userClick();
  f.dbmotivocancela.setKeyValue(db::Value{std::int64_t{70}});
  dialogs.expectMessage("Pedido excluído !!");
  f.btnconf.userClick();
  {
    // Told deleted, the sale is gone for another workstation too.
    db::Database other("outro");
    // A second connection sees committed data alone. Reading through the window's own connection
    // would find the rows gone even if the deletion had not been committed.
    other.setDatabaseName(file.path());
    other.open();
    EXPECT_EQ(db::toText(db::selectValue(other.defaultTransaction(), "select count(*) from contarec where pedido=1203")),
              "0");
  }
  EXPECT_FALSE(f.tmotivo.visible());
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 0);
  EXPECT_EQ(count("select count(*) from caixa where registro=57"), 0);
  EXPECT_EQ(count("select estoque from produtos where codigo=500"), 10) << "stock recomputed from what is left";
  // The cancelled sale leaves a record with its number, motive, kind and client, joined here so
  // that one comparison covers the four columns.
  EXPECT_EQ(text("select numorc||'/'||motivo||'/'||tipo||'/'||cliente from cancelaos"), "1203/70/Ped.Venda/10");
  EXPECT_EQ(text("select descricao||'/'||motivo||'/'||obs from caixa where descricao like 'Ped Exc%'"),
            "Ped Exc Ped 1203/58/User 1 Administra/70/01-Caixa Administrador");
  EXPECT_TRUE(f.dbreceber.enabled());
}

// A sale deleted whose title a cash desk received together with another
// sale's (one entry of 150,00: 100,00 for 57, 50,00 for 60): the entry stays
// as the clerk handled it, the deleted title's share comes back, and the
// other sale's title keeps its money.
TEST_F(SettleTest, AWholeSaleDeletedGivesBackItsShareOfABatch) {
  receiveBatchOf57And60();
  TFormctarec& f = open();
  listAll();
  deleteSaleOf58(f);
  EXPECT_EQ(count("select count(*) from caixa where descricao='Cliente A' and credito=150"), 1) << "the batch stays";
  // The batch cannot be deleted, since part of it pays title 60. The 100,00 of title 57 therefore
  // comes back as a debit beside it.
  EXPECT_EQ(text("select sum(debito) from caixa where registro=57 and descricao starting with 'Ped Esto'"), "100");
  EXPECT_EQ(heldEntries(conexao.IB_TVKTAB, TitleSide::Receivable, 60).size(), 1u);
  // The batch's 150 less the 100 given back makes 50. The fixture's separate receipt of 100 for
  // title 57 must have left the sum too, or it would be 150.
  EXPECT_EQ(text("select sum(credito - debito) from caixa"), "50") << "the other sale's money alone";
}

// A sale deleted after its title's share of a batch was reversed: the batch
// stays, and so does the reversal that answers for it, so nothing comes
// back twice and the money does not reappear. (The random walk of the shop
// met 412,40 reappearing for a deleted title with seed 107.)
TEST_F(SettleTest, AWholeSaleDeletedAfterItsShareWasReversedGivesNothingTwice) {
  receiveBatchOf57And60();
  TFormctarec& f = open();
  listAll();
  go(57);
  dialogs.expectMessage("Baixa cancelada");
  f.btnestrec.userClick();
  // The cash held 100 from the title's own receipt and 150 from the batch. The reversal gives back
  // 100 for each, and 250 less 200 leaves the 50 of title 60.
  const std::string afterReversal = text("select sum(credito - debito) from caixa");
  EXPECT_EQ(afterReversal, "50") << "57 gave back its own entry and its share; 60's 50,00 stays";
  listAll();
  deleteSaleOf58(f);
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 0);
  // Deleting the sale must not move the balance. Giving the share back once more would make it
  // -50, and removing the reversal without the batch would bring the money back.
  EXPECT_EQ(text("select sum(credito - debito) from caixa"), afterReversal) << "nothing given back twice or taken again";
  EXPECT_EQ(count("select count(*) from caixa where descricao='Cliente A' and credito=150"), 1) << "the batch stays";
}

// A title that goes alone after a cash desk received it takes its money
// with it, as a whole sale does: an entry of its own goes with its share,
// its share of an entry received with another title comes back in an
// opposite entry, and the other title keeps its money. (The random walk of
// the shop met the 180,00 of a received title left tied to it after
// "Excluir" with seed 37.)
TEST_F(SettleTest, ATitleDeletedAloneTakesItsMoneyWithIt) {
  // Records one cash entry and ties it to the given titles, with the first of them as the entry's
  // own title. The shares passed below add up to the amount: 50 alone, then 100 and 30 for 130.
  const auto receive = [&](std::int64_t cents, std::vector<TitleShare> shares) {
    CashEntry e;
    e.credito = Decimal::fromScaled(cents, 2);
    e.debito = Decimal::fromScaled(0, 2);
    e.descricao = "Recebido";
    e.registro = shares.front().title;
    const std::int64_t entry[] = {insertCashEntry(conexao.IB_TVKTAB, e)};
    recordShares(conexao.IB_TVKTAB, TitleSide::Receivable, entry, shares);
  };
  receive(5000, {{60, Decimal::fromScaled(5000, 2)}});
  receive(13000, {{57, Decimal::fromScaled(10000, 2)}, {61, Decimal::fromScaled(3000, 2)}});
  exec("update contarec set baixa='2024-06-01', codcaixa=1 where codigo in (57, 60, 61)");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string before = text("select sum(credito - debito) from caixa");
  // The fixture's receipt of 100 for title 57, plus the 50 and the 130 received here.
  ASSERT_EQ(before, "280");
  TFormctarec& f = open();
  listAll();
  // Title 60 has an entry to itself, so that entry goes and the balance drops from 280 to 230.
  // Title 61 shares one with 57, so an opposite entry of 30 brings the balance to 200.
  for (std::int64_t title : {60, 61}) {
    SCOPED_TRACE(title);
    go(title);
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
    f.btnexcrec.userClick();
    EXPECT_EQ(count("select count(*) from contarec where codigo=:t", {{"t", title}}), 0);
  }
  EXPECT_EQ(count("select count(*) from caixatitulo where titulo=60 and lado='R'"), 0) << "its own entry went";
  EXPECT_EQ(text("select debito || ' ' || descricao from caixa where registro=61 and debito > 0"), "30.00 Ped Esto 1/61")
      << "its share of the entry of two titles came back";
  EXPECT_EQ(count("select count(*) from caixa where credito=130"), 1) << "that entry stays as the clerk handled it";
  EXPECT_EQ(text("select sum(credito - debito) from caixa"), "200") << "57's money alone stays";
  // Title 57 still holds both of its receipts, its own 100 and its share of the 130.
  EXPECT_EQ(heldEntries(conexao.IB_TVKTAB, TitleSide::Receivable, 57).size(), 2u);
}

// A coupon recorded on one title or line of a sale holds every title of it:
// none is deleted, alone or with the sale.
TEST_F(SettleTest, ATitleOfASaleWithARecordedDocumentIsNotDeleted) {
  const std::string refusal = "O pedido 1203 tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus "
                              "títulos não são alterados.";
  struct Case {
    const char* where;
    const char* set;
  } const cases[] = {{"another title's coupon", "update contarec set cupom=431812 where codigo=58"},
                     {"a line's coupon", "update itenspedido set cupom=431812 where pedido=1203"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Clears what the previous case wrote on titles and lines, so that each refusal comes from the
    // one document the case itself sets.
    exec("update contarec set cupom=null, nota=0 where pedido=1203");
    exec("update itenspedido set cupom=null where pedido=1203");
    exec(c.set);
    conexao.IB_TVKTAB.commitRetaining();
    TFormctarec& f = open();
    listAll();
    // The deletion is tried on title 57, while the first case has its coupon on 58. The refusal
    // therefore has to look at the whole sale, not at the current title.
    go(57);
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes).expectMessage(refusal);
    f.btnexcrec.userClick();
    // Makes sure the refusal was really shown in this case, instead of an unused expectation
    // passing on to the next one.
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 2);
    f.close();
  }
}

TEST_F(SettleTest, ClosingWithoutAMotiveDeletesNothing) {
  TFormctarec& f = open();
  listAll();
  go(57);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage().expectQuestion(std::nullopt, DialogResult::Yes);
  f.btnexcrec.userClick();
  dialogs.expectMessage("Não finalizou a exclusão do pedido. Forneça um motivo");
  f.close();
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 2);

  // Without any motive for sales the panel could not be completed. The program then shows a
  // message instead of opening it, and the sale stays.
  exec("delete from cancelamotivo where tipo='Ped'");
  open();
  listAll();
  go(57);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage().expectQuestion(std::nullopt, DialogResult::Yes);
  dialogs.expectMessage();
  f.btnexcrec.userClick();
  EXPECT_FALSE(f.tmotivo.visible());
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
}

// The settlement date and who received the title move only with the money
// ("Baixar", "Estorno", the cash desk): the edit page takes no typing in
// either, on a title whose receipt is in the cash (57) or not (59).
TEST_F(SettleTest, TheSettlementFieldsAreNotTypedOnTheEditPage) {
  struct Case {
    const char* name;
    std::int64_t title;
    const char* field;
    const char* typed;
  } const cases[] = {
      {"settlement date set, money in the cash", 57, "dbBAIXA", "01/06/2024"},
      {"settlement date set, no money", 59, "dbBAIXA", "01/06/2024"},
      {"settlement date cleared", 58, "dbBAIXA", ""},
      {"receiver set", 57, "dbCODCAIXA", "1"},
      {"receiver cleared", 58, "dbCODCAIXA", ""},
  };
  // Gives title 58 a date and a receiver, so that the two clearing cases have something to lose.
  exec("update contarec set baixa='2024-06-01', codcaixa=1 where codigo=58");
  TFormctarec& f = open();
  listAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sql = "select coalesce(baixa, '') || '/' || coalesce(codcaixa, 0) from contarec where codigo=:c";
    const std::string before = text(sql, {{"c", c.title}});
    go(c.title);
    // Setting the index from code is followed by a direct call to the change handler, so the edit
    // page is prepared as if the user had turned to it.
    f.framereceber.setActivePageIndex(TFormctarec::kEditar);
    f.framereceberChange();
    forms::Control* control = f.findControl(c.field);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(dynamic_cast<forms::DBEdit&>(*control).userSetText(c.typed)) << "read-only";
    // The page is left before the table is read again, so a change saved on leaving would show up
    // as a difference.
    f.framereceber.setActivePageIndex(TFormctarec::kControles);
    f.framereceberChange();
    EXPECT_EQ(text(sql, {{"c", c.title}}), before);
  }
}

}  // namespace
}  // namespace lumenar::finance::test
