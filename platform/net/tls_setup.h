#pragma once
// The certificate checks every TLS connection of this layer shares: TLS 1.2 or
// later, the server's chain and host name verified against the system's
// authorities plus the extra bundle the workstation names (fiscal_ca_bundle).
#include "platform/net/curl_library.h"

#include <functional>
#include <string>

namespace lumenar::net {

struct TlsSetup {
  std::string caBundle;                           // extra authorities (PEM); empty: none
  std::function<void(void* sslCtx)> configureTls;  // e.g. a client certificate; may throw
  std::string failure;                            // why the bundle or the callback failed
};

// The caller's bundle, else the workstation setting.
std::string caBundleOrSetting(const std::string& caBundle);

// Starts curl once per process.
void initialiseCurl();

[[noreturn]] void throwOptionRefused();

// Sets curl's option or throws NetError.
void setOption(CURL* h, CURLoption option, auto value) {
  if (::lumenar::net::curlLibrary().easy_setopt(h, option, value) != CURLE_OK) throwOptionRefused();
}

// Verification on, TLS 1.2 or later, and the setup's bundle and callback run
// before each handshake; the setup must outlive the transfer.
void requireVerifiedTls(CURL* h, TlsSetup& setup);

}  // namespace lumenar::net
