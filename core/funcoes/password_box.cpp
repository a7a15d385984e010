#include "core/funcoes/password_box.h"

namespace lumenar::core {

namespace {
// Average character of the default dialog font: the width of the 52 letters
// divided by 52, and the text height. A horizontal dialog unit is a quarter
// of the width, a vertical one an eighth of the height.
constexpr int kCharWidth = 6;
constexpr int kCharHeight = 13;
constexpr int hu(int units) { return units * kCharWidth / 4; }
constexpr int vu(int units) { return units * kCharHeight / 8; }
constexpr char32_t kMaskChar = U'\u25CF';  // a filled circle for each character typed
}  // namespace

PasswordBox::PasswordBox(forms::Application& app, std::string_view caption, std::string_view promptText,
                         std::string_view value)
    : Form(app, "PasswordInputBox") {
  setCaption(caption);
  setBorderStyle(forms::BorderStyle::Dialog);
  setPosition(forms::FormPosition::ScreenCenter);

  prompt.setCaption(promptText);
  prompt.setWordWrap(true);
  prompt.setBounds(hu(8), vu(8), hu(164), kCharHeight);

  const int entryTop = prompt.top() + prompt.height() + 5;
  entry.setBounds(hu(8), entryTop, hu(164), kCharHeight + 8);
  entry.setMaxLength(255);
  entry.setPasswordChar(kMaskChar);
  entry.setText(value);
  entry.selectAll();
  entry.setTabOrder(0);

  const int buttonTop = entry.top() + entry.height() + 15;
  confirmar.setCaption("Confirmar");
  confirmar.setBounds(hu(38), buttonTop, hu(50), vu(14));
  confirmar.setDefault(true);
  confirmar.setModalResult(forms::ModalResult::Ok);
  cancelar.setCaption("Cancelar");
  cancelar.setBounds(hu(92), buttonTop, hu(50), vu(14));
  cancelar.setCancel(true);
  cancelar.setModalResult(forms::ModalResult::Cancel);

  setBounds(0, 0, hu(180), buttonTop + vu(14) + 13);
  setActiveControl(&entry);
}

}  // namespace lumenar::core
