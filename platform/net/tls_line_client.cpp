#include "platform/net/tls_line_client.h"

#include "platform/net/curl_library.h"
#include <poll.h>

#include <algorithm>

#include "platform/net/tls_setup.h"
#include "platform/net/wait_clock.h"

namespace lumenar::net {

using Clock = std::chrono::steady_clock;

struct TlsLineClient::Impl {
  TlsLineSettings settings;
  TlsSetup tls;
  CURL* curl = nullptr;
  std::string host;
  std::string buffer;  // received bytes not yet handed out as a line
  Clock::time_point deadline{};

  ~Impl() { close(); }
  void close() {
    if (curl != nullptr) ::lumenar::net::curlLibrary().easy_cleanup(curl);
    curl = nullptr;
    buffer.clear();
  }
  [[noreturn]] void timedOut() {
    close();
    throw LineError(LineError::Kind::Timeout, "Tempo de espera esgotado na comunicação com " + host);
  }
  long remainingMs() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - waitClockNow()).count();
    if (left <= 0) timedOut();
    return static_cast<long>(left);
  }
  // Waits (at most a second) until the socket can be read or written; throws past the deadline.
  void wait(bool forReading) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    ::lumenar::net::curlLibrary().easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
    pollfd p{static_cast<int>(socket), static_cast<short>(forReading ? POLLIN : POLLOUT), 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min(remainingMs(), 1000L)));
    if (ready < 0) {
      close();
      throw LineError(LineError::Kind::Other, "Falha na comunicação com " + host);
    }
  }
};

TlsLineClient::TlsLineClient(TlsLineSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
}

TlsLineClient::~TlsLineClient() = default;

bool TlsLineClient::connected() const { return impl_->curl != nullptr; }

void TlsLineClient::close() { impl_->close(); }

void TlsLineClient::connect(const std::string& host, int port) {
  Impl& m = *impl_;
  m.close();
  m.host = host;
  m.deadline = waitClockNow() + m.settings.exchangeTimeout;
  initialiseCurl();
  m.curl = ::lumenar::net::curlLibrary().easy_init();
  if (m.curl == nullptr) throw LineError(LineError::Kind::Other, "Não foi possível iniciar a comunicação");
  m.tls = TlsSetup{};
  m.tls.caBundle = caBundleOrSetting(m.settings.caBundle);
  const std::string url = "https://" + host + ":" + std::to_string(port) + "/";
  try {
    setOption(m.curl, CURLOPT_URL, url.c_str());
    setOption(m.curl, CURLOPT_PROTOCOLS_STR, "https");
    setOption(m.curl, CURLOPT_CONNECT_ONLY, 1L);
    setOption(m.curl, CURLOPT_NOSIGNAL, 1L);
    setOption(m.curl, CURLOPT_PROXY, "");
    setOption(m.curl, CURLOPT_CONNECTTIMEOUT_MS,
              static_cast<long>(std::min(m.settings.connectTimeout, m.settings.exchangeTimeout).count()));
    requireVerifiedTls(m.curl, m.tls);
  } catch (...) {
    m.close();
    throw;
  }
  const CURLcode code = ::lumenar::net::curlLibrary().easy_perform(m.curl);
  if (code == CURLE_OK) return;
  const std::string failure = m.tls.failure;
  m.close();
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      throw LineError(LineError::Kind::Timeout, "Tempo de espera esgotado na comunicação com " + host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      throw LineError(LineError::Kind::Certificate,
                      !failure.empty() ? failure
                                       : "O certificado do servidor " + host +
                                             " não foi reconhecido; instale a cadeia de certificados da autoridade e "
                                             "informe-a na configuração " + kCaBundleSetting);
    default:
      throw LineError(LineError::Kind::Connect, "Não foi possível conectar a " + host);
  }
}

void TlsLineClient::sendLine(const std::string& text, char terminator) {
  Impl& m = *impl_;
  if (m.curl == nullptr) throw LineError(LineError::Kind::Closed, "A conexão com o servidor não está aberta");
  const std::string line = text + terminator;
  std::size_t sent = 0;
  while (sent < line.size()) {
    std::size_t n = 0;
    const CURLcode code = ::lumenar::net::curlLibrary().easy_send(m.curl, line.data() + sent, line.size() - sent, &n);
    if (code == CURLE_AGAIN) {
      m.wait(false);
      continue;
    }
    if (code != CURLE_OK) {
      m.close();
      throw LineError(LineError::Kind::Closed, "A conexão com " + m.host + " foi encerrada durante o envio");
    }
    sent += n;
  }
}

std::string TlsLineClient::receiveLine(char terminator) {
  Impl& m = *impl_;
  if (m.curl == nullptr) throw LineError(LineError::Kind::Closed, "A conexão com o servidor não está aberta");
  for (;;) {
    m.remainingMs();
    const auto end = m.buffer.find(terminator);
    if (end != std::string::npos) {
      std::string line = m.buffer.substr(0, end);
      m.buffer.erase(0, end + 1);
      return line;
    }
    if (m.buffer.size() > m.settings.maxLine) {
      m.close();
      throw LineError(LineError::Kind::Other, "Resposta grande demais de " + m.host);
    }
    char chunk[4096];
    std::size_t n = 0;
    const CURLcode code = ::lumenar::net::curlLibrary().easy_recv(m.curl, chunk, sizeof chunk, &n);
    if (code == CURLE_AGAIN) {
      m.wait(true);
      continue;
    }
    if (code != CURLE_OK || n == 0) {
      m.close();
      throw LineError(LineError::Kind::Closed, "O servidor " + m.host + " encerrou a conexão antes do fim da resposta");
    }
    m.buffer.append(chunk, n);
  }
}

}  // namespace lumenar::net
