#pragma once
// Rows written with codes of their own (an import that keeps the codes of the
// file) leave the table's generator behind them: the next row registered in
// the shop would take one of those codes and be refused as a duplicate. The
// generator is moved past them; generators never go back, so one that is
// already ahead stays where it is.
#include <cstdint>
#include <string_view>

namespace lumenar::db {

class Transaction;

// generator: a name of this program's own schema, never a text from outside.
void moveGeneratorPast(Transaction& tr, std::string_view generator, std::int64_t highest);

}  // namespace lumenar::db
