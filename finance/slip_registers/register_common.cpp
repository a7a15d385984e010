#include "finance/slip_registers/register_common.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

bool receivablesAccess(core::Session& session) {
  if (session.frmfuncoes && session.frmfuncoes->UserFlag("O003") == "N") {
    session.app.dialogs().message(kNoReceivablesAccess);
    return false;
  }
  return true;
}

std::int64_t chosenCode(core::Session& session, const char* column) {
  db::DataSet& c = session.conexao.codigos;
  if (!c.active() || c.isEmpty()) return 0;
  const db::Field* f = c.findField(column);
  return f && !f->isNull() ? f->asInt64() : 0;
}

void clearChosenCodes(core::Session& session) {
  db::DataSet& c = session.conexao.codigos;
  if (!c.active() || c.isEmpty()) return;
  if (c.state() == db::DataSetState::Browse) c.edit();
  for (const char* column : {"CARTEIRA", "BANCO", "EMPRESA"})
    if (c.findField(column)) c.fieldByName(column).clear();
}

bool registerUnit(core::Session& session, const std::function<void(db::Transaction&)>& work) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    db::Savepoint unit(tr);
    work(tr);
    tr.commitRetaining();
    unit.endedByCommit();
    return true;
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário");
    return false;
  }
}

void openWith(db::Query& q, const std::string& sql, const db::NamedValues& params) {
  q.close();
  q.setSql(sql);
  for (const auto& [name, value] : params) q.paramByName(name).setValue(value);
  q.open();
}

}  // namespace lumenar::finance
