// Due dates move forward only, a day at a time, until they meet the client's
// fixed day of the month, the next month when the client pays a month later,
// and the weekday of the client or of the payment condition.
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "core/funcoes/funcoes.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

namespace {

constexpr std::string_view kWeekdays = "1-2-3-4-5-6-7";
constexpr std::string_view kDaysOfMonth =
    "00-01-02-03-04-05-06-07-08-09-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-25-26-27-28-29-30-31";
// Condition weekday names in the order of the client's "1" (Sunday) to "7" (Saturday).
constexpr std::array<std::string_view, 7> kConditionDays = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};

// The number a text stands for when the text is a piece of the list; nullopt
// when it is not, or is a piece that is no number ("1-").
std::optional<int> numberIn(std::string_view text, std::string_view list) {
  if (text.empty() || list.find(text) == std::string_view::npos) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

unsigned dayOf(Date d) { return static_cast<unsigned>(d.day()); }
unsigned monthOf(Date d) { return static_cast<unsigned>(d.month()); }
// 1 = Sunday ... 7 = Saturday.
unsigned weekdayOf(Date d) { return std::chrono::weekday{std::chrono::sys_days{d}}.c_encoding() + 1; }

Date forwardToDay(Date date, int day) {
  while (dayOf(date) != static_cast<unsigned>(day)) date = addDays(date, 1);
  return date;
}

}  // namespace

Date Tfrmfuncoes::AdjustDueDate(std::string_view conditionWeekday, std::string_view clientWeekday, Date date,
                                std::string_view clientDayOfMonth, std::string_view conditionFixesWeekday,
                                std::string_view clientDueRule, Date today) {
  int weekday = numberIn(clientWeekday, kWeekdays).value_or(0);

  int day = 0;
  if (auto d = numberIn(clientDayOfMonth, kDaysOfMonth))
    day = *d;
  else if (!clientDayOfMonth.empty())
    session.app.dialogs().message("Verifique o campo \"Dia Fixo de Vencimento\" na aba Administrativo desse cliente");

  if (day > 0) date = forwardToDay(date, day);
  if (clientDueRule == "L" && monthOf(date) == monthOf(today))
    while (monthOf(date) == monthOf(today)) date = addDays(date, 1);
  if (day > 0) date = forwardToDay(date, day);

  if (conditionFixesWeekday == "S" || clientWeekday != "0") {
    weekday = 0;
    for (unsigned i = 0; i < kConditionDays.size() && weekday == 0; ++i)
      if (conditionWeekday == kConditionDays[i] || clientWeekday == std::to_string(i + 1))
        weekday = static_cast<int>(i) + 1;
  }
  if (weekday > 0)
    while (weekdayOf(date) != static_cast<unsigned>(weekday)) date = addDays(date, 1);
  return date;
}

}  // namespace lumenar::core
