#include "platform/net/https_client.h"

#include "platform/net/curl_library.h"

#include <chrono>
#include <memory>
#include <optional>

#include "platform/base/ascii.h"
#include "platform/net/net_error.h"
#include "platform/net/tls_setup.h"
#include "platform/net/wait_clock.h"

namespace lumenar::net {
namespace {

constexpr std::size_t kMaxReply = 64u * 1024 * 1024;

struct CurlFree {
  void operator()(CURL* h) const { ::lumenar::net::curlLibrary().easy_cleanup(h); }
  void operator()(curl_slist* l) const { ::lumenar::net::curlLibrary().slist_free_all(l); }
};

struct Exchange {
  const HttpsSettings* settings = nullptr;
  TlsSetup tls;
  std::string body;
  bool tooLarge = false;
  // The deadline by a clock other than the system's, when one is set; curl
  // measures the time-out by the system's.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  bool timedOut = false;
};

// Called by curl while it connects, sends and waits (at least once a second
// when nothing moves): ends the exchange once the set clock passes the deadline.
int watchDeadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(user);
  if (exchange->deadline && waitClockNow() >= *exchange->deadline) exchange->timedOut = true;
  return exchange->timedOut ? 1 : 0;
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t n = size * count;
  if (exchange->body.size() + n > kMaxReply) {
    exchange->tooLarge = true;
    return 0;
  }
  exchange->body.append(data, n);
  return n;
}

std::string hostOf(const std::string& url) {
  CURLU* parsed = ::lumenar::net::curlLibrary().url();
  char* host = nullptr;
  std::string out;
  if (::lumenar::net::curlLibrary().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      ::lumenar::net::curlLibrary().url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    out = host;
  }
  ::lumenar::net::curlLibrary().free(host);
  ::lumenar::net::curlLibrary().url_cleanup(parsed);
  return out.empty() ? redactedUrl(url) : out;
}

std::string withoutSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

[[noreturn]] void fail(const std::string& url, CURLcode code, const char* detail, const Exchange& exchange,
                       long proxyStatus, bool requestSent) {
  const std::string host = hostOf(url);
  std::string text;
  if (proxyStatus == 407) {
    throw NetError("O servidor proxy recusou o usuário ou a senha: " + statusText(proxyStatus), proxyStatus);
  }
  if (proxyStatus >= 300) throw NetError("O servidor proxy recusou a conexão: " + statusText(proxyStatus), proxyStatus);
  switch (exchange.timedOut ? CURLE_OPERATION_TIMEDOUT : code) {
    case CURLE_OPERATION_TIMEDOUT:
      text = "Tempo de espera esgotado na comunicação com " + host;
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      text = "Servidor não encontrado: " + host;
      break;
    case CURLE_COULDNT_RESOLVE_PROXY:
      text = "Servidor proxy não encontrado";
      break;
    case CURLE_COULDNT_CONNECT:
      text = "Não foi possível conectar a " + host;
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      text = "O certificado do servidor " + host +
             " não foi reconhecido; instale a cadeia de certificados da autoridade e informe-a na configuração " +
             kCaBundleSetting;
      break;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      text = exchange.tls.failure.empty() ? "Certificado inválido para a conexão com " + host : exchange.tls.failure;
      break;
    case CURLE_GOT_NOTHING:
      text = "O servidor " + host + " fechou a conexão sem responder";
      break;
    case CURLE_RECV_ERROR:
      text = "A conexão com " + host + " caiu antes da resposta";
      break;
    case CURLE_WRITE_ERROR:
      text = exchange.tooLarge ? "Resposta grande demais de " + host : "Falha ao receber a resposta de " + host;
      break;
    default:
      text = "Falha na comunicação com " + host + ": " + (*detail != '\0' ? detail : ::lumenar::net::curlLibrary().easy_strerror(code));
  }
  throw NetError(withoutSecret(text, exchange.settings->proxyPassword), 0, requestSent);
}

HttpsReply perform(const std::string& url, const std::string* postBody, const std::vector<std::string>& headers,
                   const HttpsSettings& settings) {
  // Every fiscal, bank and bureau exchange carries documents, certificates or
  // passwords: an address that is not https is refused before anything is sent.
  if (!startsWithNoCase(url, "https://")) {
    throw NetError("A conexão segura exige um endereço https: " + redactedUrl(url));
  }
  initialiseCurl();
  const std::unique_ptr<CURL, CurlFree> curl(::lumenar::net::curlLibrary().easy_init());
  if (!curl) throw NetError("Não foi possível iniciar a comunicação");
  CURL* h = curl.get();

  Exchange exchange;
  exchange.settings = &settings;
  exchange.tls.caBundle = caBundleOrSetting(settings.caBundle);
  exchange.tls.configureTls = settings.configureTls;
  std::unique_ptr<curl_slist, CurlFree> headerList;
  for (const std::string& header : headers) {
    curl_slist* grown = ::lumenar::net::curlLibrary().slist_append(headerList.get(), header.c_str());
    if (grown == nullptr) throw NetError("Memória insuficiente para a requisição");
    static_cast<void>(headerList.release());
    headerList.reset(grown);
  }
  char detail[CURL_ERROR_SIZE] = {};
  const long timeoutMs = settings.timeout.count() > 0 ? static_cast<long>(settings.timeout.count()) : 60000L;

  setOption(h, CURLOPT_URL, url.c_str());
  setOption(h, CURLOPT_PROTOCOLS_STR, "https");
  setOption(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  setOption(h, CURLOPT_NOSIGNAL, 1L);
  setOption(h, CURLOPT_ERRORBUFFER, detail);
  setOption(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  if (waitClockSet()) {
    exchange.deadline = waitClockNow() + std::chrono::milliseconds(timeoutMs);
    setOption(h, CURLOPT_XFERINFOFUNCTION, &watchDeadline);
    setOption(h, CURLOPT_XFERINFODATA, &exchange);
    setOption(h, CURLOPT_NOPROGRESS, 0L);
  }
  requireVerifiedTls(h, exchange.tls);
  setOption(h, CURLOPT_WRITEFUNCTION, &receive);
  setOption(h, CURLOPT_WRITEDATA, &exchange);
  setOption(h, CURLOPT_ACCEPT_ENCODING, "");
  if (headerList) setOption(h, CURLOPT_HTTPHEADER, headerList.get());
  if (!settings.proxy.empty()) {
    setOption(h, CURLOPT_PROXY, settings.proxy.c_str());
    if (!settings.proxyUser.empty()) {
      setOption(h, CURLOPT_PROXYUSERNAME, settings.proxyUser.c_str());
      setOption(h, CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
      setOption(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    }
  } else {
    setOption(h, CURLOPT_PROXY, "");  // no proxy from the environment either: the shop's setting decides
  }
  if (postBody != nullptr) {
    setOption(h, CURLOPT_POST, 1L);
    setOption(h, CURLOPT_POSTFIELDS, postBody->data());
    setOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
  }

  const auto started = std::chrono::steady_clock::now();
  if (settings.progress) {
    settings.progress((postBody != nullptr ? "POST " : "GET ") + redactedUrl(url) +
                      (postBody != nullptr ? " (" + std::to_string(postBody->size()) + " bytes)" : std::string()) +
                      (settings.proxy.empty() ? std::string() : " via proxy " + redactedUrl(settings.proxy)));
  }
  const CURLcode code = ::lumenar::net::curlLibrary().easy_perform(h);
  if (code != CURLE_OK) {
    if (settings.progress) settings.progress("Falha: " + withoutSecret(detail, settings.proxyPassword));
    long proxyStatus = 0;
    ::lumenar::net::curlLibrary().easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    // Whether the server read the whole request: curl's count of bytes sent.
    curl_off_t uploaded = 0;
    ::lumenar::net::curlLibrary().easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    const bool sent = postBody != nullptr && uploaded >= static_cast<curl_off_t>(postBody->size());
    fail(url, code, detail, exchange, proxyStatus, sent);
  }
  HttpsReply reply;
  ::lumenar::net::curlLibrary().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  char* contentType = nullptr;
  ::lumenar::net::curlLibrary().easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType != nullptr) reply.contentType = contentType;
  reply.body = std::move(exchange.body);
  if (settings.progress) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    settings.progress("Resposta " + statusText(reply.status) + " de " + hostOf(url) + " em " + std::to_string(elapsed) +
                      " ms (" + std::to_string(reply.body.size()) + " bytes)");
  }
  return reply;
}

}  // namespace

HttpsReply httpsPost(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                     const HttpsSettings& settings) {
  return perform(url, &body, headers, settings);
}

std::string httpsGet(const std::string& url, const HttpsSettings& settings) {
  HttpsReply reply = perform(url, nullptr, {}, settings);
  if (reply.status < 200 || reply.status > 299) throw NetError(statusText(reply.status), reply.status);
  return std::move(reply.body);
}

}  // namespace lumenar::net
