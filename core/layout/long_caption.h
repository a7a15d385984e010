#pragma once
// Captions longer than one line of their box. A switch's check box whose
// caption does not fit its column goes bare, its caption a two-line label
// beside it (named "l" and the box's name) that ticks the box when clicked,
// as the box's own caption would. The windows' font averages about 5.25
// pixels a character, so a caption needs two lines when its characters take
// more than the width.
#include <string_view>

#include "platform/forms/check_box.h"
#include "platform/forms/types.h"

namespace lumenar::core {

// The mark and the gap before a check box's caption.
inline constexpr int kCheckMark = 20;

bool needsTwoLines(std::string_view caption, int width);
// The height of a check box's row `width` wide: `line`, or two lines when
// its caption needs them.
int checkHeight(std::string_view caption, int width, int line);
// Places box at b with its caption: on one line in the middle of b when it
// fits b's width, else beside the bare box over b's height.
void placeCheck(forms::CheckBox& box, std::string_view caption, const forms::Bounds& b, int line);

}  // namespace lumenar::core
