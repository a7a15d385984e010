#pragma once
// Writing one payable instalment (CONTAPAG; key from GEN_CONTAPAG_ID): every
// column a payable is born with, in one insert. Used by the purchase entry,
// the payables window's "Novo" and the CT-e import. Columns not named here
// stay null; an empty optional code or date is written as null; the
// description is cut to its 50 characters and the notes to 200.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct Payable {
  std::int64_t pedido = 0;  // the purchase number
  std::string parcela;      // "01/03": instalment and count
  std::int64_t codcli = 0;  // the supplier
  std::string nome;         // the description
  std::optional<Date> emissao, vencto;
  Decimal valor;
  std::optional<std::int64_t> nota;
  // Cash classification; the table requires the three.
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0;
  std::optional<std::int64_t> bancocart, cartbanco, vendedor, empresa;
  std::int64_t condpagto = 0;
  std::string confirmaentrega;  // "S", "N" or empty
  std::string obs;
  // Taxes of the entry invoice, carried by the first instalment.
  Decimal icms, base, baseicmsst, valoricmsst, pis, cofins, pagaripi;
};

// Inserts the payable; gives its CODIGO.
std::int64_t insertPayable(db::Transaction& tr, const Payable& payable);

}  // namespace lumenar::finance
