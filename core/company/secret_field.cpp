/*
 * Ties a masked box, a state caption and a clear button to one column of the data source's current
 * record. Leaving the box or clicking the button needs an available field and a yes from the
 * permission callback; the change then goes through write, which calls edit first. Posting the
 * record is left to others. Dataset events refresh the caption through dataEvent.
 */
#include "core/company/secret_field.h"

#include "platform/base/codepage.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

constexpr int kButtonWidth = 46;
constexpr int kStateWidth = 72;

}  // namespace

// The three controls are declared before column_, so they build their names from column before it
// is moved away.
SecretField::SecretField(forms::Control& parent, db::DataSource& source, std::string column, const forms::Bounds& cell,
                         forms::Dialogs& dialogs, std::function<bool()> allowed)
    : entry(parent, "ed" + column),
      state(parent, "st" + column),
      clear(parent, "bl" + column),
      column_(std::move(column)),
      dialogs_(dialogs),
      allowed_(std::move(allowed)) {
  // The 8 is two gaps of 4. A cell 300 wide gives an entry of 174, the state at 178 to 250 and the
  // button from 254.
  const int entryWidth = cell.width - kStateWidth - kButtonWidth - 8;
  entry.setBounds(cell.left, cell.top, entryWidth, cell.height);
  entry.setPasswordChar(U'*');
  entry.setHint("Digite para trocar; o valor gravado não é exibido");
  state.setBounds(cell.left + entryWidth + 4, cell.top + 3, kStateWidth, 14);
  clear.setCaption("Limpar");
  clear.setBounds(cell.left + cell.width - kButtonWidth, cell.top, kButtonWidth, cell.height);
  entry.OnExit = [this] { entryExit(); };
  clear.OnClick = [this] { clearClick(); };
  source_.set(&source);
  showState();
}

SecretField::~SecretField() = default;

void SecretField::setEditable(bool editable) {
  entry.setEnabled(editable);
  clear.setEnabled(editable);
}

db::Field* SecretField::field() const {
  db::Query* q = source_ ? source_->dataSet() : nullptr;
  return q && q->active() && !q->isEmpty() ? q->findField(column_) : nullptr;
}

void SecretField::write(const std::function<void(db::Field&)>& change) {
  auto* record = dynamic_cast<db::DataSet*>(source_ ? source_->dataSet() : nullptr);
  db::Field* f = field();
  if (!record || !f) return;
  record->edit();
  change(*f);
}

void SecretField::showState() {
  const db::Field* f = field();
  state.setCaption(f && !f->asString().empty() ? kStored : kEmpty);
}

bool SecretField::permitted() {
  // A missing callback counts as a refusal.
  if (allowed_ && allowed_()) return true;
  dialogs_.message("Opção não permitida");
  return false;
}

void SecretField::entryExit() {
  const std::string typed = entry.text();
  if (typed.empty()) return;
  // The box is emptied before any check, so the typed secret does not stay in it when the change
  // is refused.
  entry.clear();
  const db::Field* f = field();
  if (!f || !permitted()) return;
  // The limit counts characters, not bytes: "ação" is 4 characters but 6 bytes in UTF-8.
  if (utf8Length(typed) > static_cast<std::size_t>(f->size())) {
    dialogs_.message("Texto maior que o permitido: no máximo " + std::to_string(f->size()) +
                     " caracteres. Nada foi alterado.");
    return;
  }
  write([&](db::Field& stored) { stored.setAsString(typed); });
}

void SecretField::clearClick() {
  if (field() && permitted()) write([](db::Field& stored) { stored.clear(); });
}

void SecretField::dataEvent(db::Query&, db::DataEvent e, const db::Field* f) {
  // A change of another column cannot alter the caption; a change event that names no field still
  // refreshes it.
  if (e == db::DataEvent::FieldChanged && f && f->fieldName() != column_) return;
  if (e == db::DataEvent::UpdateRecord) return;
  showState();
}

}  // namespace lumenar::core
