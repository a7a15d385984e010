#pragma once
// A box with its caption above it, the way the sales windows lay out their
// boxes.
#include <string_view>

#include "platform/forms/label.h"

namespace lumenar::sales {

inline constexpr int kCaption = 14;  // a caption's height above its box
inline constexpr int kBox = 21;      // a one-line box

inline void captioned(forms::Label& label, std::string_view caption, forms::Control& box, int left, int top,
                      int width) {
  label.setCaption(caption);
  label.setBounds(left, top, width, kCaption - 1);
  box.setBounds(left, top + kCaption, width, kBox);
}

}  // namespace lumenar::sales
