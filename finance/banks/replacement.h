#pragma once
// Deleting a bank or a portfolio: every row that names it moves to another
// one the user types, then it is deleted. Asked, checked and done as one unit
// under a savepoint, so a failure (a row another workstation holds) leaves
// every table as it was and is told.
#include <cstdint>
#include <functional>
#include <span>

#include "finance/titles/code_columns.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::db {
class DataSet;
}

namespace lumenar::finance {

enum class BankRegister { Banco, Carteira };

// The columns of other tables that hold a bank's or a portfolio's code.
std::span<const CodeColumn> referencesTo(BankRegister which);

// The whole "Excluir" after the user's right was checked: the question, the
// replacement's input box and checks, the move and the deletion, committed
// with commit-retaining. True when the row is gone.
bool deleteWithReplacement(core::Session& session, BankRegister which, std::int64_t code);

// "Excluir" of the banks and portfolios windows on their list's current row:
// the user's right, the list saved (save), the deletion, the list reopened.
void deleteCurrent(core::Session& session, db::DataSet& list, BankRegister which, const std::function<bool()>& save);

}  // namespace lumenar::finance
