#include "sat/model/clock.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>

namespace lumenar::sat {
namespace {

std::mutex sourcesMutex;
std::function<Instant()> clockSource;
std::function<std::int64_t()> threadSource;

Instant systemNow() {
  const auto current = wallClockNow();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(current);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(current.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return {makeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)),
          tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis)};
}

}  // namespace

Instant now() {
  std::function<Instant()> source;
  {
    const std::lock_guard lock(sourcesMutex);
    source = clockSource;
  }
  return source ? source() : systemNow();
}

void setClock(std::function<Instant()> source) {
  const std::lock_guard lock(sourcesMutex);
  clockSource = std::move(source);
}

std::int64_t threadId() {
  std::function<std::int64_t()> source;
  {
    const std::lock_guard lock(sourcesMutex);
    source = threadSource;
  }
  return source ? source() : static_cast<std::int64_t>(::gettid());
}

void setThreadIdSource(std::function<std::int64_t()> source) {
  const std::lock_guard lock(sourcesMutex);
  threadSource = std::move(source);
}

}  // namespace lumenar::sat
