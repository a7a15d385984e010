// "Restaura": quotes brought back from the backup copy of the database, for
// a user whose O036 is "S". Yes brings back the deleted ones under their own
// numbers; No adds every backup document again under new numbers. Each
// answer is one unit on a savepoint, committed at its end; the backup is
// only read.
#include <exception>

#include "core/data/backup_open.h"
#include "core/data/conexao.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_restore.h"
#include "sales/pendentes/frmpendentes.h"

namespace lumenar::sales {

void TFrmpendentes::btnrestauraClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (userFlag("O036") != "S") return;
  const forms::DialogResult answer =
      dialogs.askYesNoCancel("SIM=Restaurar os excluidos NÃO=Adicionar todos CANCELAR=Abordar operação ?");
  if (answer == forms::DialogResult::Cancel) return;
  core::Tconexao& dm = session.conexao;
  if (const std::optional<std::string> refusal =
          core::openBackupDatabase(dm.bkdb, core::Tconexao::kDesignBackupName)) {
    dialogs.message(*refusal);
    return;
  }
  db::Transaction& tr = dm.IB_TVKTAB;
  RestoreCount count;
  try {
    db::Savepoint unit(tr);
    count = answer == forms::DialogResult::Yes ? restoreDeletedQuotes(tr, dm.bktr) : addBackupQuotes(tr, dm.bktr);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const std::exception& e) {
    dm.bkdb.close();
    dialogs.showException(e);
    return;
  }
  dm.bkdb.close();
  if (qorcamento.active()) rereadList(qorcamento.recNo());
  std::string said = "Orçamentos restaurados";
  if (count.sold == 1) said += "\n1 orçamento já vendido não foi restaurado.";
  if (count.sold > 1) said += "\n" + std::to_string(count.sold) + " orçamentos já vendidos não foram restaurados.";
  dialogs.message(said);
}

}  // namespace lumenar::sales
