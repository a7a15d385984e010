#pragma once
// The administrative layouts that check sales and stock (the order check, the
// price and delivery conferences, the below-minimum suggestion) and the plain
// lists of sales, deliveries, purchases, quotes and prices. Each hook builds
// its layout afresh on the administrative layout form and previews it.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports::adm {

void installSalesCheckLayouts(core::Session& session);
void installSalesListLayouts(core::Session& session);

}  // namespace lumenar::reports::adm
