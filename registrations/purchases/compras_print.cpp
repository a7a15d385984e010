// The purchase window's two prints: the line being edited is posted so the
// list shows it, then the purchase print window previews the order as the
// list stands, with prices ("Conferência") or without ("Pedido").
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/frmimpcompras.h"

namespace lumenar::registrations {

void TFrmcompras::BitBtn4Click() { printOrder(false); }
void TFrmcompras::BitBtn6Click() { printOrder(true); }

void TFrmcompras::printOrder(bool prices) {
  auto* prints = session.app.findForm<TFrmimpcompras>(TFrmimpcompras::kFormName);
  if (!prints || !header().active() || header().isEmpty()) {
    notAvailable();
    return;
  }
  try {
    core::postPending(line());
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário. Tente novamente.");
    return;
  }
  reopenItems();
  prints->printOrder(header(), qitensorca, prices);
}

}  // namespace lumenar::registrations
