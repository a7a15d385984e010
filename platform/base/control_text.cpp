#include "platform/base/control_text.h"

namespace lumenar {

// The bytes below 0x20 and 0x7F never occur inside a longer UTF-8 sequence.
std::string blankControls(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

}  // namespace lumenar
