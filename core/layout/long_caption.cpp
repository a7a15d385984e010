/*
 * Estimates whether a check box caption fits one line, then sizes the row and places the box to
 * match. checkHeight and placeCheck must work from the same column width, or a two-line label
 * lands in a one-line row.
 */
#include "core/layout/long_caption.h"

#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/forms/label.h"

namespace lumenar::core {
namespace {

// Hundredths of a pixel a character of the windows' font takes on average.
constexpr std::size_t kCharWidth = 525;
constexpr int kTwoLines = 28;

}  // namespace

bool needsTwoLines(std::string_view caption, int width) {
  // For a 100-pixel check box, width is 80: 15 characters take 7875 of 8000 and fit, 16 take 8400
  // and wrap. The first test also keeps a negative width away from the unsigned cast.
  return width <= 0 || utf8Length(caption) * kCharWidth > static_cast<std::size_t>(width) * 100;
}

int checkHeight(std::string_view caption, int width, int line) {
  return needsTwoLines(caption, width - kCheckMark) ? std::max(line, kTwoLines) : line;
}

void placeCheck(forms::CheckBox& box, std::string_view caption, const forms::Bounds& b, int line) {
  const int top = b.top + (b.height - line) / 2;
  if (!needsTwoLines(caption, b.width - kCheckMark)) {
    box.setCaption(caption);
    box.setBounds(b.left, top, b.width, line);
    return;
  }
  box.setCaption("");
  box.setBounds(b.left, top, kCheckMark - 4, line);
  auto& label = box.parent()->add<forms::Label>("l" + box.name());
  label.setCaption(caption);
  label.setWordWrap(true);
  label.setBounds(b.left + kCheckMark, b.top, b.width - kCheckMark, b.height);
  // The handler holds the box by reference, so the box must outlive its label.
  label.OnClick = [&box] { box.userClick(); };
}

}  // namespace lumenar::core
