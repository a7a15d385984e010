#pragma once
// The hub's repairs of confirmed sale lines from their orders' receivables
// and from the products: load number, purchase value, invoice number, tax
// situation, and the key generators of lines and receivables. Each is one
// unit (utility_run.h), written as set statements rather than a statement per
// row.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

void copyLoadNumbers(Session& session);
void fillPurchaseValues(Session& session);
void fillInvoiceNumbers(Session& session);
void fixSoldTaxSituations(Session& session);
void raiseLineKeys(Session& session);

}  // namespace lumenar::core::maintenance
