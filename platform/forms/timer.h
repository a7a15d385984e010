#pragma once
// A timer of a form. It runs on the application's clock (Application::
// advanceTime), so tests decide when ticks happen; a tick runs OnTimer under the
// error box, as every event handler does. Enabling it, or changing its
// interval, starts a new interval from now.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/component.h"

namespace lumenar::forms {

class Timer : public Component {
 public:
  Timer(Form& owner, std::string name);
  ~Timer() override;

  Kind kind() const override { return Kind::Timer; }
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled with a positive interval and a handler.
  bool running() const { return enabled_ && interval_ > 0 && OnTimer; }

  std::function<void()> OnTimer;

 private:
  friend class Application;
  void restart();
  void tick();

  Watch<Application> app_;
  int interval_ = 1000;
  bool enabled_ = true;
  std::int64_t due_ = 0;
};

}  // namespace lumenar::forms
