#include "platform/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "mime_reader.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "smtp_test_server.h"

namespace lumenar::mail {
namespace {

using testing::SmtpServerOptions;
using testing::SmtpTestServer;

constexpr const char* kPassword = "s3nh@-Secreta!";

SmtpClient clientFor(int port) {
  SmtpSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.userName = "loja@exemplo.com.br";
  s.password = kPassword;
  s.connectTimeout = std::chrono::seconds(5);
  s.responseTimeout = std::chrono::seconds(10);
  return SmtpClient(s);
}

Message invoiceMessage() {
  Message m;
  m.from = {"loja@exemplo.com.br", "Loja São João"};
  m.to = {{"cliente@exemplo.com.br", "Cliente"}};
  m.cc = {{"transportadora@exemplo.com.br", ""}};
  m.bcc = {{"copia@exemplo.com.br", ""}};
  m.subject = "XML NFe nº 1234 – Açougue São João";
  m.textBody = "Segue XML da NFe\n.\n..\nNão precisa responder esse email";
  m.date = std::chrono::system_clock::from_time_t(1'700'000'000);
  m.messageId = "nfe1234@exemplo.com.br";
  std::string pdf;
  for (int i = 0; i < 50'000; ++i) pdf += static_cast<char>((i * 7 + i / 13) & 0xFF);
  m.attachments = {Attachment::fromBytes("nfe001234.pdf", pdf), Attachment::fromBytes("nota.xml", "<NFe/>\r\n.\r\n")};
  return m;
}

MailError sendError(const SmtpClient& client, const Message& message) {
  try {
    client.send(message);
  } catch (const MailError& e) {
    return e;
  }
  ADD_FAILURE() << "send did not fail";
  return MailError("", MailError::Kind::Transfer);
}

TEST(SmtpClient, SendsToEveryRecipientInClearWhenNoStartTlsIsOffered) {
  SmtpTestServer server;
  const Message message = invoiceMessage();
  clientFor(server.port()).send(message);

  const auto& session = server.session();
  for (const auto& command : session.commands) EXPECT_NE(command, "STARTTLS");
  EXPECT_EQ(session.authMechanism, "LOGIN");
  EXPECT_EQ(session.authUser, "loja@exemplo.com.br");
  EXPECT_EQ(session.authPassword, kPassword);
  EXPECT_EQ(session.mailFrom, "loja@exemplo.com.br");
  EXPECT_EQ(session.rcptTo, (std::vector<std::string>{"cliente@exemplo.com.br", "transportadora@exemplo.com.br",
                                                      "copia@exemplo.com.br"}));
  EXPECT_TRUE(session.data == message.toMime());

  const auto received = testing::parseEntity(session.data);
  EXPECT_EQ(received.header("subject"), message.subject);
  EXPECT_EQ(received.headers.count("bcc"), 0u);
  const auto parts = testing::parts(received);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].content(), "Segue XML da NFe\r\n.\r\n..\r\nNão precisa responder esse email");
  EXPECT_TRUE(parts[1].content() == message.attachments[0].bytes);
  EXPECT_EQ(parts[2].content(), message.attachments[1].bytes);
}

TEST(SmtpClient, AuthenticatesWithTheMechanismChosen) {
  struct Case {
    std::string offered;
    AuthMethod method;
    std::string used;
  } cases[] = {
      {"LOGIN", AuthMethod::Automatic, "LOGIN"},
      {"LOGIN PLAIN", AuthMethod::Login, "LOGIN"},
      {"PLAIN LOGIN", AuthMethod::Plain, "PLAIN"},
  };
  for (const auto& c : cases) {
    SmtpTestServer server(SmtpServerOptions{c.offered, false});
    SmtpClient client = clientFor(server.port());
    client.settings().auth = c.method;
    client.send(invoiceMessage());
    const auto& session = server.session();
    EXPECT_EQ(session.authMechanism, c.used) << c.offered;
    EXPECT_EQ(session.authPassword, kPassword) << c.offered;
    EXPECT_EQ(session.rcptTo.size(), 3u) << c.offered;
  }
}

TEST(SmtpClient, RefusedAuthenticationNamesNoPassword) {
  SmtpTestServer server(SmtpServerOptions{"LOGIN", true});
  const MailError e = sendError(clientFor(server.port()), invoiceMessage());
  EXPECT_TRUE(e.isAuthenticationFailure()) << e.what();
  EXPECT_EQ(e.smtpCode(), 535) << e.what();
  const std::string text = e.what();
  EXPECT_NE(text.find("loja@exemplo.com.br"), std::string::npos) << text;
  EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
  EXPECT_TRUE(server.session().mailFrom.empty());
}

TEST(SmtpClient, SecureModesNeverFallBackToClear) {
  for (const TlsMode mode : {TlsMode::StartTlsRequired, TlsMode::ImplicitTls}) {
    SmtpTestServer server;
    SmtpClient client = clientFor(server.port());
    client.settings().useTls = mode;
    const MailError e = sendError(client, invoiceMessage());
    EXPECT_TRUE(e.isConnectionFailure()) << e.what();
    const auto& session = server.session();
    EXPECT_TRUE(session.authMechanism.empty() && session.authPassword.empty() && session.data.empty());
  }
}

TEST(SmtpClient, UnreachableServerIsAConnectionFailure) {
  const MailError e = sendError(clientFor(testing::closedLoopbackPort()), invoiceMessage());
  EXPECT_TRUE(e.isConnectionFailure()) << e.what();
  EXPECT_EQ(std::string(e.what()).find(kPassword), std::string::npos);
}

TEST(SmtpClient, RefusesBeforeConnectingWhatCannotBeSent) {
  const auto invalid = [](const SmtpClient& client, const Message& m) {
    return sendError(client, m).kind() == MailError::Kind::InvalidMessage;
  };
  const SmtpClient client = clientFor(testing::closedLoopbackPort());
  Message noRecipient = invoiceMessage();
  noRecipient.to.clear();
  noRecipient.cc.clear();
  noRecipient.bcc.clear();
  EXPECT_TRUE(invalid(client, noRecipient));
  for (const std::string host : {"", "   ", "smtp.exemplo.com/x", "user@smtp.exemplo.com", "smtp.exemplo.com:587"}) {
    SmtpClient bad = client;
    bad.settings().host = host;
    EXPECT_TRUE(invalid(bad, invoiceMessage())) << host;
  }
  SmtpClient badPort = client;
  badPort.settings().port = 0;
  EXPECT_TRUE(invalid(badPort, invoiceMessage()));
}

}  // namespace
}  // namespace lumenar::mail
