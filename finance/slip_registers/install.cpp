#include "core/session.h"
#include "finance/slip_registers/formboleto.h"
#include "finance/slip_registers/formdupl.h"
#include "platform/forms/application.h"

namespace lumenar::finance {

void installSlipRegisters(core::Session& session) {
  session.tableEntries["BoletosBancrios1Click"] = [&session] { forms::newForm<TFormboleto>(session)->showModal(); };
  session.tableEntries["Duplicatas1Click"] = [&session] { forms::newForm<TFrmdupl>(session)->showModal(); };
}

}  // namespace lumenar::finance
