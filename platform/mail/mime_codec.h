#pragma once
// The encodings that keep a message in 7-bit ASCII with short lines. Every line
// produced here ends in CRLF and stays within 76 characters; a header line passes
// that only when one piece cannot be broken, and never passes 998 (pieces are
// kept below 900 characters: a longer word makes the whole text encoded).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::mail {

inline constexpr std::string_view kCrlf = "\r\n";

// Base64 in lines of 76 characters separated by CRLF (no CRLF after the last).
std::string base64Lines(std::string_view bytes);

// Quoted-printable of UTF-8 text. Line breaks of any kind (CRLF, CR, LF) become
// CRLF; longer lines get soft breaks. No CRLF is added after the last line.
std::string quotedPrintable(std::string_view text);

// Text for a header, as pieces to be joined by one space each (the only places a
// header may be folded). Plain ASCII text is split at its spaces; any other text
// becomes RFC 2047 encoded-words (UTF-8, base64) that never split a character.
// Line breaks and tabs in the text count as spaces: a header value is one line.
std::vector<std::string> headerWords(std::string_view text);

// True when the text can stand in a header as it is (see headerWords).
bool isPlainHeaderText(std::string_view text);

// One header field, folded before a piece whenever the line would pass 76 characters.
class HeaderField {
 public:
  explicit HeaderField(std::string_view name);
  // Appends the piece after one space (or a fold).
  void add(std::string_view piece);
  // Appends text right after the last piece, with no space and no fold (a comma, a quote).
  void attach(std::string_view text);
  // The field with its final CRLF.
  std::string str() const;

 private:
  std::string text_;
  std::size_t lineStart_ = 0;
  bool pieceOnLine_ = false;
};

}  // namespace lumenar::mail
