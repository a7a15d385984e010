/*
 * Finds the UTC offset that applies to a state code and turns an instant into the date and time of
 * such an offset. The table decides which zones a state may use, and the same text check guards
 * both the fallback for unknown codes and the conversion.
 */
#include "invoices/state_clock.h"

#include <array>
#include <cctype>

namespace lumenar::invoices {

namespace {

// The second zone stays empty for a state that has one.
struct StateZones {
  std::string_view uf;
  std::array<std::string_view, 2> zones;  // the main zone first
};

constexpr StateZones kStates[] = {
    {"AC", {"-05:00"}}, {"AL", {"-03:00"}}, {"AP", {"-03:00"}}, {"AM", {"-04:00", "-05:00"}},
    {"BA", {"-03:00"}}, {"CE", {"-03:00"}}, {"DF", {"-03:00"}}, {"ES", {"-03:00"}},
    {"GO", {"-03:00"}}, {"MA", {"-03:00"}}, {"MT", {"-04:00"}}, {"MS", {"-04:00"}},
    {"MG", {"-03:00"}}, {"PA", {"-03:00"}}, {"PB", {"-03:00"}}, {"PR", {"-03:00"}},
    {"PE", {"-03:00", "-02:00"}}, {"PI", {"-03:00"}}, {"RJ", {"-03:00"}}, {"RN", {"-03:00"}},
    {"RS", {"-03:00"}}, {"RO", {"-04:00"}}, {"RR", {"-04:00"}}, {"SC", {"-03:00"}},
    {"SP", {"-03:00"}}, {"SE", {"-03:00"}}, {"TO", {"-03:00"}},
};

// The size is tested first, so the positions read after it exist. "-03:00" passes and "-3:00"
// fails; hours go up to 14, minutes to 59.
bool offsetText(std::string_view tz) {
  const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(tz[i])) != 0; };
  return tz.size() == 6 && (tz[0] == '-' || tz[0] == '+') && digit(1) && digit(2) && tz[3] == ':' && digit(4) &&
         digit(5) && (tz[1] - '0') * 10 + (tz[2] - '0') <= 14 && (tz[4] - '0') < 6;
}

}  // namespace

std::string stateUtcOffset(std::string_view uf, std::string_view configured) {
  for (const StateZones& s : kStates) {
    if (s.uf != uf) continue;
    // Without the empty test, a blank setting would match the unused second slot and return no
    // offset. "AM" with "-05:00" gives "-05:00"; "SP" with the same setting gives "-03:00".
    for (std::string_view z : s.zones)
      if (!z.empty() && z == configured) return std::string(z);
    return std::string(s.zones[0]);
  }
  return offsetText(configured) ? std::string(configured) : std::string();
}

Timestamp wallClock(std::chrono::sys_seconds instant, std::string_view offset) {
  using namespace std::chrono;
  // Stays 0, meaning UTC, when the offset cannot be read.
  int minutes = 0;
  if (offsetText(offset)) {
    minutes = ((offset[1] - '0') * 10 + (offset[2] - '0')) * 60 + (offset[4] - '0') * 10 + (offset[5] - '0');
    if (offset[0] == '-') minutes = -minutes;
  }
  const sys_seconds local = instant + std::chrono::minutes{minutes};
  // floor goes to the earlier day, so the time of day is not negative even before 1970. 01:30 UTC
  // at -03:00 becomes 22:30 of the previous day.
  const sys_days day = floor<days>(local);
  const hh_mm_ss<seconds> t{local - day};
  return Timestamp{Date{day}, Time{static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
                                   static_cast<int>(t.seconds().count()), 0}};
}

}  // namespace lumenar::invoices
