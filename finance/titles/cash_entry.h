#pragma once
// Writing one cash entry (CAIXA, the cash register's record; key from the
// generator CAIXA). Entries of a sale at the counter are settled as they are
// born and point at the title they concern in REGISTRO.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct CashEntry {
  Decimal credito;        // received
  Decimal debito;         // paid out; 0 for receipts
  std::string descricao;  // at most 50 characters
  std::optional<Date> cadastro, vencimento, baixa;
  std::int64_t grupo = 0, conta = 0, subconta = 0;  // cash classification
  std::int64_t banco = 0, carteira = 0;
  std::int64_t pagto = 0;  // payment condition
  std::int64_t empresa = 0;
  std::int64_t registro = 0;  // the title's CODIGO, or 0
  std::string pedinterno;     // the terminal name
};

// Inserts the entry; gives its CODIGO. MOTIVO, NPEDIDO and OBS stay null.
std::int64_t insertCashEntry(db::Transaction& tr, const CashEntry& entry);

}  // namespace lumenar::finance
