#pragma once
// Action lists: named actions with a caption, a shortcut and OnExecute, which
// buttons and menu items can be linked to (they then show the action's
// caption and enabled state, and run it when clicked). A shortcut runs its
// action from anywhere on the form, when the action is enabled.
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/component.h"
#include "platform/forms/keys.h"

namespace lumenar::forms {

class Action;

// A button or menu item that follows an action.
class ActionClient {
 public:
  virtual void actionChanged(const Action& a) = 0;

 protected:
  ~ActionClient() = default;
};

class ActionList : public Component {
 public:
  ActionList(Form& owner, std::string name) : Component(&owner, std::move(name)) {}
  Kind kind() const override { return Kind::ActionList; }
  const std::vector<Action*>& actions() const { return actions_; }

 private:
  friend class Action;
  std::vector<Action*> actions_;
};

class Action : public Component {
 public:
  Action(ActionList& list, std::string name);
  ~Action() override;

  Kind kind() const override { return Kind::Action; }
  ActionList& list() const { return list_; }
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  const ShortCut& shortCut() const { return shortCut_; }
  void setShortCut(ShortCut s);
  void setShortCut(std::string_view text) { setShortCut(ShortCut::parse(text)); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  const std::string& hint() const { return hint_; }
  void setHint(std::string h);

  std::function<void()> OnExecute;
  // Runs OnExecute when enabled; false when disabled or without a handler.
  bool execute();

  // The clients that follow it; a client holds it through a Subscription.
  using Component::addObserver;
  using Component::removeObserver;
  void addObserver(ActionClient* c) { clients_.add(c); }
  void removeObserver(ActionClient* c) { clients_.remove(c); }

 private:
  void propagate();
  ActionList& list_;
  std::string caption_;
  ShortCut shortCut_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
  ObserverList<ActionClient> clients_;
};

}  // namespace lumenar::forms
