#pragma once
// Edit masks as the windows were designed with them ("99/99/9999;1;_": the
// mask, whether the text keeps the literal characters, the blank character)
// translated into a line edit's input mask, and the texts on both sides: the
// widget shows every position (blanks and literals), the model's text is the
// typed characters with blanks as spaces, with or without the literals.
#include <string>
#include <string_view>

namespace lumenar::qt {

class EditMask {
 public:
  explicit EditMask(std::string_view designed);

  bool empty() const { return slots_.empty(); }
  // The widget's input mask ("00/00/0000;_"); empty when there is no mask.
  const std::string& inputMask() const { return inputMask_; }
  bool keepsLiterals() const { return keepLiterals_; }

  // The widget's text for the model's text, one character per position.
  std::string display(std::string_view modelText) const;
  // The model's text for what the widget shows.
  std::string modelText(std::string_view display) const;

 private:
  std::u32string slots_;  // per position: the literal character, or 0 for an input position
  std::string inputMask_;
  bool keepLiterals_ = true;
  char32_t blank_ = U'_';
};

}  // namespace lumenar::qt
