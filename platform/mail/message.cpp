#include "platform/mail/message.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/base/file_read.h"
#include "platform/mail/mail_error.h"

namespace lumenar::mail {
namespace {

// What mail servers commonly accept for a whole message.
constexpr std::uintmax_t kLargestAttachment = 25u << 20;

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

Attachment Attachment::fromFile(const std::filesystem::path& path, std::string fileName, std::string mimeType) {
  Attachment a;
  a.path = path;
  a.fileName = fileName.empty() ? path.filename().string() : std::move(fileName);
  a.mimeType = mimeType.empty() ? mimeTypeFor(a.fileName) : std::move(mimeType);
  return a;
}

Attachment Attachment::fromBytes(std::string fileName, std::string bytes, std::string mimeType) {
  Attachment a;
  a.fileName = std::move(fileName);
  a.bytes = std::move(bytes);
  a.mimeType = mimeType.empty() ? mimeTypeFor(a.fileName) : std::move(mimeType);
  return a;
}

std::string Attachment::content() const {
  if (path.empty()) return bytes;
  try {
    return readBoundedFile(path, kLargestAttachment);
  } catch (const FileReadError& e) {
    throw MailError(std::string("Anexo não enviado. ") + e.what(), MailError::Kind::InvalidMessage);
  }
}

std::string mimeTypeFor(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  const std::string ext = dot == std::string_view::npos ? std::string() : lower(fileName.substr(dot + 1));
  static const std::pair<const char*, const char*> kTypes[] = {
      {"pdf", "application/pdf"}, {"xml", "application/xml"}, {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},
      {"png", "image/png"},       {"txt", "text/plain"},      {"zip", "application/zip"}, {"csv", "text/csv"},
      {"htm", "text/html"},       {"html", "text/html"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

void Message::clear() { *this = Message{}; }

const std::string& Message::envelopeSender() const { return sender.email.empty() ? from.email : sender.email; }

std::vector<std::string> Message::envelopeRecipients() const {
  std::vector<std::string> list;
  std::vector<std::string> seen;
  for (const auto* group : {&to, &cc, &bcc}) {
    for (const Address& a : *group) {
      std::string key = lower(a.email);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(std::move(key));
      list.push_back(a.email);
    }
  }
  return list;
}

}  // namespace lumenar::mail
