#pragma once
// Reversal ("Estorno") of the settlements of the titles a terminal marked at
// the cash desk: receivables marked with the terminal's number, payables with
// its name. Each marked title that is settled, or whose money is still in the
// cash (a sale at the counter, a receipt into a portfolio the bank settles),
// is reopened (BAIXA and CODCAIXA null), its OBS gets the user's stamp with
// the reason, and the entries its money went through are given back, each
// once (cash_giveback.h): a receipt by a debit of the same amount, a payment
// by a credit; a title settled without passing the cash gets none. Every
// marked title is unmarked, reversed or not; the marks of the orders' sale
// lines stay.
//
// Nothing is written when none of the marked titles is to be reversed. The
// caller runs each reversal as one unit (a savepoint and one commit).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct ReversalReason {
  std::int64_t codigo = 0;  // CANCELAMOTIVO of TIPO 'Ped'
  std::string nome;
};

struct ReversalBy {
  std::int64_t userCode = 0;
  std::string terminal;  // signs the entries (PEDINTERNO)
  Timestamp now{};
};

// " Usuario " + user + " Cancelado Baixa " + date + " " + time + " " + reason.
std::string reversalStamp(const ReversalBy& by, const ReversalReason& reason);

// Both give how many titles were reopened; 0 when none was (nothing written).
int reverseMarkedReceivables(db::Transaction& tr, int terminalNumber, const ReversalReason& reason,
                             const ReversalBy& by);
int reverseMarkedPayables(db::Transaction& tr, std::string_view terminalName, const ReversalReason& reason,
                          const ReversalBy& by);

}  // namespace lumenar::finance
