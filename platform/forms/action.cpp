/*
 * Each setter stores its value and then calls propagate(), so a client that reads the action
 * inside actionChanged() already sees the new state.
 */
#include "platform/forms/action.h"

#include <algorithm>

namespace lumenar::forms {

Action::Action(ActionList& list, std::string name) : Component(&list.form(), std::move(name)), list_(list) {
  list_.actions_.push_back(this);
  list_.changed(Change::Items);
}

Action::~Action() {
  // The list holds plain pointers, so the action takes itself out before its memory goes.
  auto& all = list_.actions_;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Action::propagate() {
  changed(Change::Text);
  clients_.tell([&](ActionClient& c) { c.actionChanged(*this); });
}

void Action::setCaption(std::string c) {
  caption_ = std::move(c);
  propagate();
}

void Action::setShortCut(ShortCut s) {
  shortCut_ = s;
  propagate();
}

void Action::setEnabled(bool e) {
  enabled_ = e;
  propagate();
}

void Action::setVisible(bool v) {
  visible_ = v;
  propagate();
}

void Action::setHint(std::string h) {
  hint_ = std::move(h);
  propagate();
}

// The false return lets a caller tell a disabled or unhandled action from one that ran.
bool Action::execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute();
  return true;
}

}  // namespace lumenar::forms
