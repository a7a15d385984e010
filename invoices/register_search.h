#pragma once
// The invoice register's search as data: what its filter controls hold and
// the select they give. Every typed value travels as a bound parameter; the
// order comes from a fixed list, so nothing typed reaches the statement.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::invoices {

enum class RegisterStatus { Geral, Canceladas, Validas };
enum class RegisterKind { ComFatura, SemFatura, Geral };

struct RegisterFilter {
  std::string number;                    // "Nota Fiscal"
  std::string name;                      // "Nome", anywhere in the recipient's name
  std::optional<std::int64_t> company;   // the filter company combo
  Date from{}, to{};                     // "Emissão" .. "até"
  std::string order;                     // "Ordem" text
  RegisterStatus status = RegisterStatus::Validas;
  RegisterKind kind = RegisterKind::Geral;
  std::string value = "0";               // "Valor": lowest invoice value
  std::string cfop;                      // the CFOP text field
  std::array<std::string, 3> classes{};  // client classification codes
  std::int64_t seller = 0;               // CODIGOS.VENDEDOR
  std::int64_t nature = 0;               // CODIGOS.CONTAGPO
};

struct RegisterSearch {
  std::string sql;
  db::NamedValues params;
  std::optional<std::int64_t> number;  // a number search: the typed number
  std::string error;                   // a message instead of a search; nothing runs
};

RegisterSearch buildRegisterSearch(const RegisterFilter& in);

// "Ordem"'s items, in list order; the first is the default.
const std::vector<std::string>& registerOrderCaptions();

// The statement of the fiscal-record page: every NOTAS row of one number,
// whatever its company or state.
inline constexpr const char* kFiscalRecordSql = "select * from notas where nota=:vnota order by empresa, codigo";

}  // namespace lumenar::invoices
