#include "platform/net/tls_setup.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/file_read.h"
#include "platform/base/settings.h"
#include "platform/net/https_client.h"
#include "platform/net/net_error.h"

namespace lumenar::net {
namespace {

// A bundle of every public authority is under a megabyte.
constexpr std::uintmax_t kMaxCaBundleBytes = 16u << 20;

// The certificates of a PEM file added to store: how many, or nothing with
// the reason when the file is no regular file within its size (a pipe, a
// device, read as every file is) or holds no certificate.
std::optional<int> loadAuthorities(X509_STORE* store, const std::string& file, std::string& refusal) {
  std::string bytes;
  try {
    bytes = readBoundedFile(file, kMaxCaBundleBytes);
  } catch (const FileReadError& e) {
    refusal = e.what();
    return std::nullopt;
  }
  BIO* in = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  STACK_OF(X509_INFO)* infos = in ? PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(in);
  int added = 0;
  bool failed = infos == nullptr;
  for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509 == nullptr) continue;
    if (X509_STORE_add_cert(store, info->x509) == 1)
      ++added;
    else
      failed = true;
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  ERR_clear_error();
  if (failed || added == 0) return std::nullopt;
  return added;
}

// Runs inside curl before the handshake: the extra authorities join the
// system's, and the caller's callback (a client certificate) runs.
CURLcode prepareTls(CURL*, void* sslCtx, void* user) {
  auto* setup = static_cast<TlsSetup*>(user);
  if (!setup->caBundle.empty()) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    std::string refusal;
    if (!loadAuthorities(store, setup->caBundle, refusal)) {
      setup->failure = "Não foi possível ler as autoridades certificadoras de " + setup->caBundle + " (configuração " +
                       kCaBundleSetting + ")" + (refusal.empty() ? std::string() : ": " + refusal);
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
  std::string refusal;
  const std::optional<int> certificates = loadAuthorities(store, file, refusal);
  X509_STORE_free(store);
  if (!refusal.empty()) return refusal;
  if (!certificates) return "O arquivo " + file + " não é uma cadeia de certificados (PEM) que se possa ler.";
  return {};
}

void throwOptionRefused() { throw NetError("A biblioteca de comunicação recusou uma configuração da conexão"); }

std::string caBundleOrSetting(const std::string& caBundle) {
  return !caBundle.empty() ? caBundle : Settings::instance().get(kCaBundleSetting);
}

void initialiseCurl() {
  curlLibrary();  // opens the library and initialises it once
}

void requireVerifiedTls(CURL* h, TlsSetup& setup) {
  setOption(h, CURLOPT_SSL_VERIFYPEER, 1L);
  setOption(h, CURLOPT_SSL_VERIFYHOST, 2L);
  setOption(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  setOption(h, CURLOPT_SSL_CTX_FUNCTION, &prepareTls);
  setOption(h, CURLOPT_SSL_CTX_DATA, &setup);
}

}  // namespace lumenar::net
