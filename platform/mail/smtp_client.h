#pragma once
// Sends messages through an SMTP server. Each send is one whole session:
// connect, upgrade to TLS when the mode asks, authenticate, hand over the
// message to every recipient, close. The settings persist between sends, so a
// shared client keeps the port and mode its last user gave it.
#include <chrono>
#include <string>
#include <utility>

namespace lumenar::mail {

struct Message;

enum class TlsMode {
  None,                 // always in clear
  StartTlsWhenOffered,  // STARTTLS whenever the server offers it, in clear otherwise
  StartTlsRequired,     // STARTTLS or no session: nothing, the password included, goes in clear
  ImplicitTls,          // TLS from the first byte (smtps://, usually port 465)
};

enum class AuthMethod {
  Automatic,  // the best the server offers among those the library knows (PLAIN before LOGIN)
  Login,
  Plain,
};

struct SmtpSettings {
  std::string host;
  int port = 587;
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
