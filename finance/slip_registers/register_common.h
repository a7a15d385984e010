#pragma once
// What the two registers of issued documents do alike: the user's access to
// receivables (O003), the codes behind the "Filtro SQL" lookups, one write as
// a unit, and the list statement's parameters bound by name.
#include <cstdint>
#include <functional>
#include <string>

#include "core/session.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

inline constexpr const char* kNoReceivablesAccess = "Acesso não permitido. Acesso 3";
inline constexpr const char* kSettledFirst = "Documento baixado: estorne a baixa antes de cancelar.";

// O003 not "N"; otherwise the message and false.
bool receivablesAccess(core::Session& session);
// The data module's codigos column (BANCO, CARTEIRA), 0 when unset.
std::int64_t chosenCode(core::Session& session, const char* column);
// Clears BANCO, CARTEIRA and EMPRESA of the data module's codigos.
void clearChosenCodes(core::Session& session);
// Runs one write on a savepoint and commits; a row another workstation holds
// gives "Registro em uso por outro usuário" and nothing changes.
bool registerUnit(core::Session& session, const std::function<void(db::Transaction&)>& work);
// Sets the text and the named parameters, then opens.
void openWith(db::Query& q, const std::string& sql, const db::NamedValues& params);

}  // namespace lumenar::finance
