#pragma once
// The base of everything a window owns by name: controls, timers, menus and
// action lists. A component belongs to one form for its whole life, and the
// form finds it by name (case-insensitive, as the windows' code expects).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/watch.h"
#include "platform/forms/observer.h"

namespace lumenar::forms {

class Application;
class Form;

// One value per kind of component, so a renderer can pick a widget per kind.
enum class Kind {
  Form,
  Label,
  Edit,
  MaskEdit,
  Memo,
  Button,
  BitBtn,
  SpeedButton,
  CheckBox,
  RadioButton,
  RadioGroup,
  ComboBox,
  ListBox,
  DateTimePicker,
  PageControl,
  TabSheet,
  Panel,
  GroupBox,
  ScrollBox,
  Image,
  ProgressBar,
  DBEdit,
  DBMemo,
  DBText,
  DBCheckBox,
  DBRadioGroup,
  DBComboBox,
  DBLookupComboBox,
  DBGrid,
  Timer,
  MainMenu,
  MenuItem,
  ActionList,
  Action,
};

class Component : public Watchable {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual Kind kind() const = 0;
  const std::string& name() const { return name_; }
  Form& form() const { return *form_; }
  Application& application() const;

  std::int64_t tag() const { return tag_; }
  void setTag(std::int64_t t) { tag_ = t; }

  void addObserver(Observer* o);
  void removeObserver(Observer* o);

 protected:
  // owner is null only for a form, which then calls becomeOwnForm().
  Component(Form* owner, std::string name);
  void becomeOwnForm(Form* self) { form_ = self; }
  // Tells this component's observers and its form's observers.
  void changed(Change what);

 private:
  std::string name_;
  Form* form_;
  std::int64_t tag_ = 0;
  ObserverList<Observer> observers_;
};

}  // namespace lumenar::forms
