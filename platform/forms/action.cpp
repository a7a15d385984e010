#include "platform/forms/action.h"

#include <algorithm>

namespace lumenar::forms {

Action::Action(ActionList& list, std::string name) : Component(&list.form(), std::move(name)), list_(list) {
  list_.actions_.push_back(this);
  list_.changed(Change::Items);
}

Action::~Action() {
  for (ActionClient* c : std::vector<ActionClient*>(clients_)) c->actionDestroyed();
  auto& all = list_.actions_;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Action::propagate() {
  changed(Change::Text);
  for (ActionClient* c : std::vector<ActionClient*>(clients_)) c->actionChanged(*this);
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

bool Action::execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute();
  return true;
}

void Action::removeClient(ActionClient* c) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
}

}  // namespace lumenar::forms
