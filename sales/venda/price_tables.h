#pragma once
// The six price tables of a sale (PRODUTOS.VALOR1..VALOR6) and the user's
// right to sell on each, his flags O011 (table 1) to O016 (table 6).
#include <string>
#include <string_view>

namespace lumenar::sales {

inline constexpr int kPriceTables = 6;

// The staff window stores "S" or "N"; any other value, an empty one among
// them, is unset. The list offers only granted tables, and leaving it refuses
// only a table whose right is refused.
enum class TableRight { Granted, Refused, Unset };

// "O011" for table 1 .. "O016" for table 6.
std::string tableFlag(int table);
TableRight tableRight(std::string_view flag);

}  // namespace lumenar::sales
