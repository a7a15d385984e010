#pragma once
// A bank or a portfolio deleted moves every row naming it to another one:
// the titles, the cash book and the bank book among them. The move writes
// code columns only; a column holding a title's money or its settlement
// (title_settlement.h, cash_giveback.h) is never one of them.
#include <cstdint>
#include <span>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// A column of a table that holds a bank's or a portfolio's code.
struct CodeColumn {
  const char* table;
  const char* column;
};

// Every row whose column holds `from` gets `to`. Throws std::logic_error,
// writing nothing, when a column is one of the money's. Does not commit.
void moveCode(db::Transaction& tr, std::span<const CodeColumn> columns, std::int64_t from, std::int64_t to);

}  // namespace lumenar::finance
