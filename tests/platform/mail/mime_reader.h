#pragma once
// An independent reader of the MIME text the mail layer writes, so tests check
// the output by decoding it rather than by comparing it with the encoder's own
// idea of it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::mail::testing {

std::string base64Decode(std::string_view text);  // line breaks ignored
std::string quotedPrintableDecode(std::string_view text);
// Unfolds a header value and decodes its RFC 2047 encoded-words (B and Q);
// white space between two encoded-words disappears.
std::string decodeHeader(std::string_view value);

struct Entity {
  std::map<std::string, std::string> headers;  // lower-case name -> raw value (folds kept)
  std::string body;

  std::string header(const std::string& name) const;  // decoded, empty when missing
  // A parameter of a header ("boundary", "filename"), unquoted and decoded.
  std::string param(const std::string& headerName, const std::string& paramName) const;
  // The body with its transfer encoding undone.
  std::string content() const;
};

Entity parseEntity(std::string_view text);
// The parts of a multipart entity, in order.
std::vector<Entity> parts(const Entity& multipart);

}  // namespace lumenar::mail::testing
