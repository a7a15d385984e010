#pragma once
// The administrative layouts by family, each family installing its hooks on
// the session: the registry lists; the clients window's layouts; the mailing
// and delivery labels; the invoice, payables and billing layouts. The
// registry panels of the reports window preview the supplier and code lists
// directly.
#include <string>

namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {
struct AdmforneceRequest;
struct AdmbancoRequest;
}  // namespace lumenar::reports

namespace lumenar::reports::adm {

void installRegistryLayouts(core::Session& session);
void installClientLayouts(core::Session& session);
void installMailingLayouts(core::Session& session);
void installInvoiceLayouts(core::Session& session);

void previewAdmfornece(core::Session& session, const AdmforneceRequest& request);
void previewAdmbanco(core::Session& session, const AdmbancoRequest& request);

// Whether Code 128 subset A carries the value (no lower-case letters); an
// empty value is not a bar code.
bool code128A(const std::string& value);

}  // namespace lumenar::reports::adm
