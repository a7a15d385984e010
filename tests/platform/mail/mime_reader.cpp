#include "mime_reader.h"

#include <cctype>
#include <stdexcept>

namespace lumenar::mail::testing {
namespace {

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error("bad hex digit in quoted-printable");
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string unfold(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value.compare(i, 2, "\r\n") == 0) {
      ++i;
      continue;
    }
    out += value[i];
  }
  return out;
}

// Decodes "=?charset?X?text?=" starting at pos; returns the end position or npos.
std::size_t decodeWord(const std::string& s, std::size_t pos, std::string& out) {
  const auto q1 = s.find('?', pos + 2);
  if (q1 == std::string::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') return std::string::npos;
  const auto end = s.find("?=", q1 + 3);
  if (end == std::string::npos) return std::string::npos;
  const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(s[q1 + 1])));
  const std::string text = s.substr(q1 + 3, end - q1 - 3);
  if (mode == 'B') {
    out += base64Decode(text);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '_') {
        out += ' ';
      } else if (text[i] == '=' && i + 2 < text.size()) {
        out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
      } else {
        out += text[i];
      }
    }
  }
  return end + 2;
}

}  // namespace

std::string base64Decode(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    const int v = base64Value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string quotedPrintableDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
    } else if (text.compare(i + 1, 2, "\r\n") == 0) {
      i += 2;
    } else {
      out += static_cast<char>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
      i += 2;
    }
  }
  return out;
}

std::string decodeHeader(std::string_view value) {
  const std::string s = unfold(value);
  std::string out;
  std::string pendingSpace;
  bool afterWord = false;
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "=?") == 0) {
      std::string decoded;
      const std::size_t end = decodeWord(s, i, decoded);
      if (end != std::string::npos) {
        if (!afterWord) out += pendingSpace;
        out += decoded;
        pendingSpace.clear();
        afterWord = true;
        i = end;
        continue;
      }
    }
    if (s[i] == ' ' || s[i] == '\t') {
      pendingSpace += s[i++];
      continue;
    }
    out += pendingSpace;
    pendingSpace.clear();
    afterWord = false;
    out += s[i++];
  }
  return out + pendingSpace;
}

std::string Entity::header(const std::string& name) const {
  const auto it = headers.find(name);
  if (it == headers.end()) return {};
  std::string value = decodeHeader(it->second);
  const auto first = value.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : value.substr(first);
}

std::string Entity::param(const std::string& headerName, const std::string& paramName) const {
  const auto it = headers.find(headerName);
  if (it == headers.end()) return {};
  const std::string value = unfold(it->second);
  const auto at = value.find(paramName + "=");
  if (at == std::string::npos) return {};
  std::size_t i = at + paramName.size() + 1;
  std::string raw;
  if (value[i] == '"') {
    for (++i; i < value.size() && value[i] != '"'; ++i) {
      if (value[i] == '\\') ++i;
      raw += value[i];
    }
  } else {
    raw = value.substr(i, value.find(';', i) - i);
  }
  return decodeHeader(raw);
}

std::string Entity::content() const {
  const std::string encoding = lower(header("content-transfer-encoding"));
  if (encoding == "base64") return base64Decode(body);
  if (encoding == "quoted-printable") return quotedPrintableDecode(body);
  return body;
}

Entity parseEntity(std::string_view text) {
  Entity e;
  const auto split = text.find("\r\n\r\n");
  const std::string_view head = text.substr(0, split);
  e.body = split == std::string_view::npos ? std::string() : std::string(text.substr(split + 4));
  std::string name;
  std::size_t pos = 0;
  while (pos < head.size()) {
    auto end = head.find("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(pos, end - pos);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      e.headers[name] += "\r\n" + std::string(line);
    } else {
      const auto colon = line.find(':');
      name = lower(std::string(line.substr(0, colon)));
      e.headers[name] = std::string(line.substr(colon + 1));
    }
    pos = end + 2;
  }
  return e;
}

std::vector<Entity> parts(const Entity& multipart) {
  const std::string delimiter = "--" + multipart.param("content-type", "boundary");
  std::vector<Entity> list;
  std::size_t at = multipart.body.find(delimiter);
  while (at != std::string::npos) {
    const std::size_t start = at + delimiter.size();
    if (multipart.body.compare(start, 2, "--") == 0) break;
    const std::size_t next = multipart.body.find("\r\n" + delimiter, start);
    if (next == std::string::npos) throw std::runtime_error("unterminated multipart");
    list.push_back(parseEntity(std::string_view(multipart.body).substr(start + 2, next - start - 2)));
    at = next + 2;
  }
  return list;
}

}  // namespace lumenar::mail::testing
