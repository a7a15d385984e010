#pragma once
// What UniSAT's authorised files change on the orders: a coupon is written on
// the selection's rows with the device road's write-back (gravarCupom); a
// cancellation takes the coupon off the rows that carry its key.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/decimal.h"
#include "sat/window/coupon_build.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sat {

// The receivables and lines a selection names (the terminal's marks, or an
// order of the company), as a build reads them, for the write-back, and the
// receivables' total; rows of order 1 are left out.
struct LinhasDaSelecao {
  CupomMontado linhas;
  Decimal total = Decimal::fromScaled(0, 2);
};
LinhasDaSelecao linhasDaSelecao(db::Transaction& tr, const SelecaoCupom& selecao, const std::string& vterminal);

// The order of a receivable outside `linhas` that already holds the key.
std::optional<std::int64_t> pedidoComChave(db::Transaction& tr, const std::string& chave, const CupomMontado& linhas);

struct CancelamentoGravado {
  std::string erro;                 // empty when the unit was written
  std::int64_t titulos = 0;         // receivables whose coupon went to 0
  std::int64_t jaCancelados = 0;    // receivables of the key whose coupon was 0 already
};

// On one savepoint: CUPOM 0 on the receivables whose CHAVESAT is the key and
// on the lines of their orders (same company) that carry the coupon's number.
// CHAVESAT stays. A lock conflict or database failure writes nothing.
CancelamentoGravado gravarCancelamento(db::Transaction& tr, const std::string& chave, std::int64_t numero);

}  // namespace lumenar::sat
