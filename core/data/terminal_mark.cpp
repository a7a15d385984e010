/*
 * Writes and clears a workstation's identifier on a terminal's row, and ends the session through
 * it. A stop signal cancels open edits, then goes through endSession to freeTerminal, whose update
 * matches only while the identifier is still this workstation's. The sessionOpen flag in the
 * shared state keeps a session from being ended twice.
 */
#include "core/data/terminal_mark.h"

#include <string>

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/error.h"

namespace lumenar::core {
namespace {

// Strips blanks and control characters, the bytes up to 0x20. Without the cast, the bytes of
// accented letters could be negative as plain char and be cut as well.
std::string trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

void markTerminal(Tconexao& dm, std::string_view terminal, std::string_view workstation) {
  dm.sele.run(
      "update cancelamotivo set cancelamotivo.nregpc=:vpc where cancelamotivo.nome=:vnome"
      " and cancelamotivo.tipo='Ter'",
      {{"vpc", std::string(workstation)}, {"vnome", trimmed(terminal)}});
}

void freeTerminal(Tconexao& dm, std::string_view terminal, std::string_view workstation) {
  // Another workstation that took the terminal over keeps it.
  dm.sele.run(
      "update cancelamotivo set cancelamotivo.nregpc='' where cancelamotivo.nome=:vnome"
      " and cancelamotivo.tipo='Ter' and cancelamotivo.nregpc=:vpc",
      {{"vpc", std::string(workstation)}, {"vnome", trimmed(terminal)}});
}

void endSession(Tconexao& dm) {
  CoreState& st = dm.state;
  if (!st.sessionOpen) return;
  // Cleared before the database call, so a later call returns at once even when freeing the
  // terminal fails.
  st.sessionOpen = false;
  try {
    freeTerminal(dm, st.vterminal, st.workstationId);
  } catch (const db::DbError& e) {
    if (!e.isConnectionFailure() && !e.isConnectionLost()) throw;
  }
}

void endRunOnSignal(Tconexao& dm) {
  for (db::Query* q : dm.allDataSets()) {
    auto* editable = dynamic_cast<db::DataSet*>(q);
    if (editable && (editable->state() == db::DataSetState::Edit || editable->state() == db::DataSetState::Insert))
      editable->cancel();
  }
  // Edits are cancelled even without a connection; freeing the terminal and committing need one.
  if (!dm.TVKTAB.connected()) return;
  endSession(dm);
  dm.IB_TVKTAB.commitRetaining();
}

}  // namespace lumenar::core
