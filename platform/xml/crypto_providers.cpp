#include "platform/xml/crypto_providers.h"

#include <openssl/provider.h>

namespace lumenar::xml {
namespace {

class Providers {
 public:
  Providers() : default_(OSSL_PROVIDER_load(nullptr, "default")), legacy_(OSSL_PROVIDER_load(nullptr, "legacy")) {}
  ~Providers() {
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
  }
  Providers(const Providers&) = delete;
  Providers& operator=(const Providers&) = delete;

 private:
  OSSL_PROVIDER* default_;
  OSSL_PROVIDER* legacy_;
};

}  // namespace

void loadCryptoProviders() {
  // Made after OpenSSL set up its clean-up at exit, so destroyed before it runs.
  static const Providers providers;
}

}  // namespace lumenar::xml
