/*
 * Connects the receivables window to the slip window: each run of the handler creates a new modal
 * TfrmBoleto. The handler holds references, so session and receivables must outlive it.
 */
#include "finance/slipservice/install.h"

#include "finance/receivables/formctarec.h"
#include "finance/slipservice/frmboleto.h"
#include "platform/forms/application.h"

namespace lumenar::finance {

void installSlipServiceWindow(core::Session& session, TFormctarec& receivables) {
  receivables.later.boleto = [&session, &receivables] {
    forms::newForm<slipservice::TfrmBoleto>(session, receivables)->showModal();
  };
}

}  // namespace lumenar::finance
