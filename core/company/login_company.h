#pragma once
// The company the user logged into, found again in the data module's company
// list. The login keeps it by code (CoreState::loginCompanyCode) and by row
// number (vregempresa, which older windows use to reposition the list); the
// row number shifts when a company is added or deleted, so whoever changes
// the list calls rememberLoginCompanyRow, and windows that must work on the
// login company call gotoLoginCompany.
#include <cstdint>

namespace lumenar::core {

class Tconexao;
struct CoreState;

// vregempresa follows the login company's row, without moving the list (a
// record being inserted stays so). Nothing changes while no company is known.
void rememberLoginCompanyRow(Tconexao& dm, CoreState& state);
// Puts the company list on the login company, opening it when needed; without
// a login company it goes to row vregempresa. False when the company is gone.
bool gotoLoginCompany(Tconexao& dm, CoreState& state);

}  // namespace lumenar::core
