/*
 * Builds the history statement in two layers. The inner select joins the sale lines to product,
 * group and client and ranks the orders, with the chosen keys appended to its where clause; the
 * outer select cuts on that rank and sorts for the sheet or the list.
 */
#include "reports/panels/sales_history_query.h"

#include <string>

#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace history_detail {

// The columns the history layouts read, and the order's rank within the client.
constexpr const char* kLines =
    "select itenspedido.seleciona selitem, itenspedido.codigo coditem, itenspedido.datavenda, itenspedido.qtde, "
    "produtos.nome, itenspedido.unitario, grupopro.nome ngpo, clientes.nome ncli, clientes.logra, "
    "clientes.endereco, clientes.numero, clientes.bairro, clientes.cep, clientes.cidade, clientes.estado, "
    "clientes.email, clientes.contato, clientes.fone, itenspedido.codcli, produtos.codfabrica, itenspedido.pedido, "
    "produtos.codigo codpro, "
    "dense_rank() over (partition by itenspedido.codcli order by itenspedido.pedido desc) ordem "
    "from itenspedido, produtos, grupopro, clientes "
    "where itenspedido.codcli=clientes.codigo and itenspedido.produto=produtos.codigo "
    "and produtos.grupo=grupopro.codigo and itenspedido.vd='V'";

// The sheet puts a product's orders side by side; the list follows the orders.
constexpr const char* kSheetOrder = "h.ncli, h.codcli, h.ngpo, h.codfabrica, h.pedido desc, h.codpro";
constexpr const char* kListOrder = "h.ncli, h.codcli, h.ngpo, h.pedido desc, h.codfabrica, h.codpro";

}  // namespace history_detail

std::optional<StockQuery> buildSalesHistoryQuery(const SalesHistoryInput& in) {
  using namespace history_detail;
  if (!in.cliente && !in.vendedor) return std::nullopt;
  StockQuery q;
  std::string lines = kLines;
  // The keys go inside the ranked select, so with a seller given the ranks count that seller's
  // lines alone, and newer orders of other sellers do not use up the three places.
  keyCondition(lines, q.params, in.cliente, "itenspedido.codcli", "vcli");
  keyCondition(lines, q.params, in.vendedor, "itenspedido.vendedor", "vvend");
  // A window function cannot be tested in the where clause of its own select, hence the outer one.
  // Lines of orders 90, 90, 85, 70 and 60 rank 1, 1, 2, 3 and 4, so those of 60 drop out.
  q.sql = "select h.* from (" + lines + ") h where h.ordem<=3 order by " + (in.planilha ? kSheetOrder : kListOrder);
  return q;
}

}  // namespace lumenar::reports
