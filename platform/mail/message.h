#pragma once
// An e-mail message and its rendering as RFC 5322 + MIME text. Shared message
// objects start empty and each sender clears and fills them before use.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/address.h"

namespace lumenar::mail {

struct Attachment {
  // A file read when the message is rendered. The file name and the type come
  // from the path when not given.
  static Attachment fromFile(const std::filesystem::path& path, std::string fileName = {}, std::string mimeType = {});
  static Attachment fromBytes(std::string fileName, std::string bytes, std::string mimeType = {});

  std::filesystem::path path;  // empty for an attachment held in memory
  std::string bytes;
  std::string fileName;  // UTF-8, as the recipient sees it
  std::string mimeType;

  // The bytes, or the file's contents; MailError when the file cannot be read.
  std::string content() const;
};

// By extension, case ignored: pdf, xml, jpg/jpeg, png, txt, zip, csv, htm/html;
// anything else is application/octet-stream.
std::string mimeTypeFor(std::string_view fileName);

struct Message {
  Address from;
  // Who sends on the author's behalf: a "Sender:" header when it differs from
  // "from", and the envelope sender. Empty: the author sends.
  Address sender;
  std::vector<Address> replyTo;
  std::vector<Address> to;
  std::vector<Address> cc;
  std::vector<Address> bcc;  // envelope only, never in a header
  std::string subject;
  std::string textBody;  // UTF-8; line breaks of any kind
  std::string htmlBody;  // UTF-8; when given with textBody, they are alternatives
  std::vector<Attachment> attachments;
  std::optional<std::chrono::system_clock::time_point> date;  // the moment of rendering when unset
  std::string messageId;                                      // generated when empty, "<>" optional

  // Back to the empty message.
  void clear();
  // The address given to MAIL FROM: the sender's, else the author's.
  const std::string& envelopeSender() const;
  // To, Cc and Bcc in that order, each address once (compared without case).
  std::vector<std::string> envelopeRecipients() const;
  // The whole message, 7-bit ASCII, CRLF line endings, no line over 998
  // characters. MailError for an invalid address or an unreadable attachment.
  std::string toMime() const;
};

}  // namespace lumenar::mail
