/*
 * Keeps a memo's lines and its text equal in both directions, and turns a typed Enter into a line
 * break where returns are wanted.
 */
#include "platform/forms/edit.h"

namespace lumenar::forms {

Memo::Memo(Control& parent, std::string name)
    : TextControl(parent, std::move(name)), lines_([this] { linesChanged(); }) {
  setAutoSelect(false);
}

void Memo::linesChanged() {
  if (!syncing_) changeText(lines_.text(), false);
}

// While syncing_ is set, linesChanged() ignores the lines' callback, so storing the text does not
// change it again.
void Memo::textStored() {
  syncing_ = true;
  lines_.setText(text_);
  syncing_ = false;
}

void Memo::handleChar(char32_t& ch) {
  if (ch != U'\r') {
    TextControl::handleChar(ch);
    return;
  }
  if (!wantReturns_ || userReadOnly() || !beginUserEdit()) return;
  changeText(text_ + "\r\n", true);
}

}  // namespace lumenar::forms
