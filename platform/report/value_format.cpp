#include "platform/report/value_format.h"

#include <cstdio>

#include "platform/base/number_format.h"

namespace lumenar::report {

namespace {

constexpr const char* kMonths[] = {"janeiro", "fevereiro", "março",    "abril",
                                   "maio",    "junho",     "julho",    "agosto",
                                   "setembro", "outubro",  "novembro", "dezembro"};

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

std::size_t runLength(std::string_view f, std::size_t i) {
  std::size_t n = 1;
  while (i + n < f.size() && lower(f[i + n]) == lower(f[i])) ++n;
  return n;
}

std::string shortMonth(unsigned m) {
  // The first three letters; "março" keeps its cedilla (two bytes in UTF-8).
  const std::string full = kMonths[m - 1];
  return m == 3 ? std::string("mar") : full.substr(0, 3);
}

}  // namespace

std::string formatDateTime(const Timestamp& value, std::string_view format) {
  const int year = static_cast<int>(value.date.year());
  const unsigned month = static_cast<unsigned>(value.date.month());
  const unsigned day = static_cast<unsigned>(value.date.day());
  std::string out;
  bool afterHour = false;
  for (std::size_t i = 0; i < format.size();) {
    const char c = lower(format[i]);
    if (format[i] == '"' || format[i] == '\'') {
      const std::size_t close = format.find(format[i], i + 1);
      const std::size_t end = close == std::string_view::npos ? format.size() : close;
      out.append(format.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const std::size_t n = runLength(format, i);
    switch (c) {
      case 'd':
        out += n >= 2 ? twoDigits(static_cast<int>(day)) : std::to_string(day);
        break;
      case 'y':
        out += n >= 3 ? std::to_string(year) : twoDigits(year % 100);
        break;
      case 'h':
        out += n >= 2 ? twoDigits(value.time.hour) : std::to_string(value.time.hour);
        afterHour = true;
        break;
      case 'n':
        out += n >= 2 ? twoDigits(value.time.minute) : std::to_string(value.time.minute);
        break;
      case 's':
        out += n >= 2 ? twoDigits(value.time.second) : std::to_string(value.time.second);
        break;
      case 'm':
        if (afterHour && n <= 2)
          out += n == 2 ? twoDigits(value.time.minute) : std::to_string(value.time.minute);
        else if (n >= 4)
          out += kMonths[month - 1];
        else if (n == 3)
          out += shortMonth(month);
        else
          out += n == 2 ? twoDigits(static_cast<int>(month)) : std::to_string(month);
        break;
      default:
        out.append(format.substr(i, n));
        break;
    }
    if (c != 'h' && c != 'm' && c != ':' && c != ' ' && c != 'n' && c != 's') afterHour = false;
    i += n;
  }
  return out;
}

void formatValue(const db::Value& value, std::string_view mask, std::string& out) {
  using namespace lumenar::db;
  if (const auto* d = std::get_if<Decimal>(&value)) {
    if (mask.empty())
      out = d->formatBr(d->scale(), false);
    else
      formatWithMask(mask, *d, out);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    out = *text;
  } else {
    out = formatValue(value, mask);
  }
}

std::string formatValue(const db::Value& value, std::string_view mask) {
  using namespace lumenar::db;
  if (isNull(value)) return {};
  if (const auto* d = std::get_if<Decimal>(&value))
    return mask.empty() ? d->formatBr(d->scale(), false) : formatWithMask(mask, *d);
  if (const auto* i = std::get_if<std::int64_t>(&value))
    return mask.empty() ? std::to_string(*i) : formatWithMask(mask, Decimal::fromInt(*i));
  if (const auto* f = std::get_if<double>(&value)) return formatWithMask(mask, *f);
  if (const auto* date = std::get_if<Date>(&value))
    return formatDateTime({*date, {}}, mask.empty() ? "dd/mm/yyyy" : mask);
  if (const auto* t = std::get_if<Time>(&value))
    return formatDateTime({makeDate(1899, 12, 30), *t}, mask.empty() ? "hh:nn:ss" : mask);
  if (const auto* ts = std::get_if<Timestamp>(&value))
    return formatDateTime(*ts, mask.empty() ? "dd/mm/yyyy hh:nn:ss" : mask);
  return toText(value);
}

}  // namespace lumenar::report
