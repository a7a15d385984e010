#pragma once
// The code tables of CANCELAMOTIVO a fiscal file reads (cities, countries,
// states, units, item kinds...), read once per file and looked up in memory:
// a file of a year names each product, line and participant many times, and
// one statement per look-up made the file grow with the square of the shop.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {

// A code-table row; empty texts stand for "none found".
struct CodeRow {
  std::int64_t codigo = 0;
  std::string nome, obs;  // trimmed
};

class CodeTables {
 public:
  // Reads every row of the types (CANCELAMOTIVO.TIPO) in one statement.
  CodeTables(db::Transaction& tr, std::initializer_list<std::string_view> types, const StatementSeen& seen = {});

  // The row of a type by its CODIGO.
  CodeRow byCode(std::string_view type, std::int64_t code) const;
  // The row of a type whose NOME is the name (trailing blanks aside), the
  // lowest code first.
  CodeRow byName(std::string_view type, std::string_view name) const;
  // A "Cid" or "Pai" code: the row whose name is the place's, case aside
  // (lowest code first); else the first by name whose name starts with it;
  // the trimmed OBS, or "" for none or an empty place.
  std::string placeCode(std::string_view type, std::string_view name) const;

 private:
  struct Held {
    CodeRow row;
    std::string upper;  // upper(NOME) as the server folds it, trailing blanks off
  };
  const std::vector<Held>& held(std::string_view type) const;

  std::map<std::string, std::vector<Held>, std::less<>> byType_;  // in name order
};

}  // namespace lumenar::reports::fiscal
