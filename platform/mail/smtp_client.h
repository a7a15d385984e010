#pragma once
// Sends messages through an SMTP server. Each send is one whole session:
// connect, upgrade to TLS when the mode asks, authenticate, hand over the
// message to every recipient, close. The settings persist between sends, so a
// shared client keeps the port and mode its last user gave it.
//
// A user name or password never travels in clear: with either, the session is
// TLS (STARTTLS, or TLS from the first byte on port 465) whatever the mode
// says, and a server that offers none is refused before anything is sent.
// Without them a session goes in clear only when the workstation's setting
// smtp_allow_plain is "sim"; otherwise it too must be TLS.
#include <chrono>
#include <string>
#include <utility>

namespace lumenar::mail {

struct Message;

enum class TlsMode {
  None,                 // in clear (only without credentials, where the workstation allows it)
  StartTlsWhenOffered,  // STARTTLS whenever offered, in clear otherwise (as None)
  StartTlsRequired,     // STARTTLS or no session: nothing, the password included, goes in clear
  ImplicitTls,          // TLS from the first byte (smtps://, usually port 465)
};

enum class AuthMethod {
  Automatic,  // the best the server offers among those the library knows (PLAIN before LOGIN)
  Login,
  Plain,
};

inline constexpr int kImplicitTlsPort = 465;

struct SmtpSettings {
  std::string host;
  int port = 587;  // 465: TLS from the first byte
  std::string userName;  // empty: no authentication
  std::string password;  // never written to a log or an error text
  TlsMode useTls = TlsMode::StartTlsWhenOffered;
  AuthMethod auth = AuthMethod::Automatic;
  std::chrono::seconds connectTimeout{60};
  // Longest wait for a server reply, or for the upload to move, before giving up.
  std::chrono::seconds responseTimeout{60};
  // Off only for shops whose server has a self-signed certificate.
  bool verifyCertificate = true;
};

class SmtpClient {
 public:
  SmtpClient() = default;
  explicit SmtpClient(SmtpSettings settings) : settings_(std::move(settings)) {}

  SmtpSettings& settings() { return settings_; }
  const SmtpSettings& settings() const { return settings_; }

  // Sends to every To, Cc and Bcc address. Throws MailError: InvalidMessage
  // before anything is sent (no host, no recipient, bad address, unreadable
  // attachment), otherwise by what failed, with the server's reply code.
  void send(const Message& message) const;

 private:
  SmtpSettings settings_;
};

}  // namespace lumenar::mail
