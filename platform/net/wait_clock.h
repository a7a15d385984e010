#pragma once
// The clock every wait of the network layer is measured by (an exchange's
// time-out, a line service's deadline): the system's steady clock, unless
// another was set. A test sets its own to end a wait at the moment it
// chooses (when its server holds an answer back), so no test of a time-out
// depends on how fast the computer is.
#include <chrono>
#include <functional>

namespace lumenar::net {

using WaitClock = std::function<std::chrono::steady_clock::time_point()>;

// Now, by the clock set (the system's when none is).
std::chrono::steady_clock::time_point waitClockNow();
// Whether a clock other than the system's is set.
bool waitClockSet();
// An empty clock restores the system's.
void setWaitClock(WaitClock clock);

}  // namespace lumenar::net
