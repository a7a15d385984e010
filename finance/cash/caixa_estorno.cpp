// "Estorno" on the pages "A Receber" and "A Pagar": the cashier picks a reason
// of the order-cancel reasons ('Ped') and the settled titles this terminal
// marked are reopened, each with an opposite cash entry. The desk itself
// opens only for the cash right (O032); a refused or failed run leaves every
// row as it was.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_reversal.h"
#include "finance/cash/formcaixa.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Lets a reason be picked and then reopens the settled titles marked on either page. The page's
// button passes its permission checks, showReasons loads the list and shows that page's panel, and
// Ok calls reverse, which serves both pages and is told by a flag which list and reversal function
// to use. The reversal is committed only if at least one title was reopened.
constexpr const char* kNoReasons =
    "Não há motivos de cancelamento de pedido (tipo \"Ped\") cadastrados: cadastre um motivo na tabela de motivos "
    "antes de estornar a baixa.";
constexpr const char* kChooseReason = "Escolha um motivo";
constexpr const char* kStillOpen = "Documento já está pendente";
constexpr const char* kReversed = "Documento cancelado a baixa";
constexpr const char* kBusy =
    "Um título selecionado está em uso por outro terminal. Nenhuma baixa foi estornada: tente novamente.";

// Gives both pages' reason panels the same layout and leaves them hidden until showReasons needs
// them.
void placePanel(forms::GroupBox& panel, forms::Label& label, forms::DBLookupComboBox& reasons, forms::BitBtn& ok,
                forms::BitBtn& quit) {
  panel.setCaption("Classificação do cancelamento");
  panel.setBounds(190, 120, 300, 110);
  panel.setColor(forms::clBtnFace);  // opaque over the list it is shown on
  label.setCaption("Motivo");
  label.setBounds(10, 18, 280, 13);
  reasons.setBounds(10, 34, 280, 21);
  ok.setCaption("Ok");
  ok.setBounds(120, 72, 80, 26);
  quit.setCaption("Sair");
  quit.setBounds(210, 72, 80, 26);
  panel.setVisible(false);
}

}  // namespace

void TFormcaixa::designReversals() {
  btnestorno.setHint("Cancela a baixa do documento");
  btnestornop.setHint("Estorna a baixa de um lançamento do contas a pagar");
  placePanel(gpmot, lmotivo, dbmotivo, BitBtn40, BitBtn41);
  placePanel(gpmot2, lmotivo2, dbmotivo2, BitBtn43, BitBtn42);
  for (forms::DBLookupComboBox* box : {&dbmotivo, &dbmotivo2}) {
    // Both boxes read the one reason list of the data module. The key is CODIGO, so keyValue gives
    // reverse a code and not the name shown.
    box->setListSource(&session.conexao.ds_cancelamotivo);
    box->setKeyField("CODIGO");
    box->setListField("NOME");
  }
  BitBtn40.OnClick = [this] { BitBtn40Click(); };
  BitBtn43.OnClick = [this] { BitBtn43Click(); };
  BitBtn41.OnClick = [this] { gpmot.setVisible(false); };
  BitBtn42.OnClick = [this] { gpmot2.setVisible(false); };
}

// Receivables are reversed by terminal number, hence the check by number; payables go by terminal
// name and use canMarkByName.
void TFormcaixa::btnestornoClick() {
  if (canMarkByNumber() && canSignEntries()) showReasons(gpmot, dbmotivo);
}

void TFormcaixa::btnestornopClick() {
  if (canMarkByName() && canSignEntries()) showReasons(gpmot2, dbmotivo2);
}

// Both pages list the order-cancel reasons, whatever filter another window
// left on the data module's reason list.
void TFormcaixa::showReasons(forms::GroupBox& panel, forms::DBLookupComboBox& reasons) {
  db::DataSet& list = session.conexao.cancelamotivo;
  list.close();
  list.setSql("select * from cancelamotivo where tipo='Ped' order by nome");
  list.open();
  if (list.isEmpty()) {
    dialogs().message(kNoReasons);
    return;
  }
  // Clears the choice of an earlier run, so Ok without a new pick asks for a reason instead of
  // reusing the old one.
  reasons.setKeyValue(db::Value{});
  panel.setVisible(true);
  reasons.setFocus();
}

void TFormcaixa::BitBtn40Click() { reverse(true); }

void TFormcaixa::BitBtn43Click() { reverse(false); }

void TFormcaixa::reverse(bool receivables) {
  forms::DBLookupComboBox& reasons = receivables ? dbmotivo : dbmotivo2;
  db::Query& list = receivables ? qreceber : qpagar;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::Value chosen = reasons.keyValue();
  // The name is read again by code and type, so a reason that was deleted or is not of type 'Ped'
  // ends in the same message as no choice. A null key skips the query.
  const db::Value nome =
      db::isNull(chosen) ? db::Value{}
                         : db::selectValue(tr, "select nome from cancelamotivo where codigo=:c and tipo='Ped'",
                                           {{"c", chosen}});
  if (db::isNull(nome)) {
    dialogs().message(kChooseReason);
    return;
  }
  const ReversalReason reason{db::toInt64(chosen), db::toText(nome)};
  // Built once, so the whole run carries one user, terminal and time.
  const ReversalBy by{session.state.authenticatedUserCode, session.state.vterminal, {today(), timeNow()}};
  // Remembered before the reversal because the list is reopened afterwards; 0 stands for a closed
  // list, which is not reopened.
  const int row = list.active() ? list.recNo() : 0;
  int reopened = 0;
  try {
    db::Savepoint unit(tr);
    reopened = receivables ? reverseMarkedReceivables(tr, terminalNo(), reason, by)
                           : reverseMarkedPayables(tr, session.state.vterminal, reason, by);
    // A count of 0 means there was nothing to reopen, so the savepoint is rolled back and
    // kStillOpen is shown after the block.
    if (reopened == 0) {
      unit.rollback();
    } else {
      tr.commitRetaining();
      unit.endedByCommit();
    }
  } catch (const db::DbError& e) {
    // Only a lock conflict becomes a message, and it returns with the panel still open for another
    // try; other database errors go on to the caller.
    if (!e.isLockConflict()) throw;
    dialogs().message(kBusy);
    return;
  }
  if (reopened == 0) {
    dialogs().message(kStillOpen);
    return;
  }
  if (receivables) gpmot.setVisible(false);
  dialogs().message(kReversed);
  if (list.active()) reopenAt(list, row);
  if (receivables) refreshSelectedTotal();
}

}  // namespace lumenar::finance
