#include "smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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
constexpr int kWaitMs = 10'000;
constexpr auto kSessionLimit = std::chrono::seconds(30);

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

// Reads CRLF-ended lines with a time-out on each wait and a limit on the session.
class LineReader {
 public:
  LineReader(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  bool next(std::string& line) {
    for (;;) {
      const auto end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      if (Clock::now() > deadline_ || !waitReadable(fd_, kWaitMs)) return false;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  Clock::time_point deadline_;
  std::string buffer_;
};

void reply(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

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
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

const SmtpSession& SmtpTestServer::session() {
  if (thread_.joinable()) thread_.join();
  return session_;
}

void SmtpTestServer::serve() {
  if (!waitReadable(listener_, kWaitMs)) return;
  const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  converse(client);
  ::close(client);
}

void SmtpTestServer::converse(int client) {
  LineReader in(client, Clock::now() + kSessionLimit);
  const bool refuse = options_.refuseAuthentication;
  const auto finishAuth = [&] { reply(client, refuse ? "535 5.7.8 Authentication failed\r\n" : "235 2.7.0 OK\r\n"); };
  reply(client, "220 localhost ESMTP test\r\n");
  std::string line;
  while (in.next(line)) {
    session_.commands.push_back(line);
    const std::string verb = upper(line.substr(0, line.find(' ')));
    if (verb == "EHLO") {
      reply(client, options_.authMechanisms.empty() ? "250 localhost\r\n"
                                                    : "250-localhost\r\n250 AUTH " + options_.authMechanisms + "\r\n");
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
