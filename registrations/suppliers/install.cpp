/*
 * Gives the session two callbacks that open the suppliers window, modally or as a picker; both
 * hold the session by reference, so it must outlive them.
 */
#include "registrations/suppliers/install.h"

#include "platform/forms/application.h"
#include "registrations/suppliers/fornece.h"

namespace lumenar::registrations {

void installSupplierWindows(core::Session& session) {
  session.menuWindows.fornecedor = [&session] { forms::newForm<TFormfornece>(session)->showModal(); };
  session.suppliers.pickSupplier = [&session](std::int64_t presetCode) {
    return forms::newForm<TFormfornece>(session)->pickSupplier(presetCode);
  };
}

}  // namespace lumenar::registrations
