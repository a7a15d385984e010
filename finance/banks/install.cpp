/*
 * Gives the session the callbacks that open these windows, each call building a new form and
 * showing it modally.
 */
#include "finance/banks/install.h"

#include "core/session.h"
#include "finance/banks/formbancario.h"
#include "finance/banks/formbanco.h"
#include "finance/banks/formcarteira.h"
#include "platform/forms/application.h"

namespace lumenar::finance {

void installBankWindows(core::Session& session) {
  // The lambdas hold the session by reference, so it must outlive them.
  session.windows.banco = [&session] { forms::newForm<TFormbanco>(session)->showModal(); };
  session.windows.carteira = [&session] { forms::newForm<TFormcarteira>(session)->showModal(); };
  session.finance.bancario = [&session] { forms::newForm<TFormbancario>(session)->showModal(); };
  // Goes through the session's callback at click time, so replacing that callback also changes
  // this entry.
  session.tableEntries["Contas2Click"] = [&session] { session.windows.banco(); };
  session.tableEntries["Contas3Click"] = [&session] { session.windows.carteira(); };
  session.tableEntries["Chequesemitidos1Click"] = [&session] { session.finance.bancario(); };
}

}  // namespace lumenar::finance
