/*
 * Connects labels, check boxes and radio groups to a field through a link whose callback reports
 * dataset events. Data changes flow in through refresh(), or straight to the caption for the
 * label. User changes flow out in two steps: the begin function asks the link for edit mode, and
 * the function called after the change writes the value.
 */
#include "platform/forms/db_controls.h"

#include <cctype>

#include "platform/db/field.h"
#include "platform/forms/display_format.h"

namespace lumenar::forms {
namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "S;s" gives "S"; without a semicolon the whole text is returned.
std::string firstOf(const std::string& list) { return list.substr(0, list.find(';')); }

// With "A;B" and "b", the first pass compares "A", the second starts at 2, takes the rest and
// matches "B". An empty list matches an empty value.
bool inList(const std::string& list, std::string_view value) {
  size_t start = 0;
  for (;;) {
    size_t end = list.find(';', start);
    if (equalNoCase(std::string_view(list).substr(start, end - start), value)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

DBText::DBText(Control& parent, std::string name)
    : Label(parent, std::move(name)), link_([this](LinkEvent e) {
        if (e != LinkEvent::DataChanged) return;
        db::Field* f = link_.field();
        setCaption(f ? fieldText(*f) : std::string());
      }) {}

DBCheckBox::DBCheckBox(Control& parent, std::string name)
    : CheckBox(parent, std::move(name)), link_([this](LinkEvent e) {
        if (e == LinkEvent::DataChanged)
          refresh();
        else if (e == LinkEvent::EditingChanged)
          changed(Change::ReadOnly);
      }) {}

// A null field, or none, leaves the box unchecked, and so does a text outside valueChecked;
// valueUnchecked plays no part in reading.
void DBCheckBox::refresh() {
  db::Field* f = link_.field();
  storeChecked(f && !f->isNull() && inList(valueChecked_, f->asString()));
}

void DBCheckBox::setValueChecked(std::string v) {
  valueChecked_ = std::move(v);
  refresh();
}

void DBCheckBox::setValueUnchecked(std::string v) {
  valueUnchecked_ = std::move(v);
  refresh();
}

bool DBCheckBox::beginUserToggle() { return !readOnly_ && link_.edit(); }

// Picks the text by the state after the toggle, so it must run once checked() has its new value.
void DBCheckBox::userToggled() { link_.write(db::Value(firstOf(checked() ? valueChecked_ : valueUnchecked_))); }

DBRadioGroup::DBRadioGroup(Control& parent, std::string name)
    : RadioGroup(parent, std::move(name)),
      link_([this](LinkEvent e) {
        if (e == LinkEvent::DataChanged)
          refresh();
        else if (e == LinkEvent::EditingChanged)
          changed(Change::ReadOnly);
      }),
      values_([this] { refresh(); }) {}

// When values is shorter than items, the items past its end stand for an empty text and do not
// fall back to their captions.
std::string DBRadioGroup::valueOf(int i) const {
  if (values_.count() > 0) return i < values_.count() ? values_[i] : std::string();
  return items()[i];
}

// The first equal value wins, and case matters here, unlike in the check box. A null field selects
// nothing (-1), even if some item stands for an empty text.
void DBRadioGroup::refresh() {
  db::Field* f = link_.field();
  int found = -1;
  if (f && !f->isNull()) {
    std::string v = f->asString();
    for (int i = 0; i < items().count() && found < 0; ++i)
      if (valueOf(i) == v) found = i;
  }
  storeIndex(found);
}

bool DBRadioGroup::beginUserSelect() { return !readOnly_ && link_.edit(); }

void DBRadioGroup::userSelected() { link_.write(db::Value(valueOf(itemIndex()))); }

}  // namespace lumenar::forms
