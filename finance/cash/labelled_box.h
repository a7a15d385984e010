#pragma once
// A box with its caption above it, as the cash desk and its dialogs lay
// their fields out: the label 15 pixels over the box, both as wide.
#include <string_view>

#include "platform/forms/control.h"
#include "platform/forms/label.h"

namespace lumenar::finance {

inline void placeBox(forms::Label& label, std::string_view caption, forms::Control& box, int left, int top, int width) {
  label.setCaption(caption);
  label.setBounds(left, top, width, 13);
  box.setBounds(left, top + 15, width, 21);
}

}  // namespace lumenar::finance
