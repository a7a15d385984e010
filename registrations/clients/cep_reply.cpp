/*
 * Cuts the reply at "&" and each piece at its first "=", and only then decodes both sides, so an
 * escaped "%26" or "%3D" stays inside its value. Keys are trimmed and upper-cased, which lets
 * callers ask for "UF" whatever case the service used.
 */
#include "registrations/clients/cep_reply.h"

#include "core/login/login_text.h"
#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"

namespace lumenar::registrations {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it falls to the last branch and is kept as it stands.
    // "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> readCepReply(std::string_view body) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  while (at <= body.size()) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string_view pair = body.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    // A piece without "=" is dropped, and a repeated key keeps its last value.
    if (eq != std::string_view::npos) {
      std::string value = percentDecoded(pair.substr(eq + 1));
      if (!isValidUtf8(value)) value = win1252ToUtf8(value);
      // Each value is one line of an address: a "%0D%0A" the service sent is a blank.
      values[toUpperAscii(core::login::trimmed(percentDecoded(pair.substr(0, eq))))] = oneLine(value);
    }
    at = end + 1;
  }
  return values;
}

}  // namespace lumenar::registrations
