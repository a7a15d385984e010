#pragma once
// One-line edits (plain, masked, password) and multi-line memos.
#include <string>

#include "platform/forms/strings.h"
#include "platform/forms/text_control.h"

namespace lumenar::forms {

class Edit : public TextControl {
 public:
  Edit(Control& parent, std::string name) : TextControl(parent, std::move(name)) {}
  Kind kind() const override { return Kind::Edit; }
  // 0: plain text; otherwise the renderer shows this character for each one typed.
  char32_t passwordChar() const { return passwordChar_; }
  void setPasswordChar(char32_t c) {
    passwordChar_ = c;
    changed(Change::Appearance);
  }

 private:
  char32_t passwordChar_ = 0;
};

// The mask ("99/99/9999;1;_") is for the renderer; the text is kept as typed.
class MaskEdit : public Edit {
 public:
  MaskEdit(Control& parent, std::string name) : Edit(parent, std::move(name)) {}
  Kind kind() const override { return Kind::MaskEdit; }
  const std::string& editMask() const { return editMask_; }
  void setEditMask(std::string m) {
    editMask_ = std::move(m);
    changed(Change::Appearance);
  }

 private:
  std::string editMask_;
};

// Text is the lines joined by CR LF; Enter types a line break.
class Memo : public TextControl {
 public:
  Memo(Control& parent, std::string name);
  Kind kind() const override { return Kind::Memo; }
  void setText(std::string_view s) override { lines_.setText(s); }
  Strings& lines() { return lines_; }
  const Strings& lines() const { return lines_; }
  bool wantsReturns() const override { return wantReturns_; }
  bool holdsLines() const override { return true; }
  void setWantReturns(bool w) { wantReturns_ = w; }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool w) {
    wordWrap_ = w;
    changed(Change::Appearance);
  }

 protected:
  void textStored() override;
  void handleChar(char32_t& ch) override;

 private:
  void linesChanged();
  Strings lines_;
  bool syncing_ = false;
  bool wantReturns_ = true;
  bool wordWrap_ = true;
};

}  // namespace lumenar::forms
