// "Email" of the receivables window: the collection notices of the open
// listed titles over a loopback SMTP server, and the error list.
#include <fstream>
#include <sstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/mail/smtp_client.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/support/test_waits.h"

namespace lumenar::finance::test {
namespace {

using mail::testing::SmtpServerOptions;
using mail::testing::SmtpTestServer;

// Each test edits the seeded rows, starts a loopback SMTP server, points the login's mail client
// at its port, lists titles and clicks "Email". It then checks the SMTP sessions the server
// recorded, the message boxes and the error file.
class CollectionMailTest : public CtarecTest {
 protected:
  void useServer(int port) {
    mail::SmtpSettings& s = login->IdSMTP.settings();
    // The server must already exist, because its port is only known from the running instance.
    s.port = port;
    s.verifyCertificate = false;
    s.connectTimeout = lumenar::test::kReadyWait;
    s.responseTimeout = lumenar::test::kReadyWait;
  }
  // Binary mode keeps the CRLF line ends, and the Windows-1252 bytes become UTF-8 so the text can
  // be compared with the literals here. A file that cannot be opened reads like an empty list.
  std::string errorList() {
    std::ifstream in(mapPath("c:\\txt1\\erros1.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return win1252ToUtf8(s.str());
  }
  // ASSERT_TRUE needs a void function and leaves only this helper on failure, so the calling test
  // carries on to its own checks.
  void clickEmail() {
    frm->pgfiltro.userSelectPage(6);
    ASSERT_TRUE(frm->BitBtn43.userClick());
  }
  // One SMTP session is expected per notice, so the argument is the number of notices the test
  // foresees.
  static SmtpServerOptions serverFor(int sessions) {
    SmtpServerOptions options;
    options.offerStartTls = true;
    options.sessions = sessions;
    return options;
  }
  // Every title listed, "Email" on the server: the notices sent.
  void mailListed(SmtpTestServer& server) {
    open();
    useServer(server.port());
    listAll();
    // Queued before the click, since the box comes up while the click is being handled.
    dialogs.expectMessage("Email enviado");
    clickEmail();
  }
};

TEST_F(CollectionMailTest, OneNoticePerOpenTitleToTheClientsFirstAddressAndTheClientsWithoutOneListed) {
  exec("update contarec set baixa='2024-06-10' where codigo=59");
  // Title 60 gets a new due date 20 days ahead; its notice is the one checked for "Renegociado
  // para" below.
  exec("update contarec set vencto=:v where codigo=60", {{"v", addDays(today(), 20)}});
  // Ç is one byte in Windows-1252 and two in UTF-8, so the error list comparison also covers the
  // file's encoding.
  exec("update clientes set nome='Cliente Ç' where codigo=30");
  SmtpTestServer server(serverFor(3));
  mailListed(server);

  const auto& sessions = server.sessions();
  // Fatal on purpose: the checks below index up to sessions[2].
  ASSERT_EQ(sessions.size(), 3u) << "57 and 58 of A, 60 of B; 59 is settled, C has no address";
  EXPECT_EQ(sessions[0].mailFrom, "loja@belavista.example");
  EXPECT_EQ(sessions[0].authPassword, "segredo1");
  EXPECT_EQ(sessions[0].rcptTo.front(), "a@cliente.example") << "EMAIL3 before EMAIL";
  // The company's own address gets a copy; only the client's place at the front is fixed, so this
  // one is searched for anywhere.
  EXPECT_NE(std::find(sessions[0].rcptTo.begin(), sessions[0].rcptTo.end(), "loja@belavista.example"),
            sessions[0].rcptTo.end());
  EXPECT_NE(sessions[0].data.find("Subject: Pendencias"), std::string::npos);
  EXPECT_NE(sessions[0].data.find("Pedido N. 1203 Com vencimento em 02/06/2024 No valor de R$ 100,00"),
            std::string::npos)
      << sessions[0].data;
  EXPECT_EQ(sessions[2].rcptTo.front(), "b@cliente.example");
  EXPECT_NE(sessions[2].data.find("Renegociado para"), std::string::npos) << sessions[2].data;
  // The client code is padded to seven digits: 30 becomes 0000030.
  EXPECT_EQ(errorList(), "Cliente sem email 0000030 Cliente Ç\r\n");
  // The prefix matches the account's password "segredo1" whatever its ending, so no box may show
  // it.
  for (const std::string& shown : dialogs.texts(forms::DialogKind::Message))
    EXPECT_EQ(shown.find("segredo"), std::string::npos);
}

// A title a cash desk received is paid, though open until its portfolio's
// compensation: no notice says it is still pending.
TEST_F(CollectionMailTest, NoNoticeForATitleTheDeskReceived) {
  // baixa stays null here, so codcaixa alone must keep 57 out.
  exec("update contarec set codcaixa=1 where codigo=57");
  exec("update contarec set baixa='2024-06-10' where codigo in (59, 60, 61)");
  SmtpTestServer server(serverFor(1));
  mailListed(server);
  const auto& sessions = server.sessions();
  ASSERT_EQ(sessions.size(), 1u) << "58 alone: 57's money is at the desk";
  EXPECT_NE(sessions[0].data.find("No valor de R$ 100,00"), std::string::npos);
}

TEST_F(CollectionMailTest, TheCompanysSecondAccountAndARefusedConnection) {
  // With EMAIL null the second account has to be used; smtp2 names the loopback address so that it
  // reaches the test server too.
  exec(
      "update empresa set email=null, email2='cobranca@belavista.example', senha2='segredo2', smtp2='127.0.0.1' "
      "where codigo=1");
  open();
  // Client 20 is B, whose single open title gives the single session expected below.
  frm->edcodcli.setText("20");
  {
    // The inner block ends this server before the refused connection is tried.
    SmtpServerOptions options;
    options.offerStartTls = true;
    SmtpTestServer server(options);
    useServer(server.port());
    listAll();
    dialogs.expectMessage("Email enviado");
    clickEmail();
    ASSERT_EQ(server.sessions().size(), 1u);
    EXPECT_EQ(server.sessions()[0].mailFrom, "cobranca@belavista.example");
    EXPECT_EQ(server.sessions()[0].rcptTo, (std::vector<std::string>{"b@cliente.example"}))
        << "no copies without the company's EMAIL";
  }
  // No server on the port: the run stops and names what it did not send.
  frm->edcodcli.setText("10");
  listAll();
  useServer(1);
  // The first connection already fails, so all three of client 10's titles are named; 59 is open
  // in this test.
  dialogs.expectMessage("Nao conecta").expectMessage("Envio interrompido. Títulos não enviados: 57, 58 e 59");
  clickEmail();
  // No account at all.
  exec("update empresa set email=null, email2=null where codigo=1");
  dialogs.expectMessage("Não tem email cadastrado na empresa").expectMessage("Email enviado");
  clickEmail();
}

}  // namespace
}  // namespace lumenar::finance::test
