#pragma once
// The six price tables of a sale (PRODUTOS.VALOR1..VALOR6) and the user's
// right to sell on each, his flags O011 (table 1) to O016 (table 6).
// The list offers only granted tables, and leaving it refuses only a table
// whose right is refused.
#include <string>

namespace lumenar::sales {

inline constexpr int kPriceTables = 6;

// "O011" for table 1 .. "O016" for table 6.
std::string tableFlag(int table);

}  // namespace lumenar::sales
