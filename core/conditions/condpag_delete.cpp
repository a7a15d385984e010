// Deleting a payment condition. Every row that names it moves to a replacement
// the user names: receivables and payables first, then sale and purchase
// lines, quotes, the invoice register and the clients' usual conditions.
// Any of them asks for the replacement: deleted under them, the condition
// would leave rows naming one no longer there, which the sale, quote and
// invoice windows then cannot show. The moves and the delete run under one
// savepoint of the shared transaction, so a failure on any of them (a row
// another workstation holds) leaves all of them undone, and only then is
// the transaction committed with commit-retaining.
#include <string>

#include "core/conditions/condpag.h"
#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

bool any(db::Transaction& tr, std::string_view sql, std::int64_t code) {
  return db::toInt64(db::selectValue(tr, sql, {{"vcod", code}})) > 0;
}

// The columns that name a payment condition, receivables and payables first.
struct ConditionLink {
  const char* table;
  const char* column;
};
constexpr ConditionLink kConditionLinks[] = {
    {"contarec", "condpagto"}, {"contapag", "condpagto"}, {"itenspedido", "codpagto"}, {"itenscompra", "condpagto"},
    {"orcamento", "codpagto"}, {"notas", "condpagto"},    {"notas", "nfop"},           {"clientes", "codpagto"},
    {"clientes", "condpagto"},
};

bool anyRowNames(db::Transaction& tr, std::int64_t code) {
  for (const ConditionLink& link : kConditionLinks)
    if (any(tr, std::string("select count(*) from ") + link.table + " where " + link.column + "=:vcod", code))
      return true;
  return false;
}

}  // namespace

std::optional<std::int64_t> TFormcondpag::replacementFor(std::int64_t deleted, std::string_view typed) {
  const std::optional<std::int64_t> code = wholeNumber(typed);
  if (!code || *code == deleted ||
      !any(session.conexao.IB_TVKTAB, "select count(*) from condpagto where codigo=:vcod", *code)) {
    session.app.dialogs().message(
        "Código de condição inválido: informe o código de outra condição de pagamento cadastrada. "
        "Nada foi alterado.");
    return std::nullopt;
  }
  return code;
}

void TFormcondpag::btexcluirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::DataSet& cond = session.conexao.Condpagto;
  if (!cond.active() || cond.isEmpty()) return;
  if (!userMay("O002")) {
    dialogs.message("Opção não permitida");
    return;
  }
  const std::int64_t code = cond.fieldByName("CODIGO").asInt64();
  if (any(tr, "select count(*) from empresa where iniciado=:vcod", code)) {
    dialogs.message(
        "Esta é a condição de pagamento da venda balcão de uma empresa e não pode ser excluída. "
        "Troque-a nos dados da empresa primeiro.");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ? ")) return;

  contas.close();
  contas.paramByName("vcod").setAsInteger(code);
  contas.open();
  std::optional<std::int64_t> replacement;
  if (!contas.isEmpty() || anyRowNames(tr, code)) {
    const std::string typed = dialogs.inputBox("Nova Cond.Pagto.", "Nova condição de pagto p/os lançamentos", "");
    if (typed.find_first_not_of(' ') == std::string::npos) {
      dialogs.message("Não informado novo código. Não será excluido");
      return;
    }
    replacement = replacementFor(code, typed);
    if (!replacement) return;
  }

  const int row = cond.recNo();
  cond.cancel();  // edits of the row that goes away
  if (!deleteCondition(code, replacement)) return;
  cond.close();
  cond.open();
  cond.setRecNo(row);
}

bool TFormcondpag::deleteCondition(std::int64_t code, std::optional<std::int64_t> replacement) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    db::Savepoint all(tr, "EXCLUI_CONDPAGTO");
    if (replacement) {
      const db::NamedValues moved{{"vcod", *replacement}, {"vcod2", code}};
      for (const ConditionLink& link : kConditionLinks)
        db::execute(tr,
                    std::string("update ") + link.table + " set " + link.column + "=:vcod where " + link.column +
                        "=:vcod2",
                    moved);
    }
    db::execute(tr, "delete from condpagto where codigo=:vcod", {{"vcod", code}});
    all.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message(
        "Há lançamentos desta condição em uso em outro terminal. Nada foi alterado; tente novamente mais tarde.");
    return false;
  }
  tr.commitRetaining();
  return true;
}

}  // namespace lumenar::core
