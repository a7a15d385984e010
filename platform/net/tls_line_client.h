#pragma once
// A line-oriented conversation with a service over TLS (the credit bureau's
// fixed-width transactions): connect, send lines ended by a terminator, read
// lines up to one. The server is verified as the HTTPS client verifies it
// (chain and host name, system authorities plus fiscal_ca_bundle); the whole
// exchange has one deadline and the connection closes with the object.
#include <chrono>
#include <memory>
#include <string>

#include "platform/net/net_error.h"

namespace lumenar::net {

struct TlsLineSettings {
  std::chrono::milliseconds connectTimeout{15000};
  // Deadline of everything from the start of connect() to the last line read.
  std::chrono::milliseconds exchangeTimeout{60000};
  std::string caBundle;         // extra authorities (PEM); empty: the setting fiscal_ca_bundle
  std::size_t maxLine = 65536;  // a longer line fails the exchange
};

// Why a line exchange failed; the text of the error is the user's message.
class LineError : public NetError {
 public:
  enum class Kind { Connect, Timeout, Certificate, Closed, Other };
  LineError(Kind kind, const std::string& message) : NetError(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class TlsLineClient {
 public:
  explicit TlsLineClient(TlsLineSettings settings = {});
  ~TlsLineClient();
  TlsLineClient(const TlsLineClient&) = delete;
  TlsLineClient& operator=(const TlsLineClient&) = delete;

  // Connects and agrees on TLS; throws LineError (Connect when the host refuses
  // or cannot be reached, Timeout, Certificate when the server is not trusted).
  void connect(const std::string& host, int port);
  bool connected() const;
  // Sends text followed by the terminator.
  void sendLine(const std::string& text, char terminator = '\r');
  // Reads up to the terminator (left out); throws Timeout past the deadline and
  // Closed when the server ends the connection before a whole line.
  std::string receiveLine(char terminator = '\r');
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumenar::net
