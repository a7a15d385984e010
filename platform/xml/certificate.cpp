#include "platform/xml/certificate.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>

#include <ctime>

#include "platform/base/file_read.h"
#include "platform/xml/certificate_keys.h"
#include "platform/xml/libxml_setup.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml {
namespace {

// A PKCS#12 file holds a key and a short chain: a few kilobytes.
constexpr std::uintmax_t kLargestCertificateFile = 1u << 20;

Timestamp toTimestamp(const ASN1_TIME* time) {
  std::tm tm{};
  if (time == nullptr || ASN1_TIME_to_tm(time, &tm) != 1) return {};
  return Timestamp{makeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)),
                   Time{tm.tm_hour, tm.tm_min, tm.tm_sec, 0}};
}

std::string subjectName(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (at >= 0) {
    unsigned char* utf8 = nullptr;
    const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    if (size >= 0) {
      std::string name(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(size));
      OPENSSL_free(utf8);
      return name;
    }
  }
  char* line = X509_NAME_oneline(subject, nullptr, 0);
  std::string name = line != nullptr ? line : "";
  OPENSSL_free(line);
  return name;
}

std::string brazilianDate(const Timestamp& t) { return toBr(t.date); }

std::string base64(const unsigned char* data, std::size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

A1Certificate::A1Certificate(std::unique_ptr<Keys> keys) : keys_(std::move(keys)) {
  name_ = subjectName(keys_->certificate);
  validFrom_ = toTimestamp(X509_get0_notBefore(keys_->certificate));
  validUntil_ = toTimestamp(X509_get0_notAfter(keys_->certificate));
}

A1Certificate::~A1Certificate() = default;

std::shared_ptr<const A1Certificate> A1Certificate::open(const std::filesystem::path& file, std::string_view password) {
  detail::ensureCrypto();
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
    throw XmlError("O arquivo do certificado " + file.string() + " não foi encontrado.");
  std::string bytes;
  try {
    bytes = readBoundedFile(file, kLargestCertificateFile);
  } catch (const FileReadError& e) {
    throw XmlError(e.what());
  }

  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
  BIO_free(bio);
  if (p12 == nullptr) {
    ERR_clear_error();
    throw XmlError("O arquivo " + file.filename().string() + " não é um certificado A1 (PKCS#12) válido");
  }
  auto keys = std::make_unique<Keys>();
  const std::string pass(password);
  const int parsed = PKCS12_parse(p12, pass.c_str(), &keys->key, &keys->certificate, &keys->chain);
  PKCS12_free(p12);
  ERR_clear_error();
  if (parsed != 1) throw XmlError("Senha do certificado incorreta ou arquivo danificado: " + file.filename().string());
  if (keys->key == nullptr || keys->certificate == nullptr) {
    throw XmlError("O arquivo " + file.filename().string() + " não contém o certificado com a chave privada");
  }
  return std::shared_ptr<const A1Certificate>(new A1Certificate(std::move(keys)));
}

std::string A1Certificate::cnpj() const {
  const std::size_t colon = name_.rfind(':');
  if (colon == std::string::npos) return {};
  const std::string digits = name_.substr(colon + 1);
  const bool cnpj = digits.size() == 14 && digits.find_first_not_of("0123456789") == std::string::npos;
  return cnpj ? digits : std::string();
}

void A1Certificate::requireValidNow() const {
  if (X509_cmp_current_time(X509_get0_notAfter(keys_->certificate)) < 0) {
    throw XmlError("O certificado " + name_ + " venceu em " + brazilianDate(validUntil_));
  }
  if (X509_cmp_current_time(X509_get0_notBefore(keys_->certificate)) > 0) {
    throw XmlError("O certificado " + name_ + " só é válido a partir de " + brazilianDate(validFrom_));
  }
}

std::string A1Certificate::certificateBase64() const {
  unsigned char* der = nullptr;
  const int size = i2d_X509(keys_->certificate, &der);
  if (size <= 0) throw XmlError("Não foi possível ler o certificado " + name_);
  std::string text = base64(der, static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return text;
}

std::string A1Certificate::signSha256(std::string_view data) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::size_t size = 0;
  std::string signature;
  bool ok = ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, keys_->key) == 1 &&
            EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  if (ok) {
    signature.resize(size);
    ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                        reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    signature.resize(size);
  }
  EVP_MD_CTX_free(ctx);
  ERR_clear_error();
  if (!ok) throw XmlError("Não foi possível assinar com o certificado " + name_);
  return signature;
}

void A1Certificate::installOnTlsContext(void* sslCtx) const {
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  bool ok = SSL_CTX_use_certificate(ctx, keys_->certificate) == 1 && SSL_CTX_use_PrivateKey(ctx, keys_->key) == 1;
  for (int i = 0; ok && keys_->chain != nullptr && i < sk_X509_num(keys_->chain); ++i) {
    X509* link = sk_X509_value(keys_->chain, i);
    X509_up_ref(link);
    if (SSL_CTX_add_extra_chain_cert(ctx, link) != 1) {
      X509_free(link);
      ok = false;
    }
  }
  ERR_clear_error();
  if (!ok) throw XmlError("O certificado " + name_ + " não pôde ser usado na conexão segura");
}

}  // namespace lumenar::xml
