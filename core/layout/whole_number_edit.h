#pragma once
// A data edit for a whole-number column: text that is not a whole number gets
// the window's message when the edit is left and the stored value comes back,
// instead of a conversion error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/db_edit.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::core {

// The number a text holds (blanks around it allowed); nullopt for anything else.
std::optional<std::int64_t> wholeNumber(std::string_view text);

class WholeNumberEdit : public forms::DBEdit {
 public:
  WholeNumberEdit(forms::Control& parent, std::string name, forms::Dialogs& dialogs, std::string message);

 protected:
  void exit() override;

 private:
  forms::Dialogs& dialogs_;
  std::string message_;
};

}  // namespace lumenar::core
