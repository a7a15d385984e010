/*
 * Exercises PostSoap and DownloadFile over real connections to servers on the local machine. One
 * TLS server, started with the test authority's certificate, serves the whole suite, while each
 * test gets a fresh x whose settings SetUp fills. Progress lines gather in one string, which
 * TearDown searches for the passwords and the PIN after the test body ends. Tests that expect an
 * error go through failure(), which turns the exception into its message and makes the same search
 * there. Slow replies are handled with a signal file and a jumping clock, so no test waits out the
 * real time-out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/base/settings.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "platform/net/net_error.h"
#include "tests/support/test_pki.h"
#include "tests/support/scratch_root.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_clock_jump.h"

namespace lumenar::fiscal {
namespace {

using testing::kA1Password;
using testing::scratchFolder;
using testing::testPki;
using testing::TestServer;

// The value is unusual enough that finding it in a message or a progress line can only mean the
// password got there.
constexpr const char* kProxyPassword = "Pr0xy-S3cret";

// The accented letters in the body matter: the echo is compared byte for byte, so any re-encoding
// on the way out or back would show.
const std::string kSoap11 =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><x>Ação</x></soap:Body>"
    "</soap:Envelope>";
const std::string kSoap12 =
    "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><y/></soap12:Body>"
    "</soap12:Envelope>";
const std::string kAction = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";

// One server for the whole suite; the test CA is the extra authorities bundle.
class FiscalTransport : public ::testing::Test {
 protected:
  // Tests share this server through the static pointer, so a test that needs other certificates or
  // a proxy starts its own instead of changing this one.
  static void SetUpTestSuite() {
    server_ =
        new TestServer(FISCAL_TEST_SERVER, {testPki().serverCertPem.string(), testPki().serverKeyPem.string(), testPki().caPem.string()});
  }
  static void TearDownTestSuite() {
    delete server_;
    // Cleared so that no pointer to the deleted server survives the suite.
    server_ = nullptr;
  }

  void SetUp() override {
    // Settings is one instance for the process, so this value outlives the fixture unless TearDown
    // clears it.
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
    x.Connection.CertificateFile = testPki().a1Pfx.string();
    x.Connection.CertificatePassword = kA1Password;
    // No assertion depends on the PIN being used; it is here so that the searches for "9876" have
    // something to find if it were ever printed.
    x.Connection.PinCode = "9876";
    x.Connection.SecureConnection = true;
    // Switched on deliberately: the certificate test expects an untrusted server to be refused
    // even so.
    x.Connection.IgnoreInvalidCertificates = true;
    x.Connection.TimeOut = 60000;  // as long as a real exchange may take on a loaded computer
    x.DiagnosticMode = true;
    x.OnProgress = [this](const std::string& line) { progress += line + "\n"; };
  }

  // A fresh file the slow answer's server writes once it has read the request.
  static std::string slowSignal() {
    // The process id keeps test programs running side by side apart, and the counter keeps calls
    // within one program apart.
    static int n = 0;
    const std::filesystem::path file =
        lumenar::test::scratchRoot() / ("lento-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(file.parent_path());
    // Process ids are reused, so a file left by an earlier run could bear this name. It would make
    // the clock jump before the server had read anything.
    std::filesystem::remove(file);
    return file.string();
  }

  // Runs after each test, also one that failed, so every progress line a test caused is searched
  // without the test asking for it.
  void TearDown() override {
    for (const std::string& secret : {std::string(kA1Password), std::string(kProxyPassword), std::string("9876")}) {
      EXPECT_EQ(progress.find(secret), std::string::npos) << progress;
    }
    Settings::instance().set("fiscal_ca_bundle", "");
  }

  // Runs the action, which must throw, and returns the exception's message. Catching
  // std::runtime_error covers the network and the fiscal errors alike; an exception of another
  // kind passes through and fails the test. When nothing is thrown the failure is recorded and an
  // empty string comes back, which cannot satisfy the callers' comparisons either.
  std::string failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      for (const char* secret : {kA1Password, kProxyPassword, "9876"}) {
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
      }
      return message;
    }
    ADD_FAILURE() << "no failure";
    return {};
  }

  static TestServer* server_;
  TqelVelqX x;
  std::string progress;
};

TestServer* FiscalTransport::server_ = nullptr;

TEST_F(FiscalTransport, SoapVersionsSendTheirOwnHeadersAndTheBodyAsGiven) {
  // The two extra arguments do not change what comes back here: the echo is returned whole, not
  // cut down to an inner element.
  const std::string reply11 = x.PostSoap(server_->url("/echo"), kSoap11, kAction, "nfeResultMsg", "ns");
  // The echo answers with the two headers it received, a blank line and the body. SOAP 1.1 carries
  // the action in a quoted SOAPAction header.
  EXPECT_EQ(reply11, "Content-Type=text/xml; charset=utf-8\nSOAPAction=\"" + kAction + "\"\n\n" + kSoap11);
  const std::string reply12 = x.PostSoap(server_->url("/echo"), kSoap12, kAction);
  // SOAP 1.2 moves the action into the Content-Type, so the echo finds nothing to print after
  // "SOAPAction=".
  EXPECT_EQ(reply12,
            "Content-Type=application/soap+xml; charset=utf-8; action=\"" + kAction + "\"\nSOAPAction=\n\n" + kSoap12);
  EXPECT_NE(progress.find("POST https://localhost"), std::string::npos);
  EXPECT_NE(progress.find("Resposta OK (200)"), std::string::npos);
}

TEST_F(FiscalTransport, StatusFaultsAndRefusalsCarryTheirReason) {
  // Without a fault to quote, the message is the HTTP status text with its code; the two fault
  // replies below give the fault's own text instead.
  EXPECT_EQ(failure([&] { x.PostSoap(server_->url("/nada"), kSoap12, kAction); }), "Not Found (404)");
  EXPECT_EQ(failure([&] { x.PostSoap(server_->url("/fault11"), kSoap11, kAction); }),
            "Rejeicao: CNPJ do emitente invalido");
  EXPECT_EQ(failure([&] { x.PostSoap(server_->url("/fault12"), kSoap12, kAction); }),
            "Servico paralisado temporariamente");
  const std::string plain = "http://localhost:" + std::to_string(server_->port()) + "/echo";
  EXPECT_NE(failure([&] { x.PostSoap(plain, kSoap12, kAction); }).find("exige um endereço https"), std::string::npos);

  // The server and the envelope are the ones that work elsewhere, so the wrong certificate
  // password is the sole reason left for this failure.
  x.Connection.CertificatePassword = "errada";
  EXPECT_NE(failure([&] { x.PostSoap(server_->url("/echo"), kSoap12, kAction); }).find("Senha do certificado"),
            std::string::npos);
}

TEST_F(FiscalTransport, PlainHttpIsRefusedWhateverTheSecureSwitchSays) {
  const std::string plain = "http://localhost:" + std::to_string(server_->port()) + "/echo";
  // The same address must fail with the same words under both values, which shows that the switch
  // cannot turn the https rule off.
  for (const bool secure : {true, false}) {
    x.Connection.SecureConnection = secure;
    EXPECT_EQ(failure([&] { x.PostSoap(plain, kSoap12, kAction); }),
              "A conexão segura exige um endereço https: " + plain)
        << "SecureConnection " << secure;
  }
}

// The server read the request and holds its answer back until the client
// gives up; the client's wait ends when the server says so (through the
// clock the waits are measured by), never racing the computer's speed.
TEST_F(FiscalTransport, ASlowReplyFailsWithinTheTimeOut) {
  const std::string signal = slowSignal();
  // Set up before the request, because PostSoap blocks this thread until the wait ends. The
  // condition turns true once the server has written the signal file.
  lumenar::test::WaitClockJump clock([&] { return std::filesystem::exists(signal); });
  EXPECT_NE(failure([&] { x.PostSoap(server_->url("/slow?sinal=" + signal), kSoap12, kAction); })
                .find("Tempo de espera esgotado"),
            std::string::npos);
  // One jump shows that the 60000 ms time-out ended through the clock; zero would mean that the
  // call failed for another reason.
  EXPECT_EQ(clock.jumps(), 1) << "the wait ended when the server held the answer";
}

// Whether the server may have acted on a failed request: a refused connection
// never reached it; a time-out after it read the whole request may have.
TEST_F(FiscalTransport, AFailureTellsWhetherTheRequestHadGoneOut) {
  // Returns what the network error says about the request. Errors of other types are not caught,
  // so they fail the test rather than count as "not sent".
  const auto enviado = [&](const std::string& url) {
    try {
      x.PostSoap(url, kSoap12, kAction);
    } catch (const net::NetError& e) {
      return e.requestSent();
    }
    ADD_FAILURE() << url << " did not fail with a network error";
    return false;
  };
  const std::string signal = slowSignal();
  lumenar::test::WaitClockJump clock([&] { return std::filesystem::exists(signal); });
  EXPECT_TRUE(enviado(server_->url("/slow?sinal=" + signal)));
  // Nothing is expected to listen on port 1, so the connection is refused before a byte of the
  // request leaves.
  EXPECT_FALSE(enviado("https://localhost:1/echo"));
  EXPECT_TRUE(enviado(server_->url("/nada")));  // answered 404
}

TEST_F(FiscalTransport, ServerCertificatesAreVerifiedWhateverTheSwitchSays) {
  // This server's certificate comes from another authority than the one in the bundle that SetUp
  // installed.
  TestServer rogue(
      FISCAL_TEST_SERVER, {testPki().rogueServerCertPem.string(), testPki().rogueServerKeyPem.string(), testPki().caPem.string()});
  const std::string refused = failure([&] { x.PostSoap(rogue.url("/echo"), kSoap12, kAction); });
  EXPECT_NE(refused.find("localhost"), std::string::npos) << refused;
  // The message names the setting, so whoever reads it knows where a missing authority has to be
  // added.
  EXPECT_NE(refused.find("fiscal_ca_bundle"), std::string::npos) << refused;

  // With the other authority in the bundle the same server is accepted, which proves that the
  // refusal above was about the authority and not about the address or the certificate's form.
  Settings::instance().set("fiscal_ca_bundle", testPki().rogueCaPem.string());
  EXPECT_NE(x.PostSoap(rogue.url("/echo"), kSoap12, kAction).find("<y/>"), std::string::npos);
}

TEST_F(FiscalTransport, AProxyDemandingCredentialsPassesWithThem) {
  TestServer proxy(FISCAL_TEST_SERVER, {"--proxy", "loja", kProxyPassword});
  x.Connection.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  x.Connection.ProxyUser = "loja";
  x.Connection.ProxyPassword = kProxyPassword;
  EXPECT_NE(x.PostSoap(server_->url("/echo"), kSoap12, kAction).find("<y/>"), std::string::npos);
  // The progress line shows that the request really went through the proxy; a direct connection
  // would have returned the same echo.
  EXPECT_NE(progress.find("via proxy"), std::string::npos);

  // The wrong password begins with the right one, so the searches for kProxyPassword would catch
  // this one too if it were printed.
  x.Connection.ProxyPassword = std::string(kProxyPassword) + "-errada";
  const std::string refused = failure([&] { x.PostSoap(server_->url("/echo"), kSoap12, kAction); });
  EXPECT_NE(refused.find("proxy recusou o usuário ou a senha"), std::string::npos) << refused;
  // With no user set the proxy's demand is reported by its status code, 407, instead of as a
  // refused login.
  x.Connection.ProxyUser.clear();
  EXPECT_NE(failure([&] { x.PostSoap(server_->url("/echo"), kSoap12, kAction); }).find("(407)"), std::string::npos);
}

TEST_F(FiscalTransport, DownloadUnpacksOneEntryAndLeavesTheTargetOnFailure) {
  const std::filesystem::path folder = scratchFolder("download");
  const std::string target = (folder / "nfeServidoresHom.ini").string();
  x.DownloadFile(server_->url("/servers.zip"), target);
  TqelVelqUtils u;
  EXPECT_EQ(u.ReadFile(target), "[SP]\r\nNfeStatusServico4=https://homologacao/ws\r\n");

  // The second download replaces the file of the first. The target path alone decides where the
  // content goes: the entry's own name must not create x.ini one folder up.
  x.DownloadFile(server_->url("/evil.zip"), target);
  EXPECT_EQ(u.ReadFile(target), "[SP]\r\nconteudo=ok\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "x.ini"));

  EXPECT_EQ(failure([&] { x.DownloadFile(server_->url("/nada.zip"), target); }), "Not Found (404)");
  // An archive with two entries is refused, since nothing says which of them belongs in the
  // target.
  EXPECT_NE(failure([&] { x.DownloadFile(server_->url("/two.zip"), target); }).find("um único arquivo"),
            std::string::npos);
  // After both failures the target still holds the last good content, so a failed update never
  // costs the working file.
  EXPECT_EQ(u.ReadFile(target), "[SP]\r\nconteudo=ok\r\n");
  // One entry in the folder means that the downloads, good and failed, left no temporary file
  // beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace lumenar::fiscal
