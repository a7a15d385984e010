/*
 * Maintains a tree of menu items that enter their parent's or menu's list on construction and
 * leave it on destruction, with each setter reporting its change to observers. A linked action
 * overwrites the item's caption, shortcut, enabled and visible state whenever actionChanged runs.
 * User picks must pass the checks in userClick before they reach click, which code may call
 * directly.
 */
#include "platform/forms/menu.h"

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::forms {

MenuItem::MenuItem(MainMenu& menu, std::string name) : Component(&menu.form(), std::move(name)), menu_(menu) {
  siblings().push_back(this);
  menu_.changed(Change::Items);
}

MenuItem::MenuItem(MenuItem& parent, std::string name)
    : Component(&parent.form(), std::move(name)), menu_(parent.menu_), parent_(&parent) {
  siblings().push_back(this);
  parent.changed(Change::Items);
}

MenuItem::~MenuItem() {
  auto& s = siblings();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

std::vector<MenuItem*>& MenuItem::siblings() { return parent_ ? parent_->items_ : menu_.items_; }

void MenuItem::setCaption(std::string c) {
  caption_ = std::move(c);
  changed(Change::Text);
}

void MenuItem::setShortCut(ShortCut s) {
  shortCut_ = s;
  changed(Change::Value);
}

void MenuItem::setEnabled(bool e) {
  enabled_ = e;
  changed(Change::Enabled);
}

void MenuItem::setVisible(bool v) {
  visible_ = v;
  changed(Change::Visible);
}

void MenuItem::setChecked(bool c) {
  checked_ = c;
  changed(Change::Checked);
}

void MenuItem::setAction(Action* a) {
  action_.set(a);
  // The action's state is copied at once; unlinking with null leaves the last copied values in
  // place.
  if (a) actionChanged(*a);
}

void MenuItem::actionChanged(const Action& a) {
  setCaption(a.caption());
  setShortCut(a.shortCut());
  setEnabled(a.enabled());
  setVisible(a.visible());
}

void MenuItem::click() {
  if (OnClick)
    OnClick();
  else if (action_)
    action_->execute();
}

bool MenuItem::userClick() {
  // One disabled or hidden ancestor blocks the whole branch, though the item's own flags stay
  // untouched.
  for (const MenuItem* i = this; i; i = i->parent_)
    if (!i->enabled_ || !i->visible_) return false;
  if (!form().visible() || !application().acceptsInput(form())) return false;
  application().guarded([this] { click(); });
  return true;
}

}  // namespace lumenar::forms
