#pragma once
// "Tipo de formulário" of the company window: the invoice form the fiscal desk
// prints, EMPRESA.NNF2, 1 (NF-e portrait), 2 (NF-e landscape) or 13 (a paper
// invoice on continuous forms instead of an NF-e). The combo shows the current
// company's form and writes NNF2 only when the user changes it; a typed text
// that names no form gets a message and the stored form stays.
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/db_combo_box.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::core {

// The form a text names by its first two digits ("13-F.Contínuo" -> 13);
// nullopt for anything but 1, 2 and 13.
std::optional<int> formTypeOf(std::string_view text);

class FormTypeCombo : public forms::DBComboBox {
 public:
  FormTypeCombo(forms::Control& parent, std::string name, forms::Dialogs& dialogs);

 protected:
  std::string displayText(const db::Field& f) const override;
  db::Value storedValue() const override;
  void exit() override;

 private:
  forms::Dialogs& dialogs_;
};

}  // namespace lumenar::core
