#pragma once
// The one interface through which a renderer follows the model: every property
// change of a component reaches the observers of that component and of the
// form that owns it, named by what changed. The renderer reads the new state
// back from the component; input goes the other way through the user* calls.
namespace lumenar::forms {

class Component;

enum class Change {
  Text,  // caption, text, lines
  Visible,
  Enabled,
  Bounds,      // position, size, alignment, tab order
  Appearance,  // colour, font, hint, password character, style options
  ReadOnly,
  Items,  // list items, columns, menu items, actions
  ItemIndex,
  Checked,
  Value,  // date and time, progress range and position, shortcut, interval
  Picture,
  ActivePage,
  Content,     // grid rows and cells
  CurrentRow,  // grid current row or column
  Selection,   // grid or list selection
  Focus,       // a form's active control
  Active,      // a form became active or inactive
  Modal,       // a form's modal state or modal result
  Children,
  Destroyed,  // only the component's address is still meaningful
};

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void changed(Component& component, Change what) = 0;
};

}  // namespace lumenar::forms
