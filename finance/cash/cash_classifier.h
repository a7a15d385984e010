#pragma once
// What a settlement of the cash desk asks of the classification dialog
// (TFrmRecebeCx, "Classificação do caixa"): open on one cash entry, let the
// cashier classify it and the further entries of the part still open, and say
// whether the classification was completed. The dialog lives in a library of
// its own that knows the cash desk; the desk reaches it only through this.
//
// The dialog writes entries inside the caller's unit of work and never
// commits: completing a settlement (stamps, settlement, commit) or undoing it
// (back to the caller's savepoint) is the caller's.
#include <cstdint>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::finance {

enum class SettlementKind {
  Receipt,   // the terminal's marked receivables: the entry's CREDITO, total plus interest
  Payment,   // the terminal's marked payables: the entry's DEBITO
  Document,  // a pending ledger entry: its own amount is the total, no further entries
};

struct ClassifyRequest {
  SettlementKind kind = SettlementKind::Receipt;
  std::int64_t entry = 0;  // the CAIXA row the dialog opens on
  Decimal total;           // the marked titles' total (qsomar / qsoma); unused for a document
  Decimal interest;        // a receipt's interest, unrounded (ejur shows it in cents)
};

struct Classification {
  bool completed = false;                // false after "Sair" or any other close
  std::int64_t lastEntry = 0;            // the entry that completed the classification
  std::int64_t banco = 0, carteira = 0;  // its bank and portfolio
  bool settlesNow = false;               // that portfolio's BAIXAR is 'S'
  std::string commission = "P";          // the first letter of "Pendente" / "Bloqueado"
  Decimal serviceRate;                   // "O. Acréscimos %"
};

class CashClassifier {
 public:
  virtual ~CashClassifier() = default;
  // Shows the dialog modally; the settlement date, the interest and the
  // terminal's print path come back in the cash desk's state as well.
  virtual Classification classify(const ClassifyRequest& request) = 0;
};

}  // namespace lumenar::finance
