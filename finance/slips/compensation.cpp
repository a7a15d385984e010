#include "finance/slips/compensation.h"

#include "finance/slips/slip_code.h"

namespace lumenar::finance::slips {

SlipCode compensationCode(const SlipAccount& account, std::string_view nossoNumero, Date due, const Decimal& value) {
  SlipCode c;
  const std::optional<int> factor = dueDateFactor(due);
  if (!factor) {
    c.refusal = "vencimento " + toBr(due) + " anterior a 03/07/2000";
    return c;
  }
  const std::optional<std::string> amount = amountDigits(value);
  if (!amount) {
    c.refusal = "valor " + value.toString() + " fora da faixa de 0,01 a 99.999.999,99";
    return c;
  }
  const FreeField field = freeField(account, nossoNumero);
  if (!field.ok()) {
    c.refusal = field.refusal;
    return c;
  }
  c.barcode = barcode(account.bank, *factor, *amount, field.digits);
  c.line = digitableLine(c.barcode);
  c.nossoNumeroShown = field.nossoNumeroShown;
  return c;
}

}  // namespace lumenar::finance::slips
