#include "core/tables/install.h"

#include "core/conditions/condpag.h"
#include "core/maintenance/install.h"
#include "core/tables/tabela.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

void installTablesWindows(Session& session) {
  // The main menu's flag for "Tabelas" (O072) gates its button and key; the
  // hub's entries follow their own rights.
  session.menuWindows.tabelas = [&session] { session.Formtabela->showModal(); };
  session.windows.condpag = [&session] { forms::newForm<TFormcondpag>(session)->showModal(); };
  // The staff window as the hub prepares it, for the captions that name a buyer or seller.
  session.windows.colabora = [&session] {
    if (session.Formtabela) session.Formtabela->Colaboradores1Click();
  };
  // One window lights the cash desk's button and the hub's entry: the finance
  // windows install their opener once, in the finance hooks.
  session.tableEntries["Chequesrecebidos1Click"] = [&session] { openWindow(session, session.finance.cheques); };
  session.tableEntries["Chequesemitidos1Click"] = [&session] { openWindow(session, session.finance.bancario); };
  maintenance::installMaintenanceUtilities(
      session, [&session] { return maintenance::Progress(session.Formtabela->pro1, session.Formtabela->lpro1); });
}

}  // namespace lumenar::core
