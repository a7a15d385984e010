/*
 * Writes dates and times as text, reads back a typed Brazilian date, and tells the current moment.
 * today() and timeNow() go through localNow() to wallClockNow(), which asks the clock given to
 * setWallClock or, when that is empty, the system's. clockMutex guards that shared clock.
 */
#include "platform/base/datetime.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace lumenar {

std::string toIso(Date d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}

std::string toIso(Time t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string toBr(Date d) {
  const unsigned day = static_cast<unsigned>(d.day());
  const unsigned month = static_cast<unsigned>(d.month());
  const int year = static_cast<int>(d.year());
  // A report writes a date on each of its lines: a date of two-digit day and
  // month and a four-digit year is spelt digit by digit, a formatted print
  // costing some forty times as much; any other keeps the print's spelling.
  if (day <= 99 && month <= 99 && year >= 0 && year <= 9999) {
    std::string out = "00/00/0000";
    // Keeps only the last digit of n, so callers need not strip the higher ones: for 2026, y / 100
    // is 20 and gives '0'.
    const auto digit = [](unsigned n) { return static_cast<char>('0' + n % 10); };
    const auto y = static_cast<unsigned>(year);
    out[0] = digit(day / 10);
    out[1] = digit(day);
    out[3] = digit(month / 10);
    out[4] = digit(month);
    out[6] = digit(y / 1000);
    out[7] = digit(y / 100);
    out[8] = digit(y / 10);
    out[9] = digit(y);
    return out;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", day, month, year);
  return buf;
}

std::optional<Date> parseBr(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int at = 0;
  for (const char c : text) {
    if (c == '/') {
      // A third slash is refused here, before at could index past the arrays.
      if (++at > 2) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      parts[at] = parts[at] * 10 + (c - '0');
      // Refusing the fifth digit also keeps parts far from overflowing an int, however long the
      // text.
      if (++digits[at] > 4) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (at != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
    return std::nullopt;
  const Date d = makeDate(parts[2], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[0]));
  // The form alone lets 31/02/2026 through; ok() refuses it.
  if (!d.ok()) return std::nullopt;
  return d;
}

namespace {
std::mutex clockMutex;
WallClock fixedClock;

std::tm localNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(wallClockNow());
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}
}  // namespace

std::chrono::system_clock::time_point wallClockNow() {
  WallClock clock;
  {
    const std::lock_guard lock(clockMutex);
    // The clock is copied under the lock and called after it is released, so a slow clock holds
    // nobody up and one that calls setWallClock does not deadlock.
    clock = fixedClock;
  }
  return clock ? clock() : std::chrono::system_clock::now();
}

void setWallClock(WallClock clock) {
  const std::lock_guard lock(clockMutex);
  fixedClock = std::move(clock);
}

Date today() {
  std::tm tm = localNow();
  // A tm counts years from 1900 and months from 0.
  return makeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

Time timeNow() {
  std::tm tm = localNow();
  return Time{tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

}  // namespace lumenar
