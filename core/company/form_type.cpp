/*
 * Converts between the numeric form code of the record and the captions of the combo with one
 * parser, formTypeOf. displayText looks for the item whose leading digits give the stored number,
 * and storedValue turns the text back into that number or throws. exit checks a modified text
 * first and then hands over to the base class.
 */
#include "core/company/form_type.h"

#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

constexpr int kForms[] = {1, 2, 13};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> formTypeOf(std::string_view text) {
  // The size test comes first, so text[1] is not read past the end. "1-NFe" fails on its second
  // character.
  if (text.size() < 2 || !isDigit(text[0]) || !isDigit(text[1])) return std::nullopt;
  const int form = (text[0] - '0') * 10 + (text[1] - '0');
  for (int known : kForms)
    if (form == known) return form;
  return std::nullopt;
}

FormTypeCombo::FormTypeCombo(forms::Control& parent, std::string name, forms::Dialogs& dialogs)
    : DBComboBox(parent, std::move(name)), dialogs_(dialogs) {
  items().assign({"01-NFe Retrato", "02-NFe Paisagem", "13-F.Contínuo"});
}

std::string FormTypeCombo::displayText(const db::Field& f) const {
  if (f.isNull()) return {};
  for (const std::string& item : items())
    if (formTypeOf(item) == f.asInteger()) return item;
  // A stored number that matches no item is shown as the field's own text, not as a blank.
  return f.asString();
}

db::Value FormTypeCombo::storedValue() const {
  const std::optional<int> form = formTypeOf(text());
  if (!form) throw db::ConversionError("'" + text() + "' is not a form type");
  return db::Value{std::int64_t{*form}};
}

void FormTypeCombo::exit() {
  if (modified() && !formTypeOf(text())) {
    dialogs_.message(
        "Tipo de formulário inválido: escolha 01-NFe Retrato, 02-NFe Paisagem ou 13-F.Contínuo. "
        "Nada foi alterado.");
    refresh();
  }
  DBComboBox::exit();
}

}  // namespace lumenar::core
