#include "platform/net/tls_setup.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <exception>
#include <mutex>

#include "platform/base/settings.h"
#include "platform/net/https_client.h"
#include "platform/net/net_error.h"

namespace lumenar::net {
namespace {

// Runs inside curl before the handshake: the extra authorities join the
// system's, and the caller's callback (a client certificate) runs.
CURLcode prepareTls(CURL*, void* sslCtx, void* user) {
  auto* setup = static_cast<TlsSetup*>(user);
  if (!setup->caBundle.empty()) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    if (X509_STORE_load_file(store, setup->caBundle.c_str()) != 1) {
      ERR_clear_error();
      setup->failure = "Não foi possível ler as autoridades certificadoras de " + setup->caBundle + " (configuração " +
                       kCaBundleSetting + ")";
      return CURLE_SSL_CACERT_BADFILE;
    }
  }
  if (setup->configureTls) {
    try {
      setup->configureTls(sslCtx);
    } catch (const std::exception& e) {
      setup->failure = e.what();
      return CURLE_SSL_CERTPROBLEM;
    }
  }
  return CURLE_OK;
}

}  // namespace

std::string caBundleProblem(const std::string& file) {
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return "Sem memória para ler " + file;
  const bool read = X509_STORE_load_file(store, file.c_str()) == 1;
  ERR_clear_error();
  int certificates = 0;
  if (read) {
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i)
      if (X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i)) == X509_LU_X509) ++certificates;
  }
  X509_STORE_free(store);
  if (!read || certificates == 0)
    return "O arquivo " + file + " não é uma cadeia de certificados (PEM) que se possa ler.";
  return {};
}

void throwOptionRefused() { throw NetError("A biblioteca de comunicação recusou uma configuração da conexão"); }

std::string caBundleOrSetting(const std::string& caBundle) {
  return !caBundle.empty() ? caBundle : Settings::instance().get(kCaBundleSetting);
}

void initialiseCurl() {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void requireVerifiedTls(CURL* h, TlsSetup& setup) {
  setOption(h, CURLOPT_SSL_VERIFYPEER, 1L);
  setOption(h, CURLOPT_SSL_VERIFYHOST, 2L);
  setOption(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  setOption(h, CURLOPT_SSL_CTX_FUNCTION, &prepareTls);
  setOption(h, CURLOPT_SSL_CTX_DATA, &setup);
}

}  // namespace lumenar::net
