#include "platform/forms/component.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace lumenar::forms {

Component::Component(Form* owner, std::string name) : name_(std::move(name)), form_(owner) {
  if (owner) owner->registerComponent(this);
}

Component::~Component() {
  changed(Change::Destroyed);
  if (form_ && static_cast<Component*>(form_) != this) form_->unregisterComponent(this);
}

Application& Component::application() const { return form_->application(); }

void Component::addObserver(Observer* o) { observers_.push_back(o); }

void Component::removeObserver(Observer* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Component::changed(Change what) {
  for (Observer* o : std::vector<Observer*>(observers_)) o->changed(*this, what);
  if (form_ && static_cast<Component*>(form_) != this)
    for (Observer* o : std::vector<Observer*>(form_->observers_)) o->changed(*this, what);
}

}  // namespace lumenar::forms
