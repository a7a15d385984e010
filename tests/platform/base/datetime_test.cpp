// Dates as users type them: "dd/mm/aaaa", real dates only; the program's
// clock and random source, the system's unless a run fixes its own.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "platform/base/datetime.h"
#include "platform/base/random_source.h"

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

TEST(WallClock, TodayAndNowFollowAFixedClockUntilItIsEmptied) {
  std::tm tm{};
  tm.tm_year = 2031 - 1900, tm.tm_mon = 1, tm.tm_mday = 28, tm.tm_hour = 23, tm.tm_min = 59, tm.tm_sec = 30;
  tm.tm_isdst = -1;
  const auto at = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  setWallClock([at] { return at; });
  EXPECT_EQ(today(), makeDate(2031, 2, 28));
  EXPECT_EQ(timeNow(), (Time{23, 59, 30, 0}));
  EXPECT_EQ(wallClockNow(), at);
  setWallClock({});
  EXPECT_NE(today(), makeDate(2031, 2, 28));
}

TEST(RandomSource, DrawsFollowAFixedSourceUntilItIsEmptied) {
  std::uint32_t next = 7;
  setRandomSource([&next] { return next++; });
  RandomBits bits;
  EXPECT_EQ(bits(), 7u);
  EXPECT_EQ(bits(), 8u);
  setRandomSource({});
  std::set<std::uint32_t> drawn;
  for (int i = 0; i < 8; ++i) drawn.insert(bits());
  EXPECT_GT(drawn.size(), 1u) << "the system's entropy again";
}

}  // namespace
}  // namespace lumenar
