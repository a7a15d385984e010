#pragma once
// The ORDER BY of item lists and order prints: the user's O047 or the "Ordem"
// tab choose it by their first character; code entry lists the newest first.
#include <string>
#include <string_view>

namespace lumenar::sales {

inline constexpr const char* kNewestFirst = "itensorca.codigo desc";

// "1" name, "2" code, "3" sector and name, "5" newest first, else entry order.
std::string printOrder(std::string_view code);

}  // namespace lumenar::sales
