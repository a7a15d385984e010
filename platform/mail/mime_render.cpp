// Message::toMime. The layout:
//   header fields (no Bcc), MIME-Version, the body entity's Content-* fields,
//   a blank line, the body entity.
// The body entity is text/plain, or text/html, or multipart/alternative of both;
// with attachments it becomes the first part of a multipart/mixed. Text goes
// quoted-printable and attachments base64, so boundaries that start with "=_"
// can never occur inside a part (quoted-printable writes "=" as "=3D", and base64
// has no "_"); they need not be random, and the output depends only on the message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "platform/mail/mime_codec.h"

namespace lumenar::mail {
namespace {

constexpr std::string_view kMixedBoundary = "=_lumenar_mixed";
constexpr std::string_view kAlternativeBoundary = "=_lumenar_alternative";
// Message ids and content types are single pieces that cannot be folded.
constexpr std::size_t kLongestId = 250;

struct Entity {
  std::string headers;  // Content-* fields, each ending in CRLF
  std::string body;     // no CRLF after its last line
};

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

bool isAtomText(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (!alnum && std::string_view(" !#$%&'*+-/=?^_`{|}~").find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string escapedForQuotes(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Pieces of a quoted value: "first ... last" split at spaces, or encoded-words.
void addQuoted(HeaderField& field, std::string_view prefix, std::string_view value) {
  const std::string line = trimmed(value);
  const std::string escaped = escapedForQuotes(line);
  auto words = isPlainHeaderText(escaped) ? headerWords(escaped) : headerWords(line);
  if (words.empty()) words.emplace_back();
  words.front() = std::string(prefix) + "\"" + words.front();
  for (const auto& w : words) field.add(w);
  field.attach("\"");
}

void addPhrase(HeaderField& field, std::string_view name) {
  const std::string text = trimmed(name);
  if (isPlainHeaderText(text) && !isAtomText(text)) {
    addQuoted(field, "", text);
    return;
  }
  for (const auto& w : headerWords(text)) field.add(w);
}

void addAddresses(HeaderField& field, const std::vector<Address>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Address& a = list[i];
    requireValidEmail(a.email);
    if (trimmed(a.name).empty()) {
      field.add(a.email);
    } else {
      addPhrase(field, a.name);
      field.add("<" + a.email + ">");
    }
    if (i + 1 < list.size()) field.attach(",");
  }
}

std::string addressField(std::string_view name, const std::vector<Address>& list) {
  if (list.empty()) return {};
  HeaderField field(name);
  addAddresses(field, list);
  return field.str();
}

std::string dateText(std::chrono::system_clock::time_point when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

std::string messageIdText(const Message& m) {
  std::string id = m.messageId;
  if (id.empty()) {
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    const auto at = m.from.email.rfind('@');
    char text[48];
    std::snprintf(text, sizeof text, "%016llx.%lld", static_cast<unsigned long long>(random()),
                  static_cast<long long>(std::time(nullptr)));
    id = std::string(text) + "@" + (at == std::string::npos ? "lumenar.invalid" : m.from.email.substr(at + 1));
  }
  if (id.front() != '<') id = "<" + id + ">";
  for (const char c : id) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || id.size() > kLongestId) {
      throw MailError("Identificador de mensagem inválido: " + id, MailError::Kind::InvalidMessage);
    }
  }
  return id;
}

bool isMimeType(std::string_view type) {
  if (type.size() > kLongestId) return false;
  const auto slash = type.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
  for (const char c : type) {
    const auto u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (!alnum && std::string_view("/!#$&^_.+-").find(c) == std::string_view::npos) return false;
  }
  return true;
}

Entity textEntity(std::string_view subtype, std::string_view text) {
  return {"Content-Type: text/" + std::string(subtype) + "; charset=UTF-8\r\n" +
              "Content-Transfer-Encoding: quoted-printable\r\n",
          quotedPrintable(text)};
}

Entity attachmentEntity(const Attachment& attachment) {
  const std::string name = attachment.fileName.empty() ? "anexo" : attachment.fileName;
  const std::string type = isMimeType(attachment.mimeType) ? attachment.mimeType : mimeTypeFor(name);
  HeaderField contentType("Content-Type");
  contentType.add(type);
  contentType.attach(";");
  addQuoted(contentType, "name=", name);
  HeaderField disposition("Content-Disposition");
  disposition.add("attachment;");
  addQuoted(disposition, "filename=", name);
  return {contentType.str() + "Content-Transfer-Encoding: base64\r\n" + disposition.str(),
          base64Lines(attachment.content())};
}

Entity multipart(std::string_view subtype, std::string_view boundary, const std::vector<Entity>& parts) {
  Entity e{"Content-Type: multipart/" + std::string(subtype) + "; boundary=\"" + std::string(boundary) + "\"\r\n", {}};
  for (const Entity& part : parts) {
    e.body += "--" + std::string(boundary) + "\r\n" + part.headers + "\r\n" + part.body + "\r\n";
  }
  e.body += "--" + std::string(boundary) + "--";
  return e;
}

Entity bodyEntity(const Message& m) {
  Entity text = m.htmlBody.empty()   ? textEntity("plain", m.textBody)
                : m.textBody.empty() ? textEntity("html", m.htmlBody)
                                     : multipart("alternative", kAlternativeBoundary,
                                                 {textEntity("plain", m.textBody), textEntity("html", m.htmlBody)});
  if (m.attachments.empty()) return text;
  std::vector<Entity> parts{std::move(text)};
  for (const Attachment& a : m.attachments) parts.push_back(attachmentEntity(a));
  return multipart("mixed", kMixedBoundary, parts);
}

}  // namespace

std::string Message::toMime() const {
  if (from.email.empty()) throw MailError("A mensagem não tem remetente", MailError::Kind::InvalidMessage);
  std::string out = "Date: " + dateText(date.value_or(std::chrono::system_clock::now())) + "\r\n";
  out += addressField("From", {from});
  if (!sender.email.empty() && sender.email != from.email) out += addressField("Sender", {sender});
  out += addressField("Reply-To", replyTo);
  out += addressField("To", to);
  out += addressField("Cc", cc);
  for (const Address& a : bcc) requireValidEmail(a.email);
  HeaderField subjectField("Subject");
  for (const auto& w : headerWords(subject)) subjectField.add(w);
  out += subjectField.str();
  out += "Message-ID: " + messageIdText(*this) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  const Entity body = bodyEntity(*this);
  out += body.headers + "\r\n" + body.body + "\r\n";
  return out;
}

}  // namespace lumenar::mail
