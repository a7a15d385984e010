/*
 * Keeps one replaceable clock for the process under a mutex; an empty function stands for
 * steady_clock.
 */
#include "platform/net/wait_clock.h"

#include <mutex>

namespace lumenar::net {
namespace {

std::mutex clockMutex;
WaitClock& setClock() {
  static WaitClock clock;
  return clock;
}

}  // namespace

std::chrono::steady_clock::time_point waitClockNow() {
  WaitClock clock;
  {
    // Only the copy is made under the lock, so the clock runs unlocked and may itself call
    // setWaitClock.
    const std::lock_guard<std::mutex> lock(clockMutex);
    clock = setClock();
  }
  return clock ? clock() : std::chrono::steady_clock::now();
}

bool waitClockSet() {
  const std::lock_guard<std::mutex> lock(clockMutex);
  return static_cast<bool>(setClock());
}

void setWaitClock(WaitClock clock) {
  const std::lock_guard<std::mutex> lock(clockMutex);
  setClock() = std::move(clock);
}

}  // namespace lumenar::net
