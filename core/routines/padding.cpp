#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"

namespace lumenar::core {
namespace {

// The fixed-width records of the shop's files are written with these fills and
// expect width + 1 characters for a text of at most width characters.
std::string fill(int width, std::string_view text, char filler, bool before) {
  const std::size_t length = utf8Length(text);
  if (width < 0 || length > static_cast<std::size_t>(width)) return std::string(text);
  const std::string filling(static_cast<std::size_t>(width) - length + 1, filler);
  return before ? filling + std::string(text) : std::string(text) + filling;
}

}  // namespace

std::string PadLeftZeros(int width, std::string_view text) { return fill(width, text, '0', true); }
std::string PadLeft(int width, std::string_view text) { return fill(width, text, ' ', true); }
std::string PadRight(int width, std::string_view text) { return fill(width, text, ' ', false); }

}  // namespace lumenar::core
