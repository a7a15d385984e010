#pragma once
// The password prompt built at run time: a prompt, a masked entry and the
// buttons "Confirmar" (default) and "Cancelar" (Esc), laid out in dialog units
// of the default font as a designed dialog would be.
#include <string_view>

#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::core {

class PasswordBox : public forms::Form {
 public:
  PasswordBox(forms::Application& app, std::string_view caption, std::string_view prompt, std::string_view value);

  forms::Label prompt{*this, "Prompt"};
  forms::Edit entry{*this, "Edit"};
  forms::Button confirmar{*this, "Confirmar"};
  forms::Button cancelar{*this, "Cancelar"};
};

}  // namespace lumenar::core
