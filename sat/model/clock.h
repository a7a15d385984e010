#pragma once
// The local time and the thread id the CF-e engine stamps its exception lines
// and exchange-log names with. Both come from replaceable sources, so a run can
// be reproduced at a fixed instant and thread.
#include <cstdint>
#include <functional>

#include "platform/base/datetime.h"

namespace lumenar::sat {

struct Instant {
  Date date{};
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The local time to the millisecond; the source set by setClock when there is one.
Instant now();
// An empty source restores the system clock.
void setClock(std::function<Instant()> source);

// The operating system's id of the calling thread; the source set by
// setThreadIdSource when there is one.
std::int64_t threadId();
void setThreadIdSource(std::function<std::int64_t()> source);

}  // namespace lumenar::sat
