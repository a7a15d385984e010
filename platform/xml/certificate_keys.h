#pragma once
// Private to the XML layer: the OpenSSL objects behind an A1Certificate.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/xml/certificate.h"

namespace lumenar::xml {

struct A1Certificate::Keys {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509) * chain = nullptr;  // may be null
  ~Keys() {
    EVP_PKEY_free(key);
    X509_free(certificate);
    sk_X509_pop_free(chain, X509_free);
  }
};

}  // namespace lumenar::xml
