#pragma once
// A statement without a result set on the shared transaction (the windows' `sele`):
// close, set the text, set parameters by name, execute, then commit-retaining.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/query.h"

namespace lumenar::db {

using NamedValues = std::vector<std::pair<std::string, Value>>;

class Statement {
 public:
  Statement(Transaction& tr, std::string name);
  ~Statement();

  const std::string& name() const { return name_; }
  Transaction& transaction() { return *tr_; }
  SqlLines& sql() { return sql_; }
  Param& paramByName(std::string_view name);
  void close();
  // Executes the text; returns the number of rows the statement touched.
  std::int64_t execQuery();

  // The whole ritual: set the text and parameters, execute, commit-retaining.
  std::int64_t run(std::string_view sql, const NamedValues& params = {});

 private:
  std::string name_;
  Transaction* tr_;
  SqlLines sql_;
  std::vector<Param> params_;
  bool parsed_ = false;
};

// One-off helpers on a transaction, for code of our own (not window SQL).
std::int64_t execute(Transaction& tr, std::string_view sql, const NamedValues& params = {});
Value selectValue(Transaction& tr, std::string_view sql, const NamedValues& params = {});
// An insert or update with a RETURNING clause: the first value it returns,
// null when it touched no row.
Value executeReturning(Transaction& tr, std::string_view sql, const NamedValues& params = {});

}  // namespace lumenar::db
