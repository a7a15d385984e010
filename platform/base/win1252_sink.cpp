#include "platform/base/win1252_sink.h"

#include <string>

#include "platform/base/codepage.h"

namespace lumenar {

void writeWin1252(std::string_view utf8, const ByteSink& out) {
  constexpr std::size_t kPiece = 64 * 1024;
  while (!utf8.empty()) {
    std::size_t cut = std::min(kPiece, utf8.size());
    // Back to the start of a character, unless none starts in the piece.
    while (cut < utf8.size() && cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = std::min(kPiece, utf8.size());
    out(utf8ToWin1252(utf8.substr(0, cut)));
    utf8.remove_prefix(cut);
  }
}

}  // namespace lumenar
