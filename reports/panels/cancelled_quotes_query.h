#pragma once
// The cancelled quotes' statement: the cancellations logged in CANCELAOS in a
// period, with their reason's name, in the order one of the seven groupings
// needs. A cancellation whose reason has no code-table row (or none at all)
// is still listed: the statistics count every cancellation.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/adm/requests.h"

namespace lumenar::reports {

// What a grouping gives the layout: the statement's ordering, the field the
// groups break on and the one their closing line names ("" none).
struct QuoteGrouping {
  const char* caption;
  const char* order;
  const char* groupField;
  const char* captionField;
};

// The item of "Opção de agrupamento" at that index; nothing outside them.
const QuoteGrouping* quoteGrouping(int index);
std::vector<std::string> quoteGroupings();

AdmQuery cancelledQuotesQuery(Date from, Date to, const QuoteGrouping& grouping);

}  // namespace lumenar::reports
