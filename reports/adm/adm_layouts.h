#pragma once
// The administrative layouts by family, each family installing its hooks on
// the session: the registry, client and mailing layouts; the invoice,
// payables and billing layouts. The registry panels of the reports window
// preview the supplier and code lists directly.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {
struct AdmforneceRequest;
struct AdmbancoRequest;
}  // namespace lumenar::reports

namespace lumenar::reports::adm {

void installRegistryLayouts(core::Session& session);
void installInvoiceLayouts(core::Session& session);

}  // namespace lumenar::reports::adm
