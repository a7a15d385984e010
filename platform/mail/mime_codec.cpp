#include "platform/mail/mime_codec.h"

#include <algorithm>

#include "platform/base/codepage.h"

namespace lumenar::mail {
namespace {

constexpr std::size_t kSoftLimit = 76;
constexpr std::size_t kLongestPlainWord = 900;
// 39 bytes give 52 base64 characters: an encoded-word of 64 characters, short
// enough to share its line with "Subject: " or "filename=\"".
constexpr std::size_t kBytesPerEncodedWord = 39;
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";

std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
  }
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return out;
}

std::vector<std::string> splitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      words.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

std::vector<std::string> encodedWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size()) {
      const std::size_t size = utf8CharSize(text, end);
      if (end + size - start > kBytesPerEncodedWord && end > start) break;
      end += size;
    }
    words.push_back("=?UTF-8?B?" + base64(text.substr(start, end - start)) + "?=");
    start = end;
  }
  return words;
}

}  // namespace

std::string base64Lines(std::string_view bytes) {
  const std::string flat = base64(bytes);
  std::string out;
  out.reserve(flat.size() + flat.size() / kSoftLimit * 2 + 2);
  for (std::size_t i = 0; i < flat.size(); i += kSoftLimit) {
    if (i > 0) out += kCrlf;
    out.append(flat, i, kSoftLimit);
  }
  return out;
}

std::string quotedPrintable(std::string_view text) {
  std::string out;
  std::size_t lineLength = 0;
  const auto put = [&](std::string_view token) {
    // One character is left for the "=" of a soft break.
    if (lineLength + token.size() > kSoftLimit - 1) {
      out += "=\r\n";
      lineLength = 0;
    }
    out += token;
    lineLength += token.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kCrlf;
      lineLength = 0;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    const bool endOfLine = i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n';
    const bool literal = (u >= 33 && u <= 126 && c != '=') || ((c == ' ' || c == '\t') && !endOfLine);
    if (literal) {
      put(std::string_view(&c, 1));
    } else {
      const char token[] = {'=', kHex[u >> 4], kHex[u & 15]};
      put(std::string_view(token, 3));
    }
  }
  return out;
}

bool isPlainHeaderText(std::string_view text) {
  std::size_t word = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u > 0x7E) return false;
    if (text[i] == '=' && i + 1 < text.size() && text[i + 1] == '?') return false;
    word = text[i] == ' ' ? 0 : word + 1;
    if (word > kLongestPlainWord) return false;
  }
  return true;
}

std::vector<std::string> headerWords(std::string_view text) {
  const std::string line = oneLine(text);
  return isPlainHeaderText(line) ? splitAtSpaces(line) : encodedWords(line);
}

HeaderField::HeaderField(std::string_view name) : text_(name) { text_ += ':'; }

void HeaderField::add(std::string_view piece) {
  if (pieceOnLine_ && text_.size() - lineStart_ + 1 + piece.size() > kSoftLimit) {
    text_ += kCrlf;
    lineStart_ = text_.size();
  }
  text_ += ' ';
  text_ += piece;
  pieceOnLine_ = true;
}

void HeaderField::attach(std::string_view text) { text_ += text; }

std::string HeaderField::str() const { return text_ + std::string(kCrlf); }

}  // namespace lumenar::mail
