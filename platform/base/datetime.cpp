#include "platform/base/datetime.h"

#include <cstdio>
#include <ctime>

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
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", static_cast<unsigned>(d.day()),
                static_cast<unsigned>(d.month()), static_cast<int>(d.year()));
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
      if (++at > 2) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      parts[at] = parts[at] * 10 + (c - '0');
      if (++digits[at] > 4) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (at != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
    return std::nullopt;
  const Date d = makeDate(parts[2], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[0]));
  if (!d.ok()) return std::nullopt;
  return d;
}

namespace {
std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}
}  // namespace

Date today() {
  std::tm tm = localNow();
  return makeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

Time timeNow() {
  std::tm tm = localNow();
  return Time{tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

}  // namespace lumenar
