#pragma once
#include <stdexcept>
#include <string>

namespace lumenar::mail {

// Every failure of the mail layer. The text is meant for the user (Portuguese)
// and never holds the account's password.
class MailError : public std::runtime_error {
 public:
  enum class Kind {
    InvalidMessage,  // nothing was sent: no recipient, bad address, unreadable attachment, no host
    Connection,      // the server could not be reached, or the secure channel failed
    Authentication,  // the server refused the user name or password
    Transfer,        // the server refused the sender, a recipient or the message, or stopped answering
  };

  MailError(std::string message, Kind kind, int smtpCode = 0, bool timedOut = false);

  Kind kind() const { return kind_; }
  // The server's last reply code (535, 550...), 0 when there was none.
  int smtpCode() const { return smtpCode_; }
  bool isConnectionFailure() const { return kind_ == Kind::Connection; }
  bool isAuthenticationFailure() const { return kind_ == Kind::Authentication; }
  // The server stopped answering (before or after it said hello): the next
  // message would wait as long.
  bool isTimeOut() const { return timedOut_; }

 private:
  Kind kind_;
  int smtpCode_;
  bool timedOut_;
};

}  // namespace lumenar::mail
