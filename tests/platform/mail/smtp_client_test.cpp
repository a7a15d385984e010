#include "platform/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "mime_reader.h"
#include "platform/base/settings.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/mime_codec.h"
#include "platform/mail/message.h"
#include "platform/net/curl_library.h"
#include "smtp_test_server.h"
#include "tests/support/test_waits.h"

namespace lumenar::mail {
namespace {

using testing::SmtpServerOptions;
using testing::SmtpTestServer;

constexpr const char* kPassword = "s3nh@-Secreta!";

// The shop's account; the test server's certificate is its own, not one a
// client could verify.
SmtpClient clientFor(int port) {
  SmtpSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.userName = "loja@exemplo.com.br";
  s.password = kPassword;
  s.connectTimeout = lumenar::test::kReadyWait;
  s.responseTimeout = lumenar::test::kReadyWait;
  s.verifyCertificate = false;
  return SmtpClient(s);
}

SmtpServerOptions withStartTls(std::string mechanisms = "LOGIN", bool refuse = false) {
  return SmtpServerOptions{std::move(mechanisms), refuse, true};
}

// The workstation's setting for mail without login in clear, for one test.
class PlainAllowed {
 public:
  explicit PlainAllowed(const char* value) { Settings::instance().set(settings_keys::kSmtpAllowPlain, value); }
  ~PlainAllowed() { Settings::instance().set(settings_keys::kSmtpAllowPlain, ""); }
};

// Neither the password nor its Base64 form (as AUTH sends it) came in clear.
void expectNoSecretInClear(const testing::SmtpSession& session) {
  EXPECT_EQ(session.clearBytes.find(kPassword), std::string::npos);
  EXPECT_EQ(session.clearBytes.find(base64Lines(kPassword)), std::string::npos);
  EXPECT_EQ(session.clearBytes.find("AUTH"), std::string::npos);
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

TEST(SmtpClient, SendsToEveryRecipientOverStartTls) {
  SmtpTestServer server(withStartTls());
  const Message message = invoiceMessage();
  clientFor(server.port()).send(message);

  const auto& session = server.session();
  EXPECT_TRUE(session.tls);
  expectNoSecretInClear(session);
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
    SmtpTestServer server(withStartTls(c.offered));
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
  SmtpTestServer server(withStartTls("LOGIN", true));
  const MailError e = sendError(clientFor(server.port()), invoiceMessage());
  EXPECT_TRUE(e.isAuthenticationFailure()) << e.what();
  EXPECT_EQ(e.smtpCode(), 535) << e.what();
  const std::string text = e.what();
  EXPECT_NE(text.find("loja@exemplo.com.br"), std::string::npos) << text;
  EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
  EXPECT_TRUE(server.session().mailFrom.empty());
}

TEST(SmtpClient, ALoginNeverGoesInClearWhateverTheMode) {
  const PlainAllowed allowed("sim");  // allows mail without login only
  for (const TlsMode mode : {TlsMode::None, TlsMode::StartTlsWhenOffered, TlsMode::StartTlsRequired,
                             TlsMode::ImplicitTls}) {
    SmtpTestServer server;  // offers no STARTTLS
    SmtpClient client = clientFor(server.port());
    client.settings().useTls = mode;
    const MailError e = sendError(client, invoiceMessage());
    EXPECT_TRUE(e.isConnectionFailure()) << e.what();
    if (mode != TlsMode::ImplicitTls) {
      EXPECT_NE(std::string(e.what()).find("o servidor não oferece conexão segura (STARTTLS), exigida para enviar; "
                                           "nada foi enviado, nem a senha"),
                std::string::npos)
          << e.what();
    }
    const auto& session = server.session();
    EXPECT_TRUE(session.authMechanism.empty() && session.authPassword.empty() && session.data.empty());
    expectNoSecretInClear(session);
  }
}

TEST(SmtpClient, WithoutLoginGoesInClearOnlyWhereTheWorkstationAllows) {
  Message message = invoiceMessage();
  {
    SmtpTestServer server;
    SmtpClient client = clientFor(server.port());
    client.settings().userName.clear();
    client.settings().password.clear();
    EXPECT_TRUE(sendError(client, message).isConnectionFailure());
    EXPECT_TRUE(server.session().mailFrom.empty()) << "nothing sent in clear by default";
  }
  const PlainAllowed allowed("sim");
  SmtpTestServer server;
  SmtpClient client = clientFor(server.port());
  client.settings().userName.clear();
  client.settings().password.clear();
  client.send(message);
  EXPECT_FALSE(server.session().tls);
  EXPECT_TRUE(server.session().authMechanism.empty());
  EXPECT_EQ(server.session().rcptTo.size(), 3u);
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

// The transfer library is opened at the first send: one that is not
// installed, or an older one without a function the program calls, is named
// with what to install, and the one installed opens whole.
TEST(SmtpClient, AMissingOrIncompleteTransferLibraryIsNamedWithItsPackage) {
  const struct {
    const char* soname;
    const char* said;  // empty: opens
  } cases[] = {
      {"libcurl-lumenar-ausente.so.4",
       "A biblioteca de comunicação libcurl-lumenar-ausente.so.4 não foi encontrada; instale a libcurl (pacote "
       "libcurl4)"},
      {"libz.so.1",
       "A biblioteca de comunicação libz.so.1 não tem a função curl_global_init; atualize a instalação da libcurl"},
      {"libcurl.so.4", ""},
  };
  for (const auto& c : cases) {
    const std::string said = net::detail::loadFailure(c.soname);
    EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said) << c.soname;
    if (!*c.said) EXPECT_EQ(said, "") << c.soname;
  }
}

}  // namespace
}  // namespace lumenar::mail
