#pragma once
// One statement for many rows: the statement that writes one row (an insert,
// an update) run for a list of rows as EXECUTE BLOCKs, each row's values
// bound as the block's parameters, so a sale of twenty lines writes them in
// one round trip instead of twenty. A block holds as many rows as the engine
// takes in one statement (its text and its 256 table contexts); a longer list
// is cut into blocks. The rows are written in the order given, and a failure
// of any row fails the whole statement.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/statement.h"

namespace lumenar::db {

// A parameter of the row's statement and the type the block declares it
// with, normally that of the column it goes into: "type of column
// itenspedido.qtde".
struct BlockParam {
  std::string name;
  std::string type;
};

class RowBlock {
 public:
  // rowSql: the statement for one row, its parameters named (":vqtde"); every
  // one of them in params.
  RowBlock(std::string_view rowSql, std::vector<BlockParam> params);

  // The parameters of an "insert into t (c1, c2) values (:p1, :p2)" whose
  // values are each one parameter, each typed as its column.
  static std::vector<BlockParam> insertParams(std::string_view insertSql);

  // Each row gives every parameter by name; the rows are written in order.
  void execute(Transaction& tr, const std::vector<NamedValues>& rows) const;

  // How many rows go in one block.
  std::size_t rowsPerBlock() const { return rowsPerBlock_; }

 private:
  std::string blockText(std::size_t count) const;
  // The block of count rows, made once.
  const std::string& text(std::size_t count) const;
  std::string rowSql_;
  std::vector<BlockParam> params_;
  std::size_t rowsPerBlock_ = 1;
  mutable std::mutex mutex_;
  mutable std::map<std::size_t, std::string> texts_;
};

}  // namespace lumenar::db
