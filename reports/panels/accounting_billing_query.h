#pragma once
// The accounting billing statement as data: per client, the receivables
// issued in a period with an invoice, without one and in total, every client
// listed (also with three zeros). Company, client type, seller and dates are
// bound; the ordering and the conditions counted are fixed clauses. Also the
// net billing's cash entries settled in a period.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

// In the order of "Opções de lançamentos".
enum class BillingTitles { Revenue, NotRevenue, All };

struct AccountingBillingInput {
  Date from{}, to{};
  int order = 1;  // item of "Ordem de impressão"; Alfabética
  BillingTitles titles = BillingTitles::Revenue;
  std::optional<std::int64_t> company, clientType, seller;
};

std::span<const std::string_view> accountingOrders();
std::span<const std::string_view> accountingTitleOptions();
LayoutQuery accountingBillingQuery(const AccountingBillingInput& in);

// The cash entries settled from .. to, by date and description (qfatliqui).
LayoutQuery netBillingQuery(Date from, Date to);

}  // namespace lumenar::reports
