#pragma once
// Writing one cash entry (CAIXA, the cash register's record; key from the
// generator CAIXA): the one writer of the ledger, used by every window that
// records a movement of money. Entries of a sale at the counter are settled as
// they are born and point at the title they concern in REGISTRO.
//
// The writer keeps the record's rules whoever calls it: the description is cut
// to its 50 characters and the notes to 200 (they hold names and stamps the
// caller composed, never a key), and the amounts are rounded to the cents the
// columns keep, half to even, so a computed 10,005 is stored as 10,00.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// MOTIVO of an entry typed in at the cash desk ("Novo"): the only kind the
// ledger deletes after a single confirmation.
inline constexpr std::int64_t kDirectEntry = 99999;

struct CashEntry {
  Decimal credito;        // received
  Decimal debito;         // paid out; 0 for receipts
  std::string descricao;  // cut to 50 characters
  std::optional<Date> cadastro, vencimento, baixa;
  std::int64_t grupo = 0, conta = 0, subconta = 0;  // cash classification
  std::int64_t banco = 0, carteira = 0;
  std::int64_t pagto = 0;  // payment condition
  std::int64_t empresa = 0;
  std::optional<std::int64_t> registro;  // the title's CODIGO; empty for a direct entry
  std::string pedinterno;                // the terminal name
  std::optional<std::int64_t> motivo;    // kDirectEntry, or a reversal's reason code
  std::optional<std::int64_t> npedido;   // the order number of a receipt
  std::string obs;                       // cut to 200 characters; empty stays null
};

// Inserts the entry; gives its CODIGO.
std::int64_t insertCashEntry(db::Transaction& tr, const CashEntry& entry);

// Settles a pending entry on the day (BAIXA), its notes followed by the
// stamp. Its amounts stay as they are. Does not commit.
void settleCashEntry(db::Transaction& tr, std::int64_t entry, Date day, const std::string& stamp);

// Writes 0,00 where an entry's CREDITO or DEBITO is empty, as the closing
// reads them. Does not commit.
void zeroEmptyCashAmounts(db::Transaction& tr);

}  // namespace lumenar::finance
