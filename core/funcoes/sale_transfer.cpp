/*
 * Both routines reach a sale's transfer lines through PEDIDO 1 and ORCAMENTO, one removing them
 * and the other renumbering them, inside the caller's transaction.
 */
#include "core/funcoes/sale_transfer.h"

#include <string>

#include "core/funcoes/line_stock.h"
#include "platform/db/statement.h"

namespace lumenar::core {

// Subtracting the recount's term undoes it: a "D" line of 5 counts as +5, so the stock falls by 5.
// The exists clause leaves other products' rows unwritten.
int dropSaleTransfer(db::Transaction& tr, std::int64_t pedido) {
  const db::NamedValues key{{"vped", pedido}};
  // The transfer's lines leave: each product loses what they moved, by the
  // lines' own kinds.
  db::execute(tr,
              "update produtos p set estoque=coalesce(estoque, 0) - (select coalesce(sum(" + lineStockEffectSql() +
                  "), 0) from itenspedido ip where ip.pedido=1 and ip.orcamento=:vped and ip.produto=p.codigo) where "
                  "exists (select 1 from itenspedido i where i.pedido=1 and i.orcamento=:vped and "
                  "i.produto=p.codigo)",
              key);
  // The delete comes last because the stock update sums these same lines and would find nothing to
  // undo.
  return static_cast<int>(db::execute(tr, "delete from itenspedido where pedido=1 and orcamento=:vped", key));
}

void moveSaleTransfer(db::Transaction& tr, std::int64_t from, std::int64_t to, std::optional<std::int64_t> codcli) {
  if (from <= 1 || to <= 1 || from == to) return;
  if (codcli)
    db::execute(tr, "update itenspedido set orcamento=:vto where pedido=1 and orcamento=:vfrom and codcli=:vcli",
                {{"vto", to}, {"vfrom", from}, {"vcli", *codcli}});
  else
    db::execute(tr, "update itenspedido set orcamento=:vto where pedido=1 and orcamento=:vfrom",
                {{"vto", to}, {"vfrom", from}});
}

}  // namespace lumenar::core
