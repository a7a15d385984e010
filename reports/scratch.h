#pragma once
// The scratch table GRAFICO of the reports whose rows one statement cannot
// give: a run deletes its owner's rows, writes its own marked with the owner
// and reads them back filtered by the owner, so terminals and users never see
// each other's rows. The owner is a terminal (USUARIO = the terminal name) or
// a user (NUSUARIO = the user's code), or both for reports that clear both.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/statement.h"

namespace lumenar::reports {

struct ScratchOwner {
  std::string terminal;             // USUARIO; empty: not a terminal's rows
  std::optional<std::int64_t> user;  // NUSUARIO
};

// Deletes the owner's rows (its terminal's, its user's, or both).
void clearScratch(db::Transaction& tr, const ScratchOwner& owner);
// Inserts one row marked with the owner, its key from the generator GRAFICO;
// columns are the report's own (CAMPO01.., VALOR1.., VL1.., DATA), values bound.
std::int64_t addScratchRow(db::Transaction& tr, const ScratchOwner& owner, const db::NamedValues& columns);
// "select * from grafico where <owner> order by <orderBy>" with its parameters.
struct ScratchSelect {
  std::string sql;
  db::NamedValues params;
};
ScratchSelect scratchRows(const ScratchOwner& owner, std::string_view orderBy);

}  // namespace lumenar::reports
