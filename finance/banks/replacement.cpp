/*
 * Deletes a bank or portfolio after moving the rows that name it to a replacement code. The
 * register chosen selects a set of texts and a list of columns, and the same steps then serve
 * both. Everything the user can get wrong is checked before the first write; the writes run under
 * a savepoint, and the commit comes only after they succeed. Windows enter through the current-row
 * function, which checks the right, saves pending edits and reopens the list after a deletion.
 */
#include "finance/banks/replacement.h"

#include <string>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/session.h"
#include "finance/banks/bank_list.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Each table and column pair holding a bank code. A table appears once per column, as condpagto
// does for its five banks, and carteira is here because a portfolio belongs to a bank. A new
// column that stores a bank code must be added, or its rows would keep the deleted code.
constexpr CodeColumn kBankColumns[] = {
    {"contarec", "bancocart"}, {"contapag", "bancocart"}, {"caixa", "banco"},     {"bancario", "banco"},
    {"condpagto", "banco"},    {"condpagto", "banco2"},   {"condpagto", "banco3"}, {"condpagto", "banco4"},
    {"condpagto", "banco5"},   {"orcamento", "banco"},    {"boleto", "banco"},     {"dupl", "banco"},
    {"carteira", "banco"},
};
constexpr CodeColumn kPortfolioColumns[] = {
    {"contarec", "cartbanco"},  {"contapag", "cartbanco"},  {"caixa", "carteira"},      {"bancario", "carteira"},
    {"condpagto", "carteira"},  {"condpagto", "carteira2"}, {"condpagto", "carteira3"}, {"condpagto", "carteira4"},
    {"condpagto", "carteira5"}, {"orcamento", "carteira"},  {"boleto", "carteira"},     {"dupl", "carteira"},
};

// The table and savedChoice names are joined into SQL text, so they must stay fixed constants;
// codes are passed as parameters.
struct Texts {
  const char* table;
  const char* savedChoice;  // the CODIGOS column of the users' saved filter
  const char* question;
  const char* inputCaption;
  const char* inputPrompt;
  const char* unknown;  // after the code
  const char* same;
  const char* inUse;
};
constexpr Texts kBank{"banco",
                      "BANCO",
                      "Deseja realmente excluir esse item  ? (Todos os lancamentos deste banco serão excluídos",
                      "Informe um novo banco para os lançamentos",
                      "Novo Banco",
                      " não cadastrado",
                      "Informe outro banco para os lançamentos",
                      "Há lançamentos deste banco em uso em outro terminal. Nada foi alterado; tente novamente mais "
                      "tarde."};
constexpr Texts kPortfolio{"carteira",
                           "CARTEIRA",
                           "Deseja realmente excluir esse item ?",
                           "Informe uma nova carteira para os lançamentos",
                           "Nova Carteira",
                           " não cadastrada",
                           "Informe outra carteira para os lançamentos",
                           "Há lançamentos desta carteira em uso em outro terminal. Nada foi alterado; tente novamente "
                           "mais tarde."};

const Texts& texts(BankRegister which) { return which == BankRegister::Banco ? kBank : kPortfolio; }

// The order matters: references move first, and the register's own row goes last, when the listed
// columns no longer name it. With from 3 and to 7, a receivable with cartbanco 3 ends with 7.
void moveRows(db::Transaction& tr, BankRegister which, std::int64_t from, std::int64_t to) {
  const Texts& t = texts(which);
  moveCode(tr, referencesTo(which), from, to);
  // Saved filters are cleared, not moved, so no user finds a list filtered by a code they did not
  // choose.
  const std::string saved = t.savedChoice;
  db::execute(tr, "update codigos set " + saved + "=null where " + saved + "=:vbcoantes", {{"vbcoantes", from}});
  // Return codes belong to the portfolio itself, so they are deleted with it and do not pass to
  // the replacement.
  if (which == BankRegister::Carteira)
    db::execute(tr, "delete from retornobco where carteira=:vbcoantes", {{"vbcoantes", from}});
  db::execute(tr, "delete from " + std::string(t.table) + " where codigo=:vbcoantes", {{"vbcoantes", from}});
}

}  // namespace

std::span<const CodeColumn> referencesTo(BankRegister which) {
  if (which == BankRegister::Banco) return kBankColumns;
  return kPortfolioColumns;
}

bool deleteWithReplacement(core::Session& session, BankRegister which, std::int64_t code) {
  forms::Dialogs& dialogs = session.app.dialogs();
  const Texts& t = texts(which);
  if (!dialogs.confirm(t.question)) return false;
  const std::string typed = dialogs.inputBox(t.inputCaption, t.inputPrompt, "");
  if (typed.empty()) {
    dialogs.message("Não será excluído por falta de informações!");
    return false;
  }
  const std::optional<std::int64_t> replacement = core::wholeNumber(typed);
  if (!replacement) {
    dialogs.message("'" + typed + "' não é um valor inteiro válido");
    return false;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The replacement must exist already, otherwise the moved rows would name a code without a row.
  if (db::toInt64(db::selectValue(tr, "select count(*) from " + std::string(t.table) + " where codigo=:c",
                                  {{"c", *replacement}})) == 0) {
    dialogs.message(std::string(which == BankRegister::Banco ? "Banco " : "Carteira ") +
                    std::to_string(*replacement) + t.unknown);
    return false;
  }
  // Replacing a code by itself would leave the rows where they are and then delete the row they
  // name.
  if (*replacement == code) {
    dialogs.message(t.same);
    return false;
  }
  try {
    // An exception before release leaves the block with the savepoint unreleased, so the moves are
    // undone together.
    db::Savepoint unit(tr, "EXCLUI_BANCO");
    moveRows(tr, which, code, *replacement);
    unit.release();
  } catch (const db::DbError& e) {
    if (e.isLockConflict())
      dialogs.message(t.inUse);
    else
      dialogs.showException(e);
    return false;
  }
  // The user's own saved choices as the data module holds them, so a later
  // post does not write the deleted code back.
  db::DataSet& codes = session.conexao.codigos;
  // In Browse the row is read again to pick up the cleared column; while it is being edited or
  // inserted, only this field is cleared, keeping the user's other pending changes.
  if (codes.active() && !codes.isEmpty() && codes.fieldByName(t.savedChoice).asInt64() == code) {
    if (codes.state() == db::DataSetState::Browse) {
      codes.refresh();
    } else {
      codes.fieldByName(t.savedChoice).clear();
    }
  }
  // Commits the whole shared transaction, including earlier pending work, and keeps its context
  // open for the datasets using it.
  tr.commitRetaining();
  return true;
}

void deleteCurrent(core::Session& session, db::DataSet& list, BankRegister which, const std::function<bool()>& save) {
  // The right is tested first, so a user without it causes no save; a failed save also stops the
  // deletion.
  if (!deletionAllowed(session) || !save()) return;
  // Zero stands for no current row, so it is never passed on as a code to delete.
  const std::int64_t code = currentCode(list);
  if (code == 0) {
    session.app.dialogs().message("Nenhum registro listado.");
    return;
  }
  if (deleteWithReplacement(session, which, code)) list.reopen();
}

}  // namespace lumenar::finance
