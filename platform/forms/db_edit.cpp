/*
 * Carries text between a field and an edit, memo or combo box. Dataset events bring the field's
 * text in through refresh(); typing only sets modified_, and updateRecord() later writes the text
 * out. That flag decides whether there is anything to write.
 */
#include "platform/forms/db_edit.h"

#include "platform/db/field.h"
#include "platform/forms/display_format.h"

namespace lumenar::forms {

template <class Base>
DataText<Base>::DataText(Control& parent, std::string name)
    : Base(parent, std::move(name)), link_([this](LinkEvent e) {
        if (e == LinkEvent::DataChanged)
          refresh();
        else if (e == LinkEvent::UpdateRecord)
          updateRecord();
        else
          this->changed(Change::ReadOnly);
      }) {}

// Replaces the text and clears the flag, so typing not yet written is dropped.
template <class Base>
void DataText<Base>::refresh() {
  db::Field* f = link_.field();
  Base::setText(f ? displayText(*f) : std::string());
  modified_ = false;
}

template <class Base>
std::string DataText<Base>::displayText(const db::Field& f) const {
  // The namespace is needed: the member of the same name hides the free function.
  if (!displayFormat_.empty() && !f.isNull()) return forms::displayText(f.value(), displayFormat_);
  return fieldText(f);
}

template <class Base>
void DataText<Base>::setDisplayFormat(std::string format) {
  displayFormat_ = std::move(format);
  // Typed text is left alone; the new format applies at the next refresh.
  if (!modified_) refresh();
}

template <class Base>
db::Value DataText<Base>::storedValue() const {
  return db::Value(this->text());
}

template <class Base>
void DataText<Base>::updateRecord() {
  if (!modified_ || !link_.field()) return;
  link_.write(storedValue());
  // Cleared after the write, so a write that throws can be tried again.
  modified_ = false;
}

template <class Base>
bool DataText<Base>::userReadOnly() const {
  return this->readOnly() || !link_.canModify();
}

template <class Base>
bool DataText<Base>::beginUserEdit() {
  return link_.edit();
}

template <class Base>
void DataText<Base>::userEdited() {
  Base::userEdited();
  modified_ = true;
}

template <class Base>
void DataText<Base>::exit() {
  // Runs before Base::exit(), so that the exit handler finds the field already written; if the
  // write throws, that handler does not run.
  updateRecord();
  Base::exit();
}

// The member bodies are in this source file, so another base class needs its instantiation here,
// and an extern line in the header.
template class DataText<Edit>;
template class DataText<Memo>;
template class DataText<ComboBox>;

}  // namespace lumenar::forms
