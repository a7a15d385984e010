#include "platform/base/control_text.h"

namespace lumenar {

// The bytes below 0x20 and 0x7F never occur inside a longer UTF-8 sequence.
std::string blankControls(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += c < 0x20 || c == 0x7F ? ' ' : text[i];
  }
  return out;
}

}  // namespace lumenar
