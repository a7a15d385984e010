#include "platform/mail/address.h"

#include "platform/mail/mail_error.h"

namespace lumenar::mail {
namespace {

// The longest address SMTP allows in a path.
constexpr std::size_t kLongestEmail = 254;

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string unquote(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::string(s);
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\' && i + 2 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

Address parseItem(std::string_view item) {
  const auto open = item.rfind('<');
  const auto close = item.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return {std::string(item), {}};
  }
  return {std::string(trim(item.substr(open + 1, close - open - 1))), unquote(trim(item.substr(0, open)))};
}

}  // namespace

std::vector<Address> parseAddressList(std::string_view text) {
  std::vector<Address> list;
  bool quoted = false;
  bool angled = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size()) {
      const char c = text[i];
      if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
      if (!quoted && c == '<') angled = true;
      if (!quoted && c == '>') angled = false;
      if (quoted || angled || (c != ',' && c != ';')) continue;
    }
    const std::string_view item = trim(text.substr(start, i - start));
    if (!item.empty()) list.push_back(parseItem(item));
    start = i + 1;
  }
  return list;
}

bool isValidEmail(std::string_view email) {
  if (email.size() > kLongestEmail) return false;
  const auto at = email.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == email.size()) return false;
  for (const char c : email) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    if (std::string_view("<>,;:\"()[]\\").find(c) != std::string_view::npos) return false;
  }
  return true;
}

void requireValidEmail(std::string_view email) {
  if (!isValidEmail(email)) {
    throw MailError("Endereço de e-mail inválido: \"" + std::string(email) + "\"", MailError::Kind::InvalidMessage);
  }
}

}  // namespace lumenar::mail
