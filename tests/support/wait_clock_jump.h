#pragma once
// The network layer's waits measured by a clock of the test's: the system's
// steady clock until `when` first holds (the test's server says it holds its
// answer back), then an hour ahead. A time-out under test is then reached at
// that moment, neither before the request went out nor after the answer
// came, however fast or slow the computer is; the wait itself may be as long
// as a real exchange allows.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/net/wait_clock.h"

namespace lumenar::test {

class WaitClockJump {
 public:
  explicit WaitClockJump(std::function<bool()> when) : state_(std::make_shared<State>()) {
    state_->when = std::move(when);
    net::setWaitClock([state = state_] {
      if (state->armed && state->when()) {
        state->armed = false;
        ++state->jumps;
      }
      return std::chrono::steady_clock::now() + std::chrono::hours(state->jumps.load());
    });
  }
  ~WaitClockJump() { net::setWaitClock({}); }
  WaitClockJump(const WaitClockJump&) = delete;
  WaitClockJump& operator=(const WaitClockJump&) = delete;

  // How many times the clock has jumped.
  int jumps() const { return state_->jumps; }
  // Jumps once more the next time `when` holds (each jump adds an hour, so
  // a wait begun after a jump has its whole time again).
  void rearm() { state_->armed = true; }

 private:
  struct State {
    std::function<bool()> when;
    std::atomic<bool> armed{true};
    std::atomic<int> jumps{0};
  };
  std::shared_ptr<State> state_;
};

}  // namespace lumenar::test
