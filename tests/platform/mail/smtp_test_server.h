#pragma once
// A small SMTP server for tests: listens on 127.0.0.1 at a port the system
// picks, serves one session in a thread, and records what the client said. It
// offers STARTTLS only when asked (with a certificate it makes for itself), and
// keeps every byte that came in clear. Every wait is bounded, so it stops by
// itself even when no client comes or a client stops talking.
#include <string>
#include <thread>
#include <vector>

namespace lumenar::mail::testing {

struct SmtpServerOptions {
  std::string authMechanisms = "LOGIN";  // advertised after EHLO; empty: no AUTH
  bool refuseAuthentication = false;     // answer 535 to every AUTH
  bool offerStartTls = false;
  int sessions = 1;  // sessions served one after another before the server stops
};

struct SmtpSession {
  std::vector<std::string> commands;  // command lines as received (AUTH data lines left out)
  std::string authMechanism;
  std::string authUser;
  std::string authPassword;
  std::string mailFrom;
  std::vector<std::string> rcptTo;
  std::string data;  // the message, dot-stuffing undone, without the final "."
  bool tls = false;  // the session went over TLS after STARTTLS
  std::string clearBytes;  // everything received before TLS, as it came
};

class SmtpTestServer {
 public:
  explicit SmtpTestServer(SmtpServerOptions options = {});
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int port() const { return port_; }
  // Stops listening, waits for the session in progress to end and returns
  // what was recorded. Call it once the client is done.
  const SmtpSession& session();
  // The same for every session that came, in order.
  const std::vector<SmtpSession>& sessions();

 private:
  void finish();
  void serve();
  void converse(int client);

  SmtpServerOptions options_;
  int listener_ = -1;
  int port_ = 0;
  SmtpSession session_;
  std::vector<SmtpSession> served_;
  std::thread thread_;
};

// A loopback port with nobody listening (bound, then closed).
int closedLoopbackPort();

}  // namespace lumenar::mail::testing
