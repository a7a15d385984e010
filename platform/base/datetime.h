#pragma once
// Calendar date and time of day as the database keeps them (DATE and TIME are
// separate columns; no column holds a combined timestamp).
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <compare>
#include <cstdint>
#include <string>

namespace lumenar {

using Date = std::chrono::year_month_day;

struct Time {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int fraction = 0;  // ten-thousandths of a second, as the database stores them
  auto operator<=>(const Time&) const = default;
};

struct Timestamp {
  Date date{};
  Time time{};
  auto operator<=>(const Timestamp&) const = default;
};

inline Date makeDate(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

inline Date addDays(Date d, int days) {
  return Date{std::chrono::sys_days{d} + std::chrono::days{days}};
}

inline int daysBetween(Date from, Date to) {
  return static_cast<int>((std::chrono::sys_days{to} - std::chrono::sys_days{from}).count());
}

// ISO text, used for logs and SQL literals ("2026-12-12", "14:05:09").
std::string toIso(Date d);
std::string toIso(Time t);
// Brazilian display form "12/12/2026".
std::string toBr(Date d);
// The date a user typed as "dd/mm/aaaa" (day and month of one or two digits,
// blanks around ignored); nothing when it is not a real date in that form.
std::optional<Date> parseBr(std::string_view text);

// The wall clock every date and time of the program is read from: the
// system's, unless a run that must repeat itself (a test, a replayed walk)
// fixes another. An empty clock restores the system's. today() and
// timeNow() are its local date and time.
using WallClock = std::function<std::chrono::system_clock::time_point()>;
std::chrono::system_clock::time_point wallClockNow();
void setWallClock(WallClock clock);

Date today();
Time timeNow();

}  // namespace lumenar
