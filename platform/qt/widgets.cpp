#include "platform/qt/widgets.h"

#include "platform/qt/binding.h"

namespace lumenar::qt {

std::unique_ptr<Binding> makeBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  using forms::Kind;
  switch (control.kind()) {
    case Kind::Edit:
    case Kind::MaskEdit:
    case Kind::Memo:
    case Kind::DBEdit:
    case Kind::DBMemo:
      return makeTextBinding(window, control, area);
    case Kind::Button:
    case Kind::BitBtn:
    case Kind::SpeedButton:
    case Kind::CheckBox:
    case Kind::DBCheckBox:
    case Kind::RadioButton:
    case Kind::RadioGroup:
    case Kind::DBRadioGroup:
      return makeButtonBinding(window, control, area);
    case Kind::ComboBox:
    case Kind::DBComboBox:
    case Kind::DBLookupComboBox:
    case Kind::ListBox:
      return makeListBinding(window, control, area);
    case Kind::Label:
    case Kind::DBText:
    case Kind::Image:
    case Kind::ProgressBar:
    case Kind::DateTimePicker:
      return makeDisplayBinding(window, control, area);
    case Kind::Panel:
    case Kind::GroupBox:
    case Kind::PageControl:
    case Kind::TabSheet:
      return makeContainerBinding(window, control, area);
    case Kind::ScrollBox:
      return makeScrollBinding(window, control, area);
    case Kind::DBGrid:
      return makeGridBinding(window, control, area);
    default:
      return nullptr;
  }
}

}  // namespace lumenar::qt
