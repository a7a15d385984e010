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

}  // namespace
}  // namespace lumenar
