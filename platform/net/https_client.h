#pragma once
// HTTPS requests to the tax authorities' services and to the file stores the
// fiscal settings come from: one request, one connection, a bounded wait.
//
// The server's certificate is always verified (chain and host name) against the
// system's authorities plus, when the workstation setting fiscal_ca_bundle names
// one, an extra bundle (the ICP-Brasil chain most state services use). The
// client certificate reaches TLS through a callback, in memory. Only https
// addresses are taken: any other is refused before anything is sent.
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumenar::net {

inline constexpr const char* kCaBundleSetting = "fiscal_ca_bundle";

// Why a file cannot serve as the extra authorities (PEM certificates): it is
// missing, unreadable or holds no certificate. Empty when it can.
std::string caBundleProblem(const std::string& file);

struct HttpsSettings {
  // Longest wait for the whole exchange; zero or less means 60 s.
  std::chrono::milliseconds timeout{60000};
  // "host:port" or "http://host:port"; empty: direct connection.
  std::string proxy;
  std::string proxyUser;
  std::string proxyPassword;  // never written to a progress line or an error
  // Extra authorities file (PEM); empty: the setting fiscal_ca_bundle, if any.
  std::string caBundle;
  // Called with the OpenSSL SSL_CTX* before the handshake, to install a client
  // certificate; may throw, which fails the request.
  std::function<void(void* sslCtx)> configureTls;
  // Receives one line per step (request sent, reply received), secrets left out.
  std::function<void(const std::string&)> progress;
};

struct HttpsReply {
  long status = 0;
  std::string contentType;
  std::string body;
};

// Posts body with the given headers ("Name: value"). Any complete HTTP answer
// is returned, whatever its status; failures to connect, to agree on TLS or to
// finish within the time-out throw NetError.
HttpsReply httpsPost(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                     const HttpsSettings& settings);
// GET; a status outside 2xx throws NetError with its reason ("Not Found (404)").
std::string httpsGet(const std::string& url, const HttpsSettings& settings);

// "Not Found (404)": the standard reason phrase of the status and its code.
std::string statusText(long status);

// The URL without user name and password, for messages and logs.
std::string redactedUrl(const std::string& url);

}  // namespace lumenar::net
