/*
 * Turns a password into one self-describing text and checks typed passwords against such texts.
 * hashPassword draws a salt, runs derive and joins the fields with '$'; parse takes them apart
 * again, and verifyPassword and isPasswordHash accept exactly what it accepts. Creating and
 * checking share derive, so equal password, salt and count give equal bytes. verifyUser combines
 * that check with the rule on the staff kind.
 */
#include "core/security/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lumenar::security {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

using Bytes = std::vector<unsigned char>;

std::string toBase64(const Bytes& bytes) {
  // Four characters for each started group of three bytes: the 16 salt bytes give 24, the 32 hash
  // bytes give 44. EVP_EncodeBlock also writes a NUL, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Strict: whole groups of four, padding only at the end.
std::optional<Bytes> fromBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes out(text.size() / 4 * 3);
  int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut here: 44 characters
  // ending in one '=' decode to 33 bytes and leave 32.
  std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

Bytes derive(std::string_view plain, const Bytes& salt, int iterations) {
  Bytes out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(plain.data(), static_cast<int>(plain.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("falha ao calcular o resumo da senha");
  return out;
}

struct Parsed {
  int iterations = 0;
  Bytes salt;
  Bytes hash;
};

std::optional<Parsed> parse(std::string_view stored) {
  // Cuts the next field off the front of stored. Without a further '$' it takes the rest and
  // leaves stored empty, so a missing field reads as empty and is refused below.
  auto take = [&stored]() {
    std::size_t sep = stored.find('$');
    std::string_view part = stored.substr(0, sep);
    stored = sep == std::string_view::npos ? std::string_view{} : stored.substr(sep + 1);
    return part;
  };
  if (take() != kScheme) return std::nullopt;
  std::string_view count = take();
  std::string_view salt = take();
  std::string_view hash = stored;
  Parsed p;
  auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), p.iterations);
  // from_chars stops at the first character that is no digit, so "600000x" is caught only by
  // comparing end.
  if (ec != std::errc{} || end != count.data() + count.size() || p.iterations < 1 || p.iterations > kMaxIterations)
    return std::nullopt;
  auto s = fromBase64(salt);
  auto h = fromBase64(hash);
  // The salt may have any length above zero, but the hash must fill kHashBytes, because
  // verifyPassword compares that many bytes without looking at its size.
  if (!s || !h || s->empty() || h->size() != kHashBytes) return std::nullopt;
  p.salt = std::move(*s);
  p.hash = std::move(*h);
  return p;
}

}  // namespace

std::string hashPassword(std::string_view plain, int iterations) {
  if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("contagem de iterações inválida");
  Bytes salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw std::runtime_error("sem fonte de números aleatórios para a senha");
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + toBase64(salt) + "$" +
         toBase64(derive(plain, salt, iterations));
}

bool verifyPassword(std::string_view plain, std::string_view stored) {
  std::optional<Parsed> p = parse(stored);
  if (!p) return false;
  Bytes computed = derive(plain, p->salt, p->iterations);
  return CRYPTO_memcmp(computed.data(), p->hash.data(), kHashBytes) == 0;
}

bool isPasswordHash(std::string_view stored) { return parse(stored).has_value(); }

bool isLoginUser(std::string_view userKind) {
  while (!userKind.empty() && static_cast<unsigned char>(userKind.back()) <= ' ') userKind.remove_suffix(1);
  while (!userKind.empty() && static_cast<unsigned char>(userKind.front()) <= ' ') userKind.remove_prefix(1);
  return userKind.empty() || userKind == "S" || userKind == "1" || userKind == "3";
}

bool verifyUser(std::string_view plain, std::string_view stored, std::string_view userKind) {
  // The hash is checked whatever the kind, so a refusal takes as long either way.
  const bool matches = verifyPassword(plain, stored);
  return matches && isLoginUser(userKind);
}

}  // namespace lumenar::security
