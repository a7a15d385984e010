#pragma once
// A form's main menu: items with sub-items, captions, shortcuts, enabled and
// visible states and OnClick (or a linked action).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/action.h"
#include "platform/forms/component.h"
#include "platform/forms/keys.h"

namespace lumenar::forms {

class MenuItem;

class MainMenu : public Component {
 public:
  MainMenu(Form& owner, std::string name) : Component(&owner, std::move(name)) {}
  Kind kind() const override { return Kind::MainMenu; }
  const std::vector<MenuItem*>& items() const { return items_; }

 private:
  friend class MenuItem;
  std::vector<MenuItem*> items_;
};

class MenuItem : public Component, public ActionClient {
 public:
  MenuItem(MainMenu& menu, std::string name);
  MenuItem(MenuItem& parent, std::string name);
  ~MenuItem() override;

  Kind kind() const override { return Kind::MenuItem; }
  MainMenu& menu() const { return menu_; }
  MenuItem* parentItem() const { return parent_; }
  const std::vector<MenuItem*>& items() const { return items_; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  const ShortCut& shortCut() const { return shortCut_; }
  void setShortCut(ShortCut s);
  void setShortCut(std::string_view text) { setShortCut(ShortCut::parse(text)); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool checked() const { return checked_; }
  void setChecked(bool c);
  Action* action() const { return action_.get(); }
  void setAction(Action* a);

  std::function<void()> OnClick;
  // As code calls it: OnClick, or the linked action.
  void click();
  // The user picks the item: only when it and its parents are enabled and
  // visible on a form that takes input.
  bool userClick();

  void actionChanged(const Action& a) override;

 private:
  std::vector<MenuItem*>& siblings();
  MainMenu& menu_;
  MenuItem* parent_ = nullptr;
  std::vector<MenuItem*> items_;
  std::string caption_;
  ShortCut shortCut_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  Subscription<Action, ActionClient> action_{this};
};

}  // namespace lumenar::forms
