#pragma once
// How long a test waits for a server, a process or an event before it calls
// it failed: long enough for a loaded two-core machine running the suite in
// parallel, while every wait ends as soon as the thing is ready.
#include <chrono>
#include <functional>
#include <thread>

namespace lumenar::test {

inline constexpr std::chrono::seconds kReadyWait{60};

// Polls `ready` every `step` until it holds or `wait` (kReadyWait) passes;
// whether it held.
inline bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds step = std::chrono::milliseconds(5),
                      std::chrono::milliseconds wait = kReadyWait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace lumenar::test
