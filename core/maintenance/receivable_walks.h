#pragma once
// The hub's repairs that walk receivables and copy their values into the
// order's sale lines or into themselves: payment condition (pausing every 500
// receivables), company of a period's lines, and each instalment's share of
// the order's cost. Typed dates and codes are parsed before any statement and
// bound; each utility is one unit (utility_run.h).
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

void fixLinePaymentConditions(Session& session, Progress& progress);
void fixLineCompanies(Session& session, Progress& progress);
void recomputeOrderCosts(Session& session, Progress& progress);

}  // namespace lumenar::core::maintenance
