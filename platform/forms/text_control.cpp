/*
 * Brings typed keys, whole texts from the user and texts set by code together in changeText, which
 * runs textStored, then userEdited for user changes, then OnChange. The user's paths first pass
 * the read-only check and beginUserEdit and obey the case and length rules, which setText does not
 * apply itself.
 */
#include "platform/forms/text_control.h"

#include "platform/base/control_text.h"
#include "platform/forms/application.h"
#include "platform/forms/text_input.h"

namespace lumenar::forms {

TextControl::TextControl(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

void TextControl::setText(std::string_view s) { changeText(s, false); }

void TextControl::changeText(std::string_view s, bool byUser) {
  allSelected_ = false;
  if (!storeText(s)) return;
  textStored();
  if (byUser) userEdited();
  if ((byUser || changeOnSetText()) && OnChange) OnChange();
}

void TextControl::setMaxLength(int n) {
  maxLength_ = n;
  changed(Change::Appearance);
}

void TextControl::setCharCase(CharCase c) {
  charCase_ = c;
  changed(Change::Appearance);
  setText(applyCharCase(text_, c));
}

void TextControl::setReadOnly(bool r) {
  readOnly_ = r;
  changed(Change::ReadOnly);
}

void TextControl::handleChar(char32_t& ch) {
  // A trial run: a key without effect, such as backspace in an empty text, must not begin an edit.
  if (userReadOnly() || !typeChar(text_, allSelected_, ch, maxLength_, charCase_)) return;
  if (!beginUserEdit()) return;
  // Worked out again because beginUserEdit is a hook that may have changed the text or the
  // selection.
  if (auto typed = typeChar(text_, allSelected_, ch, maxLength_, charCase_)) changeText(*typed, true);
}

bool TextControl::userSetText(std::string_view s) {
  if (!acceptsInput() || userReadOnly()) return false;
  bool done = false;
  application().guarded([&] {
    if (!beginUserEdit()) return;
    std::string t = applyCharCase(holdsLines() ? std::string(s) : oneLine(s), charCase_);
    std::u32string chars = decodeUtf8(t);
    // The limit counts characters, not bytes: 3 cuts "ação" to "açã".
    if (maxLength_ > 0 && static_cast<int>(chars.size()) > maxLength_) {
      t.clear();
      for (int i = 0; i < maxLength_; ++i) t += encodeUtf8(chars[static_cast<size_t>(i)]);
    }
    changeText(t, true);
    done = true;
  });
  return done;
}

void TextControl::enter() {
  if (autoSelect_) allSelected_ = true;
  Control::enter();
}

}  // namespace lumenar::forms
