#pragma once
// The part edits, memos and combo boxes share: a text the user types into,
// with a maximum length, a character case, read-only state, and OnChange.
//
// Typing model: entering the control selects its whole text (autoSelect), so
// the first character typed replaces it; later characters are appended and
// backspace removes the last one. Caret positions are left to the renderer,
// which reports whole texts through userSetText().
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/control.h"

namespace lumenar::forms {

class TextControl : public Control {
 public:
  void setText(std::string_view s) override;
  void clear() { setText({}); }

  int maxLength() const { return maxLength_; }
  void setMaxLength(int n);
  CharCase charCase() const { return charCase_; }
  // Converts the current text too, as the original property did.
  void setCharCase(CharCase c);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r);
  bool autoSelect() const { return autoSelect_; }
  void setAutoSelect(bool a) { autoSelect_ = a; }
  void selectAll() { allSelected_ = true; }
  bool allSelected() const { return allSelected_; }

  std::function<void()> OnChange;

  // The user's whole new text (from a renderer, a paste): refused when
  // read-only or out of reach; the case and length rules apply, and a
  // one-line control takes it on one line (a line break or a tab pasted into
  // a name is a blank there, as it is on the screen).
  bool userSetText(std::string_view s);
  // Whether the text is lines (a memo); every other text control holds one line.
  virtual bool holdsLines() const { return false; }

 protected:
  TextControl(Control& parent, std::string name);
  // Read-only for the user: the property, or a data link that cannot edit.
  virtual bool userReadOnly() const { return readOnly_; }
  // Runs before a user change; false refuses it.
  virtual bool beginUserEdit() { return true; }
  virtual void userEdited() {}
  // Edits fire OnChange for changes made by code too; combo boxes do not.
  virtual bool changeOnSetText() const { return true; }
  // After the text was stored, before OnChange.
  virtual void textStored() {}
  void changeText(std::string_view s, bool byUser);
  void handleChar(char32_t& ch) override;
  void enter() override;

 private:
  int maxLength_ = 0;
  CharCase charCase_ = CharCase::Normal;
  bool readOnly_ = false;
  bool autoSelect_ = true;
  bool allSelected_ = false;
};

}  // namespace lumenar::forms
