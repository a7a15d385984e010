#pragma once
// The bank movements' search and statement as statements with bound values:
// the cheque number alone, or the description, the period, the state, the
// bank, the portfolio, the company and the responsible user, each a fixed
// clause; the order a fixed column list chosen by caption.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

enum class MovementPeriod { Cadastro, Vencimento, Baixa };
enum class MovementState { Pendente, Quitados, Geral };

struct MovementSearchInput {
  std::string cheque;  // when not blank, the only condition
  std::string text;    // part of the description, any case
  MovementPeriod period = MovementPeriod::Cadastro;
  MovementState state = MovementState::Geral;
  Date from, to;
  std::optional<std::int64_t> banco, carteira, empresa, vendedor;
  std::string order;  // a caption of movementOrderCaptions()
};

struct MovementQuery {
  std::string sql;
  db::NamedValues params;
  std::string refusal;  // when not empty, nothing is searched and this is told
};

std::vector<std::string> movementOrderCaptions();
MovementQuery movementSearch(const MovementSearchInput& in);

// The statement: period, state, bank and portfolio only, joined with the
// bank's and portfolio's names. Pending movements by settlement date are
// refused.
MovementQuery movementStatement(const MovementSearchInput& in);
// "Período 01/03/2024-31/03/2024 Dt. Baixa - Quitados"
std::string statementSubtitle(const MovementSearchInput& in);

}  // namespace lumenar::finance
