#pragma once
// The search both registers of issued documents share (bank slips and
// duplicatas): the client's name as a bound LIKE, the period on one of three
// dates, the situation, the bank and portfolio, or a typed number that
// ignores every other filter. Only fixed clauses and bound values reach SQL.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

enum class RegisterPeriod { Cadastro, Vencimento, Baixa };
enum class RegisterSituation { Pendentes, Quitados, Geral };

struct RegisterFilter {
  std::string name;
  bool anywhere = false;
  RegisterPeriod period = RegisterPeriod::Cadastro;
  Date from{}, to{};
  RegisterSituation situation = RegisterSituation::Pendentes;
  std::int64_t banco = 0, carteira = 0;  // 0: any
};

struct RegisterSql {
  std::string where;  // starts with " and "
  db::NamedValues params;
};

// The clauses on table (the register's alias: "boleto", "dupl"). A payment
// date on or before 01/01/1899 counts as open, as the registers always did.
RegisterSql registerClauses(const std::string& table, const RegisterFilter& f);

// The number box: digits only (blanks around ignored); nothing for any other text.
std::optional<std::int64_t> registerNumber(const std::string& typed);

}  // namespace lumenar::finance
