#include "platform/forms/timer.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::forms {

Timer::Timer(Form& owner, std::string name) : Component(&owner, std::move(name)), app_(&application()) {
  app_->addTimer(this);
  restart();
}

Timer::~Timer() {
  if (Application* app = app_.get()) app->removeTimer(this);
}

void Timer::restart() { due_ = application().now() + interval_; }

void Timer::setInterval(int ms) {
  interval_ = ms;
  restart();
  changed(Change::Value);
}

void Timer::setEnabled(bool e) {
  if (e && !enabled_) restart();
  enabled_ = e;
  changed(Change::Enabled);
}

void Timer::tick() {
  // A copy: the handler may destroy the form and this timer with it.
  std::function<void()> handler = OnTimer;
  application().guarded(handler);
}

}  // namespace lumenar::forms
