#include "smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "mime_reader.h"

namespace lumenar::mail::testing {
namespace {

using Clock = std::chrono::steady_clock;
// Generous for a loaded machine: the waits end as soon as the client acts,
// and finish() ends the wait for a client that will not come.
constexpr int kWaitMs = 60'000;
constexpr auto kSessionLimit = std::chrono::seconds(90);

int bindLoopback() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  return fd;
}

int portOf(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

bool waitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

// A self-signed certificate for "localhost", made once per process.
SSL_CTX* serverTlsContext() {
  static SSL_CTX* ctx = [] {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX* c = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(c, cert);
    SSL_CTX_use_PrivateKey(c, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return c;
  }();
  return ctx;
}

// The client's connection, in clear or, after STARTTLS, over TLS.
class Channel {
 public:
  Channel(int fd, std::string& clearBytes) : fd_(fd), clearBytes_(clearBytes) {}
  ~Channel() {
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  bool startTls() {
    ssl_ = SSL_new(serverTlsContext());
    SSL_set_fd(ssl_, fd_);
    return SSL_accept(ssl_) == 1;
  }
  // Some bytes, waiting at most kWaitMs; 0 at the end of the conversation.
  ssize_t read(char* buffer, std::size_t size) {
    if (!(ssl_ && SSL_pending(ssl_) > 0) && !waitReadable(fd_, kWaitMs)) return 0;
    if (ssl_) return SSL_read(ssl_, buffer, static_cast<int>(size));
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) clearBytes_.append(buffer, static_cast<std::size_t>(n));
    return n;
  }
  void write(const std::string& text) {
    if (ssl_) SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
    else ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
  }

 private:
  int fd_;
  std::string& clearBytes_;
  SSL* ssl_ = nullptr;
};

// Reads CRLF-ended lines with a time-out on each wait and a limit on the session.
class LineReader {
 public:
  LineReader(Channel& channel, Clock::time_point deadline) : channel_(channel), deadline_(deadline) {}

  bool next(std::string& line) {
    for (;;) {
      const auto end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      if (Clock::now() > deadline_) return false;
      char chunk[4096];
      const ssize_t n = channel_.read(chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  Channel& channel_;
  Clock::time_point deadline_;
  std::string buffer_;
};

void reply(Channel& channel, const std::string& text) { channel.write(text); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string between(const std::string& s, char open, char close) {
  const auto a = s.find(open);
  const auto b = s.find(close, a == std::string::npos ? 0 : a);
  return a == std::string::npos || b == std::string::npos ? std::string() : s.substr(a + 1, b - a - 1);
}

}  // namespace

SmtpTestServer::SmtpTestServer(SmtpServerOptions options) : options_(std::move(options)) {
  listener_ = bindLoopback();
  port_ = portOf(listener_);
  if (::listen(listener_, 1) != 0) throw std::runtime_error("listen");
  thread_ = std::thread([this] { serve(); });
}

SmtpTestServer::~SmtpTestServer() {
  finish();
  ::close(listener_);
}

// The tests' clients send synchronously: once the test asks for the sessions,
// every client has connected and been answered, so the listener stops
// waiting for another one.
void SmtpTestServer::finish() {
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
}

const SmtpSession& SmtpTestServer::session() {
  finish();
  return served_.empty() ? session_ : served_.front();
}

const std::vector<SmtpSession>& SmtpTestServer::sessions() {
  finish();
  return served_;
}

void SmtpTestServer::serve() {
  for (int i = 0; i < options_.sessions; ++i) {
    if (!waitReadable(listener_, kWaitMs)) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    session_ = {};
    converse(client);
    ::close(client);
    served_.push_back(session_);
  }
}

void SmtpTestServer::converse(int fd) {
  Channel client(fd, session_.clearBytes);
  LineReader in(client, Clock::now() + kSessionLimit);
  const bool refuse = options_.refuseAuthentication;
  const auto finishAuth = [&] { reply(client, refuse ? "535 5.7.8 Authentication failed\r\n" : "235 2.7.0 OK\r\n"); };
  reply(client, "220 localhost ESMTP test\r\n");
  std::string line;
  while (in.next(line)) {
    session_.commands.push_back(line);
    const std::string verb = upper(line.substr(0, line.find(' ')));
    if (verb == "EHLO") {
      std::string offer = "250-localhost\r\n";
      if (options_.offerStartTls && !session_.tls) offer += "250-STARTTLS\r\n";
      if (!options_.authMechanisms.empty()) offer += "250-AUTH " + options_.authMechanisms + "\r\n";
      reply(client, offer + "250 SIZE 10000000\r\n");
    } else if (verb == "STARTTLS" && options_.offerStartTls && !session_.tls) {
      reply(client, "220 2.0.0 Ready to start TLS\r\n");
      if (!client.startTls()) return;
      session_.tls = true;
    } else if (verb == "AUTH") {
      const std::string rest = line.substr(5);
      session_.authMechanism = upper(rest.substr(0, rest.find(' ')));
      const std::string initial = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
      if (session_.authMechanism == "LOGIN") {
        std::string user = initial;
        if (user.empty()) {
          reply(client, "334 VXNlcm5hbWU6\r\n");
          if (!in.next(user)) return;
        }
        reply(client, "334 UGFzc3dvcmQ6\r\n");
        std::string password;
        if (!in.next(password)) return;
        session_.authUser = base64Decode(user);
        session_.authPassword = base64Decode(password);
        finishAuth();
      } else if (session_.authMechanism == "PLAIN") {
        std::string encoded = initial;
        if (encoded.empty()) {
          reply(client, "334 \r\n");
          if (!in.next(encoded)) return;
        }
        const std::string plain = base64Decode(encoded);  // authzid \0 user \0 password
        const auto first = plain.find('\0');
        const auto second = plain.find('\0', first + 1);
        session_.authUser = plain.substr(first + 1, second - first - 1);
        session_.authPassword = plain.substr(second + 1);
        finishAuth();
      } else {
        reply(client, "504 5.5.4 Unrecognized authentication type\r\n");
      }
    } else if (verb == "MAIL") {
      session_.mailFrom = between(line, '<', '>');
      reply(client, "250 2.1.0 OK\r\n");
    } else if (verb == "RCPT") {
      session_.rcptTo.push_back(between(line, '<', '>'));
      reply(client, "250 2.1.5 OK\r\n");
    } else if (verb == "DATA") {
      reply(client, "354 End data with <CR><LF>.<CR><LF>\r\n");
      std::string dataLine;
      for (;;) {
        if (!in.next(dataLine)) return;
        if (dataLine == ".") break;
        session_.data += (dataLine.starts_with(".") ? dataLine.substr(1) : dataLine) + "\r\n";
      }
      reply(client, "250 2.0.0 Queued\r\n");
    } else if (verb == "QUIT") {
      reply(client, "221 2.0.0 Bye\r\n");
      return;
    } else if (verb == "RSET" || verb == "NOOP") {
      reply(client, "250 2.0.0 OK\r\n");
    } else {
      reply(client, "502 5.5.2 Command not implemented\r\n");
    }
  }
}

int closedLoopbackPort() {
  const int fd = bindLoopback();
  const int port = portOf(fd);
  ::close(fd);
  return port;
}

}  // namespace lumenar::mail::testing
