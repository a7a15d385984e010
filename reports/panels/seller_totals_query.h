#pragma once
// The sales of a period per company and seller as data: by receivable title
// ("Pedidos") or by sale line ("Itens do pedido"), revenue conditions only,
// and only the staff whose profile flag O053 is "S". Dates are bound.
#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

LayoutQuery buildSellerTotalsQuery(bool saleLines, Date from, Date to);

}  // namespace lumenar::reports
