/*
 * Works out a sale line's status, delivery date and commission from values its caller passes in,
 * without touching the database.
 */
#include "sales/confirm/posting_rules.h"

#include "sales/document/quote_document.h"

namespace lumenar::sales {

int statusOfDelivery(std::string_view ree) {
  if (ree == ree::kEntrega) return 2;
  if (ree == ree::kEncomenda) return 6;
  if (ree == ree::kAguardarAviso) return 7;
  return 1;
}

Date deliveryDate(const std::optional<Date>& dtentrega, Date today) {
  return dtentrega && *dtentrega > today ? *dtentrega : today;
}

Decimal lineCommission(const CommissionSource& s) {
  if (!s.groupCommission.isZero()) return s.lineCommission;
  if (s.sellerProp != "I" || !(s.comissao[0] > Decimal())) return s.orderCommission;
  // With prices 10, 9 and 8, a line sold at 9.50 earns the second level's commission.
  for (int n = 0; n < 5; ++n)
    if (s.valor[n] <= s.unitario) return s.comissao[n];
  return s.comissao[5];
}

}  // namespace lumenar::sales
