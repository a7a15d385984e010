#pragma once
// A date or time picker. Its text is the value as shown ("12/12/2026",
// "14:05:09"); setting the text from code parses it. Changes made by code fire
// no event; the user's fire OnChange.
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/forms/control.h"

namespace lumenar::forms {

enum class PickerKind { Date, Time };

class DateTimePicker : public Control {
 public:
  // Starts on today's date and the current time.
  DateTimePicker(Control& parent, std::string name);
  Kind kind() const override { return Kind::DateTimePicker; }

  PickerKind pickerKind() const { return pickerKind_; }
  void setPickerKind(PickerKind k);
  Date date() const { return date_; }
  void setDate(Date d);
  Time time() const { return time_; }
  void setTime(Time t);
  // Throws db::ConversionError for a text that is not a date (or time).
  void setText(std::string_view s) override;

  std::function<void()> OnChange;

  bool userSetDate(Date d);
  bool userSetTime(Time t);

 private:
  void showValue();
  PickerKind pickerKind_ = PickerKind::Date;
  Date date_;
  Time time_;
};

}  // namespace lumenar::forms
