/*
 * Ties a component to its form by registration and passes each change first to its own observers,
 * then to the form's.
 */
#include "platform/forms/component.h"

#include "platform/forms/form.h"

namespace lumenar::forms {

Component::Component(Form* owner, std::string name) : name_(std::move(name)), form_(owner) {
  if (owner) owner->registerComponent(this);
}

Component::~Component() {
  // The derived part is already gone here, so observers must not call kind() or cast the reference
  // down.
  changed(Change::Destroyed);
  if (form_ && static_cast<Component*>(form_) != this) form_->unregisterComponent(this);
}

Application& Component::application() const { return form_->application(); }

void Component::addObserver(Observer* o) { observers_.add(o); }

void Component::removeObserver(Observer* o) { observers_.remove(o); }

void Component::changed(Change what) {
  observers_.tell([&](Observer& o) { o.changed(*this, what); });
  // A form is its own form_, and without this check its observers would be told twice.
  if (form_ && static_cast<Component*>(form_) != this)
    form_->observers_.tell([&](Observer& o) { o.changed(*this, what); });
}

}  // namespace lumenar::forms
