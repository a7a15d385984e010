#pragma once
// Keys of the toolkit in the windows' terms: virtual key codes (F1..F12,
// Enter, Esc, arrows, letters, digits...) with the Shift, Ctrl and Alt state.
#include "platform/forms/keys.h"

namespace lumenar::qt {

struct KeyStroke {
  forms::KeyCode key = 0;  // 0: a key the windows have no code for
  forms::ShiftState shift;
};

// qtKey and qtModifiers as a key event carries them (Qt::Key, Qt::KeyboardModifiers).
KeyStroke keyStroke(int qtKey, int qtModifiers);

}  // namespace lumenar::qt
