// A bureau query against a loopback TLS line server signed by the test CA.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/base/settings.h"
#include "registrations/credit_bureau/bureau_query.h"
#include "tests/support/line_server.h"
#include "tests/support/wait_clock_jump.h"

namespace lumenar::registrations {
namespace {

using fiscal::testing::testPki;
using fiscal::testing::TestServer;

// Runs whole bureau queries over TLS against a local server and checks both ends: the reply lines
// handed to the callback and the lines the server logged. This helper builds a reply with the
// continuation mark at position 40, the result at 41 and the text from 49. A test queues its
// replies with scenario() before the query that consumes them. The fixture trusts the test CA
// during each test, and failure() turns a refused query into its message.
std::string bureauLine(char continuation, char result, const std::string& text = "") {
  return std::string(39, '0') + continuation + result + std::string(7, ' ') + text;
}

class BureauQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
  }
  void TearDown() override { Settings::instance().set("fiscal_ca_bundle", ""); }

  void scenario(const std::string& json) { lines.scenario(json); }
  std::vector<std::string> received() { return lines.receivedLines(); }
  std::unique_ptr<TestServer> start(const std::string& cert, const std::string& key, const char* address = "127.0.0.1") {
    return lines.start(cert, key, address);
  }
  std::unique_ptr<TestServer> start() { return lines.start(); }
  // The error text of a query that must fail, with what it showed before.
  std::string failure(const std::string& host, int port, net::TlsLineSettings settings = {}) {
    try {
      // Lines are added to those of earlier calls in the same test, as nothing here clears the
      // list.
      runBureauQuery(host, std::to_string(port), "CSR10C04 pedido", settings, [this](const ReplyLine& l) { seen.push_back(l); });
    } catch (const BureauError& e) {
      return e.what();
    }
    // Returned instead of failing, so a caller can also expect a query to succeed.
    return "(no failure)";
  }

  fiscal::testing::LineServerLog lines{"bureau_query"};
  std::vector<ReplyLine> seen;
};

TEST_F(BureauQuery, MoreLinesAreAcknowledgedWithEmptyLines) {
  scenario(R"({"linhas": [")" + bureauLine('1', '1', "consulta anterior") + R"(", ")" + bureauLine('1', '2', "TITULO PROTESTADO") +
           R"(", ")" + bureauLine('0', '0') + R"("]})");
  const auto server = start();
  // The "x" after the port shows that text following the number is tolerated.
  runBureauQuery("localhost", std::to_string(server->port()) + "x", "CSR10C04 pedido", {},
                 [this](const ReplyLine& l) { seen.push_back(l); });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(shownLines(seen[0], true)[1], "consulta anterior");
  EXPECT_EQ(shownLines(seen[1], false), std::vector<std::string>{"TITULO PROTESTADO"});
  EXPECT_EQ(shownLines(seen[2], true), std::vector<std::string>{"Nada consta"});
  // The request, then one empty line for each reply marked '1'; the final reply, marked '0', gets
  // no acknowledgement.
  EXPECT_EQ(received(), (std::vector<std::string>{R"("CSR10C04 pedido")", R"("")", R"("")"}));
}

TEST_F(BureauQuery, FailuresGiveTheUsersMessage) {
  const auto server = start();
  const int port = server->port();
  scenario(R"({"linhas": [")" + bureauLine('X', '0') + R"("]})");
  EXPECT_EQ(failure("localhost", port), "Resposta inválida do serviço de crédito");
  scenario(R"({"linhas": [")" + std::string(20, 'a') + R"("]})");
  EXPECT_EQ(failure("localhost", port), "(no failure)");
  // Just the short line is here: the reply marked 'X' was refused before it reached the callback.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(shownLines(seen[0], true).empty());

  // The server read the request and answers nothing: the wait ends once it
  // has the request (by the clock the waits are measured by), however long
  // the handshake took on a loaded computer.
  scenario(R"({"silencio": 60})");
  // The earlier queries are in the log too, so the wait must look for growth and not for a first
  // line.
  const std::size_t before = received().size();
  {
    lumenar::test::WaitClockJump clock([&] { return received().size() > before; });
    net::TlsLineSettings patient;
    // Long enough for a slow handshake; the clock jump spares the test the real minute.
    patient.exchangeTimeout = std::chrono::seconds(60);
    EXPECT_EQ(failure("localhost", port, patient), "Tempo de espera esgotado na comunicação com localhost");
    EXPECT_EQ(clock.jumps(), 1) << "the wait ended when the server held its answer";
  }

  EXPECT_EQ(failure("localhost", 1), "Você deve conectar-se antes");
  // The port is good here, so the blank server name alone causes the refusal.
  EXPECT_EQ(failure("", port), "Servidor do serviço de crédito não definido no cadastro da empresa");
}

TEST_F(BureauQuery, AnUntrustedServerNeverSeesTheRequest) {
  scenario(R"({"linhas": [")" + bureauLine('0', '0') + R"("]})");
  {
    // The block ends this server before the next one starts.
    const auto rogue = start(testPki().rogueServerCertPem.string(), testPki().rogueServerKeyPem.string());
    EXPECT_NE(failure("localhost", rogue->port()).find("não foi reconhecido"), std::string::npos);
  }
  {
    // Signed by the test CA, but for localhost and 127.0.0.1 only.
    const auto otherHost = start(testPki().serverCertPem.string(), testPki().serverKeyPem.string(), "127.0.0.2");
    EXPECT_NE(failure("127.0.0.2", otherHost->port()).find("não foi reconhecido"), std::string::npos);
  }
  // Neither server logged a line, so the certificate and its host name are checked before the
  // request goes out.
  EXPECT_TRUE(received().empty());
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace lumenar::registrations
