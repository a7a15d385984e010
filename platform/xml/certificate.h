#pragma once
// The shop's A1 certificate: a PKCS#12 file (.pfx) and its password. The
// private key stays in memory: it signs XML and texts here and authenticates
// the TLS client in the network layer, and is never written anywhere.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::xml {

class A1Certificate {
 public:
  // Opens the file. Throws XmlError (without the password) when the file is
  // missing, the password is wrong, or the file holds no certificate and key.
  // Files protected with the old RC2/3DES ciphers open too.
  static std::shared_ptr<const A1Certificate> open(const std::filesystem::path& file, std::string_view password);

  ~A1Certificate();
  A1Certificate(const A1Certificate&) = delete;
  A1Certificate& operator=(const A1Certificate&) = delete;

  // The subject's common name ("EMPRESA LTDA:12345678000195"), else the whole subject.
  const std::string& name() const { return name_; }
  // The holder's CNPJ as an ICP-Brasil e-CNPJ names it after the last ":"
  // of its common name (14 digits); empty when the name holds none.
  std::string cnpj() const;
  // Validity in UTC.
  const Timestamp& validFrom() const { return validFrom_; }
  const Timestamp& validUntil() const { return validUntil_; }
  // Throws XmlError when the certificate cannot sign now (expired, not yet valid).
  void requireValidNow() const;

  // The certificate in DER, Base64 on one line.
  std::string certificateBase64() const;
  // RSA (PKCS#1 v1.5) signature of data with SHA-256, raw bytes.
  std::string signSha256(std::string_view data) const;
  // Installs certificate, chain and key on an OpenSSL SSL_CTX (passed untyped so
  // callers need no OpenSSL headers).
  void installOnTlsContext(void* sslCtx) const;

  struct Keys;
  const Keys& keys() const { return *keys_; }

 private:
  explicit A1Certificate(std::unique_ptr<Keys> keys);
  std::unique_ptr<Keys> keys_;
  std::string name_;
  Timestamp validFrom_;
  Timestamp validUntil_;
};

}  // namespace lumenar::xml
