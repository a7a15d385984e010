#pragma once
// The entry a settlement writes for one title (lancacaixa): a receipt from a
// row of the cash desk's receivables list, a payment from a row of its
// payables list, both settled on the classification dialog's date and signed
// with the terminal's name.
#include <cstdint>
#include <string>

#include "finance/titles/cash_entry.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::finance {

struct EntryContext {
  Decimal valor;            // vvalorlanc
  Date today;               // CADASTRO and VENCIMENTO
  Date baixa;               // the dialog's settlement date
  std::string terminal;     // PEDINTERNO
  bool expenseDescription;  // CONFIGURA.O015 "S": a payment carries the payable's own description
};

// From the current row of a receivables list (contarec.* with the client's NOME).
CashEntry receiptEntry(db::Query& receivable, const EntryContext& context);
// From the current row of a payables list (contapag.* with the supplier as NOME1).
CashEntry paymentEntry(db::Query& payable, const EntryContext& context);

}  // namespace lumenar::finance
