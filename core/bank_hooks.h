#pragma once
// What the bank-movements window hands to the reports subsystem
// (Session::reports.ctrlbco): the statement of bank movements "Controle
// Bancário", its query already built and bound.
#include <string>

#include "platform/db/statement.h"

namespace lumenar::core {

// The query chequese over BANCARIO with the bank's and the portfolio's names
// (nbanco, ncarteira), its parameters (vini, vfim, and vbanco, vcarte when
// filtered), and the text of both subtitles subtitcheemi and subtitcherec.
struct BankStatementRequest {
  std::string sql;
  db::NamedValues params;
  std::string subtitle;
};

}  // namespace lumenar::core
