/*
 * Holds a date and a time side by side and shows the one the picker kind selects. The setters, and
 * text set from code once parsed, end in showValue(), which rebuilds the text. The user's calls
 * add the input check, the focus move and OnChange around the same setters.
 */
#include "platform/forms/date_time_picker.h"

#include "platform/db/value.h"
#include "platform/forms/application.h"

namespace lumenar::forms {

DateTimePicker::DateTimePicker(Control& parent, std::string name)
    : Control(parent, std::move(name)), date_(today()), time_(timeNow()) {
  time_.fraction = 0;
  setFocusable(true);
  setTabStop(true);
  showValue();
}

void DateTimePicker::showValue() {
  // Calls storeText() and not setText(), whose override here parses the text and would come back
  // to this function without end.
  storeText(pickerKind_ == PickerKind::Date ? toBr(date_) : toIso(time_));
  changed(Change::Value);
}

void DateTimePicker::setPickerKind(PickerKind k) {
  pickerKind_ = k;
  showValue();
}

void DateTimePicker::setDate(Date d) {
  date_ = d;
  showValue();
}

void DateTimePicker::setTime(Time t) {
  time_ = t;
  showValue();
}

// The conversion comes before the setter, so a text that fails to convert leaves the old value in
// place.
void DateTimePicker::setText(std::string_view s) {
  db::Value v{std::string(s)};
  if (pickerKind_ == PickerKind::Date)
    setDate(db::toDate(v));
  else
    setTime(db::toTime(v));
}

// False only when input is blocked; if the focus is refused, the date stays as it was and the
// result is still true.
bool DateTimePicker::userSetDate(Date d) {
  if (!acceptsInput()) return false;
  application().guarded([&] {
    if (!setFocus()) return;
    setDate(d);
    if (OnChange) OnChange();
  });
  return true;
}

bool DateTimePicker::userSetTime(Time t) {
  if (!acceptsInput()) return false;
  application().guarded([&] {
    if (!setFocus()) return;
    setTime(t);
    if (OnChange) OnChange();
  });
  return true;
}

}  // namespace lumenar::forms
