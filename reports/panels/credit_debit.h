#pragma once
// The credit/debit statement built in the scratch table GRAFICO: each row
// holds at most one credit and one debit of the same due date. Receivables
// always open a row; payables, the bank register and the purchase forecasts
// take the debit side of the first row of their due date whose debit side is
// free (empty or zero), cheques received the credit side likewise, else they
// open a row of their own. The optional previous balance row (dated 100 days
// before the period, so it sorts first) takes part in that search too.
//
// The pairing runs in memory over the owner's rows, which are exactly the
// rows this run writes (the run deletes the owner's rows first); the rows
// written are those a row-by-row search would give. The whole build (delete,
// balance, passes) is one unit committed once: a failure undoes it and the
// owner keeps the previous run's rows.
#include <cstdint>
#include <functional>
#include <string>

#include "reports/panels/bank_totals_query.h"
#include "reports/scratch.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports {

// Progress of the passes: a pass starts with its row count, then each row
// placed gives its number (1-based).
struct CreditDebitProgress {
  std::function<void(int rows)> pass;
  std::function<void(int row)> row;
};

// The owner is the terminal and the user: the run deletes both's rows and
// writes its own under the user's code. Gives the number of rows written;
// throws (after undoing its unit) when a statement fails.
int buildCreditDebit(db::Transaction& tr, const ScratchOwner& owner, const CreditDebitInput& in,
                     const CreditDebitProgress& progress = {});
// The owner's rows as the layout reads them: by date, then credit description.
ScratchSelect creditDebitRows(std::int64_t user);

}  // namespace lumenar::reports
