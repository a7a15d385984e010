#pragma once
// The hub's bulk corrections of registrations: fixed statements an
// administrator runs once after an upgrade or an import (prices of one level,
// ICMS copies, the IPI code, default supplier, client blocking, the defaults
// of "Inserir Empresa nos itens"), and the loops over clients and products
// that build sector, city and state rows and the three-character tax
// situation. Each is one unit (utility_run.h); values typed by the user are
// parsed before any statement and bound.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

void activatePendingPurchases(Session& session);
void setPriceLevel(Session& session);
void copyInvoiceIcms(Session& session);
void copySatIcms(Session& session);
void fillIpiCode(Session& session);
void fillDefaultSupplier(Session& session);
void clearTaxPercent(Session& session);
void blockAllClients(Session& session);
void fillLineDefaults(Session& session);

void createRegions(Session& session, Progress& progress);
void createCities(Session& session, Progress& progress);
void fixTaxSituations(Session& session, Progress& progress);

}  // namespace lumenar::core::maintenance
