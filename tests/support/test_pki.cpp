/*
 * Makes a small certificate authority with OpenSSL and writes its certificates, keys and PKCS#12
 * files into a folder of the process. The first testPki() call issues the whole set and leaves the
 * key and the CA in two globals; a1PfxFor() goes through testPki() first, so it can sign more
 * certificates with them later. A failed check throws, so a test never gets a half-made set.
 */
#include "tests/support/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/xml/crypto_providers.h"
#include "tests/support/scratch_root.h"

namespace lumenar::fiscal::testing {
namespace {

// Seconds in a day. The longest validity, 3650 days, comes to 315,360,000 seconds, which fits even
// a 32-bit long.
constexpr long kDay = 24L * 3600;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

EVP_PKEY* newKey() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  check(key != nullptr, "key");
  return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. X509_add_ext stores a copy, so the extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension");
  X509_EXTENSION_free(ext);
}

// issuer/issuerKey null: self-signed.
X509* issue(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long fromDays, long toDays,
            bool ca, const char* altNames) {
  static long serial = 1;
  X509* cert = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  // Days count from now: -1 to 365 is valid since yesterday, -400 to -30 ran out a month ago.
  X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * kDay);
  X509_gmtime_adj(X509_getm_notAfter(cert), toDays * kDay);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // The subject must be complete by here, since a self-signed certificate copies it as its issuer.
  X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509_set_pubkey(cert, key);
  X509* signer = issuer != nullptr ? issuer : cert;
  addExtension(cert, signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
  addExtension(cert, signer, NID_key_usage,
               ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment,nonRepudiation");
  if (!ca) addExtension(cert, signer, NID_ext_key_usage, "clientAuth,serverAuth");
  if (altNames != nullptr) addExtension(cert, signer, NID_subject_alt_name, altNames);
  // Signing comes last because the signature covers every field and extension set above. X509_sign
  // returns the signature's length, hence the test for more than zero.
  check(X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return cert;
}

void writePem(const std::filesystem::path& file, X509* cert) {
  FILE* f = std::fopen(file.c_str(), "w");
  check(f != nullptr && PEM_write_X509(f, cert) == 1, "write cert");
  std::fclose(f);
}

// Written without a cipher, so the key loads with no passphrase.
void writeKey(const std::filesystem::path& file, EVP_PKEY* key) {
  FILE* f = std::fopen(file.c_str(), "w");
  check(f != nullptr && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
  std::fclose(f);
}

void writePublicKey(const std::filesystem::path& file, EVP_PKEY* key) {
  FILE* f = std::fopen(file.c_str(), "w");
  check(f != nullptr && PEM_write_PUBKEY(f, key) == 1, "write public key");
  std::fclose(f);
}

void writePfx(const std::filesystem::path& file, EVP_PKEY* key, X509* cert, X509* ca, bool legacy) {
  STACK_OF(X509)* chain = sk_X509_new_null();
  sk_X509_push(chain, ca);
  // The legacy form names the old algorithms, triple DES for the key and 40-bit RC2 for the
  // certificates; 0 leaves the choice to OpenSSL's defaults.
  const int keyNid = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
  const int certNid = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
  PKCS12* p12 = PKCS12_create(kA1Password, kA1Name, key, cert, chain, keyNid, certNid, 0, 0, 0);
  // Frees only the list: the CA certificate in it still belongs to the caller.
  sk_X509_free(chain);
  check(p12 != nullptr, "pkcs12");
  FILE* f = std::fopen(file.c_str(), "wb");
  check(f != nullptr && i2d_PKCS12_fp(f, p12) == 1, "write pkcs12");
  std::fclose(f);
  PKCS12_free(p12);
}

// The test CA and the one key every certificate shares, kept for the A1s
// made on demand.
EVP_PKEY* sharedKey = nullptr;
X509* sharedCa = nullptr;

TestPki make() {
  lumenar::xml::loadCryptoProviders();
  TestPki pki;
  pki.folder = scratchFolder("pki");
  // One key serves every certificate: generating RSA keys is the slow part.
  EVP_PKEY* key = newKey();
  X509* ca = issue("Lumenar Test CA", key, nullptr, nullptr, -1, 3650, true, nullptr);
  sharedKey = key;
  sharedCa = ca;
  X509* a1 = issue(kA1Name, key, ca, key, -1, 365, false, nullptr);
  X509* expired = issue(kA1Name, key, ca, key, -400, -30, false, nullptr);
  X509* server = issue("localhost", key, ca, key, -1, 365, false, "DNS:localhost,IP:127.0.0.1");
  // Both authorities use the same key, so the rogue server certificate differs from the good one
  // by its issuer, not by its key. A client that trusts only ca.pem finds no issuer for it.
  X509* rogueCa = issue("Rogue CA", key, nullptr, nullptr, -1, 3650, true, nullptr);
  X509* rogueServer = issue("localhost", key, rogueCa, key, -1, 365, false, "DNS:localhost,IP:127.0.0.1");

  const auto& d = pki.folder;
  pki.caPem = d / "ca.pem";
  pki.a1Pfx = d / "a1.pfx";
  pki.a1LegacyPfx = d / "a1-legacy.pfx";
  pki.expiredPfx = d / "expired.pfx";
  pki.a1PublicKeyPem = d / "a1-public.pem";
  pki.serverCertPem = d / "server.pem";
  pki.serverKeyPem = d / "server-key.pem";
  pki.rogueCaPem = d / "rogue-ca.pem";
  pki.rogueServerCertPem = d / "rogue-server.pem";
  // The same file as serverKeyPem, written once below, because both servers share the key.
  pki.rogueServerKeyPem = d / "server-key.pem";
  writePem(pki.caPem, ca);
  writePfx(pki.a1Pfx, key, a1, ca, false);
  writePfx(pki.a1LegacyPfx, key, a1, ca, true);
  writePfx(pki.expiredPfx, key, expired, ca, false);
  writePublicKey(pki.a1PublicKeyPem, key);
  writePem(pki.serverCertPem, server);
  writeKey(pki.serverKeyPem, key);
  writePem(pki.rogueCaPem, rogueCa);
  writePem(pki.rogueServerCertPem, rogueServer);
  // The CA is left out of this list, and the key is not freed either: the globals still point to
  // them.
  for (X509* c : {a1, expired, server, rogueCa, rogueServer}) X509_free(c);
  return pki;
}

}  // namespace

// One folder per test process, removed when the process ends.
const std::filesystem::path& processFolder() {
  // The path is allocated and never deleted, so the exit handler can still read it whatever the
  // order of static destruction. The handler takes an error code so that a failed removal cannot
  // throw during exit.
  static const auto* folder = [] {
    auto* path = new std::filesystem::path(lumenar::test::scratchRoot() / ("fiscal-" + std::to_string(::getpid())));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(processFolder(), ec);
    });
    return path;
  }();
  return *folder;
}

// Empties the folder on each call, so asking for a name again deletes what the earlier call's user
// left there.
std::filesystem::path scratchFolder(const std::string& name) {
  const std::filesystem::path folder = processFolder() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

const TestPki& testPki() {
  static const TestPki pki = make();
  return pki;
}

std::filesystem::path a1PfxFor(const std::string& commonName) {
  const TestPki& pki = testPki();
  std::string file = "a1-";
  // Other characters become underscores, so "Loja 1" gives a1-Loja_1.pfx. The cast matters because
  // isalnum is undefined for negative values, which bytes of accented letters can be.
  for (char c : commonName) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const std::filesystem::path out = pki.folder / (file + ".pfx");
  // make() starts with an emptied folder, so a file found here was signed by the current CA.
  if (std::filesystem::exists(out)) return out;
  X509* a1 = issue(commonName.c_str(), sharedKey, sharedCa, sharedKey, -1, 365, false, nullptr);
  writePfx(out, sharedKey, a1, sharedCa, false);
  X509_free(a1);
  return out;
}

}  // namespace lumenar::fiscal::testing
