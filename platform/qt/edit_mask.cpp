/*
 * Parses a designed mask once into two parallel forms: the input mask for the line edit and
 * slots_, with one entry per visible position. display and modelText then walk slots_ to convert
 * texts in either direction, so they never look at the mask again. Case marks and escapes take
 * part in the input mask but occupy no slot.
 */
#include "platform/qt/edit_mask.h"

#include <vector>

#include "platform/forms/text_input.h"

namespace lumenar::qt {
namespace {

using forms::decodeUtf8;
using forms::encodeUtf8;

// Sections split at ';' not escaped with a backslash.
std::vector<std::u32string> sections(const std::u32string& s) {
  // Begins with one empty section, so the constructor can read parts[0] even for an empty mask.
  std::vector<std::u32string> out(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == U'\\' && i + 1 < s.size()) {
      // The backslash is kept along with its character, because the constructor resolves the
      // escape later; "\;" thus stays inside its section.
      out.back() += s[i];
      out.back() += s[++i];
    } else if (s[i] == U';') {
      out.emplace_back();
    } else {
      out.back() += s[i];
    }
  }
  return out;
}

// The widget's mask character for a designed input character, or 0 for a literal.
char32_t inputChar(char32_t c) {
  switch (c) {
    case U'L':
      return U'A';  // letter, required
    case U'l':
      return U'a';  // letter, optional
    case U'A':
      return U'N';  // letter or digit, required
    case U'a':
      return U'n';  // letter or digit, optional
    case U'C':
      return U'X';  // any character, required
    case U'c':
      return U'x';  // any character, optional
    case U'0':
      return U'9';  // digit, required
    case U'9':
      return U'0';  // digit, optional
    case U'#':
      return U'#';  // digit or sign, optional
    default:
      return 0;
  }
}

bool widgetMeta(char32_t c) {
  return std::u32string_view(U"AaNnXx90DdHhBb#<>!\\[]{};").find(c) != std::u32string_view::npos;
}

}  // namespace

EditMask::EditMask(std::string_view designed) {
  std::vector<std::u32string> parts = sections(decodeUtf8(designed));
  const std::u32string& mask = parts[0];
  // Only an exact "0" drops the literals; a missing section or another value keeps them.
  if (parts.size() > 1 && parts[1] == U"0") keepLiterals_ = false;
  if (parts.size() > 2 && !parts[2].empty()) blank_ = parts[2][0];
  std::u32string qt;
  auto literal = [&](char32_t c) {
    slots_ += c;
    // Characters with a meaning in Qt's masks need a backslash to appear as themselves; slots_
    // takes the bare character, as it counts positions.
    if (widgetMeta(c)) qt += U'\\';
    qt += c;
  };
  for (size_t i = 0; i < mask.size(); ++i) {
    char32_t c = mask[i];
    if (c == U'\\' && i + 1 < mask.size()) {
      literal(mask[++i]);
    } else if (c == U'<' && i + 1 < mask.size() && mask[i + 1] == U'>') {
      // "<>" ends case conversion, which Qt writes as '!'. It must be tested before the single '<'
      // below.
      qt += U'!';
      ++i;
    } else if (c == U'<' || c == U'>') {
      qt += c;
    } else if (c == U'!') {
      // Trimming of leading blanks: the widget keeps every position.
    } else if (c == U'_') {
      literal(U' ');
    } else if (char32_t in = inputChar(c)) {
      slots_ += char32_t{0};
      qt += in;
    } else {
      literal(c);
    }
  }
  // A mask without positions leaves inputMask_ empty, which a line edit takes as no mask at all.
  if (slots_.empty()) return;
  qt += U';';
  qt += blank_;
  for (char32_t c : qt) inputMask_ += encodeUtf8(c);
}

std::string EditMask::display(std::string_view modelText) const {
  std::u32string chars = decodeUtf8(modelText);
  size_t at = 0;
  std::string out;
  for (char32_t slot : slots_) {
    if (slot) {
      // The literal is consumed only if the text has it, so with the mask "99/99" both "12/05" and
      // "1205" show as "12/05".
      if (at < chars.size() && chars[at] == slot) ++at;
      out += encodeUtf8(slot);
      continue;
    }
    // A text that is too short is filled up with blanks: "12" shows as "12/__".
    char32_t c = at < chars.size() ? chars[at++] : U' ';
    out += encodeUtf8(c == U' ' ? blank_ : c);
  }
  return out;
}

std::string EditMask::modelText(std::string_view display) const {
  std::u32string chars = decodeUtf8(display);
  std::string out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    char32_t c = i < chars.size() ? chars[i] : blank_;
    if (slots_[i]) {
      if (keepLiterals_) out += encodeUtf8(slots_[i]);
    } else {
      // Blanks turn into spaces, so the length stays fixed: "12/__" gives "12/" and two spaces, or
      // "12" and two spaces without literals.
      out += encodeUtf8(c == blank_ ? U' ' : c);
    }
  }
  return out;
}

}  // namespace lumenar::qt
