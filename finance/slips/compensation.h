#pragma once
// Everything the compensation slip prints from the account, the nosso número,
// the due date and the value: bar code, digitable line and the nosso número
// with its check digit; or why that title cannot have a slip.
#include <string>
#include <string_view>

#include "finance/slips/free_field.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

struct SlipCode {
  std::string barcode;           // 44 digits
  std::string line;              // the digitable line as printed
  std::string nossoNumeroShown;
  std::string refusal;
  bool ok() const { return refusal.empty(); }
};

SlipCode compensationCode(const SlipAccount& account, std::string_view nossoNumero, Date due, const Decimal& value);

}  // namespace lumenar::finance::slips
