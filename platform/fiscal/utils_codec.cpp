/*
 * Implements the Base64, gzip and SHA-1 members of TqelVelqUtils. The Base64 members are thin
 * wrappers over one encoder and one decoder, whose lenient flag separates the emulator's variant
 * from the strict one. The hash goes through the same encoder, while the gzip output stays binary.
 */
#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::fiscal {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(std::string_view data) {
  std::string out;
  // Four characters for each started group of three bytes: 36 bytes take 48, 37 take 52.
  out.reserve(4 * ((data.size() + 2) / 3));
  std::size_t i = 0;
  // Goes through unsigned char first, as a negative char would otherwise spread its sign bits over
  // the whole group.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(data[at])); };
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left. "M" (77) gives sextets 19 and 16, so "TQ=="; with two bytes left
  // only one "=" is written.
  if (i < data.size()) {
    const unsigned v = (byte(i) << 16) | (i + 1 < data.size() ? byte(i + 1) << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Value 0 to 63 of a character, or -1 for one outside the alphabet, which includes "=".
int sextet(char c, bool urlSafe) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || (urlSafe && c == '-')) return 62;
  if (c == '/' || (urlSafe && c == '_')) return 63;
  return -1;
}

std::string decode(std::string_view text, bool lenient) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') clean += c;
  }
  const auto bad = [] { return FiscalError("Texto Base64 inválido"); };
  // Strict text comes padded to whole groups of four; the emulator may leave the padding out.
  if (!lenient && clean.size() % 4 != 0) throw bad();
  // Takes off two "=" at most; a further one, or one in the middle, fails in sextet().
  for (int pad = 0; pad < 2 && !clean.empty() && clean.back() == '='; ++pad) clean.pop_back();
  // A lone last character carries six bits, too few for a byte.
  if (clean.size() % 4 == 1) throw bad();
  std::string out;
  out.reserve(clean.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : clean) {
    const int v = sextet(c, lenient);
    if (v < 0) throw bad();
    // Older bits shift out at the top harmlessly, since buffer is unsigned and only its low bits
    // are read. For "TQ", 19 * 64 + 16 = 1232; with 4 bits left over, 1232 >> 4 = 77, "M".
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string TqelVelqUtils::EncodeBase64(std::string_view text) { return encode(text); }
std::string TqelVelqUtils::EncodeBase64Data(std::string_view data) { return encode(data); }
std::string TqelVelqUtils::DecodeBase64(std::string_view text) { return decode(text, false); }
std::string TqelVelqUtils::DecodeBase64ForEmulator(std::string_view text) { return decode(text, true); }

std::string TqelVelqUtils::CompressText(std::string_view text) {
  z_stream stream{};
  // 15 + 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw FiscalError("Não foi possível compactar o texto");
  }
  // Sized for the worst case, because deflate() is called just once and has to finish in that
  // call.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // total_out is read before deflateEnd() releases the stream, which happens ahead of the check so
  // that a failure releases it too.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw FiscalError("Não foi possível compactar o texto");
  return out;
}

std::string TqelVelqUtils::CsrtHash(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) {
    throw FiscalError("Não foi possível calcular o hash do CSRT");
  }
  // Encodes the raw digest bytes, not their hexadecimal text: 20 bytes become 28 characters.
  return encode(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
}

}  // namespace lumenar::fiscal
