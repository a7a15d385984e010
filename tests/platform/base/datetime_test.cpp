// Dates as users type them: "dd/mm/aaaa", real dates only.
#include <gtest/gtest.h>

#include "platform/base/datetime.h"

namespace lumenar {
namespace {

TEST(ParseBr, TypedDates) {
  struct Case {
    const char* typed;
    std::optional<Date> date;
  };
  const Case cases[] = {
      {"12/01/2027", makeDate(2027, 1, 12)},
      {" 1/2/2027 ", makeDate(2027, 2, 1)},
      {"29/02/2028", makeDate(2028, 2, 29)},
      {"29/02/2027", std::nullopt},
      {"31/04/2027", std::nullopt},
      {"12/13/2027", std::nullopt},
      {"12/01/27", std::nullopt},
      {"12-01-2027", std::nullopt},
      {"12/01/2027/1", std::nullopt},
      {"", std::nullopt},
      {"//", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseBr(c.typed), c.date) << c.typed;
}

// What reports and windows show: a real date spelt whole, and any other
// value the engine or a calculation can hand over spelt as before.
TEST(ToBr, DatesAsShown) {
  using std::chrono::day, std::chrono::month, std::chrono::year;
  struct Case {
    Date date;
    const char* shown;
  };
  const Case cases[] = {
      {Date{year{2027}, month{1}, day{12}}, "12/01/2027"},
      {Date{year{2028}, month{2}, day{29}}, "29/02/2028"},
      {Date{year{1999}, month{10}, day{9}}, "09/10/1999"},
      {Date{year{0}, month{1}, day{1}}, "01/01/0000"},
      {Date{year{99}, month{12}, day{31}}, "31/12/0099"},
      {Date{year{9999}, month{12}, day{31}}, "31/12/9999"},
      {Date{year{10000}, month{1}, day{1}}, "01/01/10000"},
      {Date{year{-1}, month{1}, day{1}}, "01/01/-001"},
      {Date{year{2027}, month{13}, day{40}}, "40/13/2027"},
      {Date{year{2027}, month{0}, day{0}}, "00/00/2027"},
      {Date{year{2027}, month{1}, day{200}}, "200/01/2027"},
  };
  for (const Case& c : cases) EXPECT_EQ(toBr(c.date), c.shown) << c.shown;
}

}  // namespace
}  // namespace lumenar
