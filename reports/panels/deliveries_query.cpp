#include "reports/panels/deliveries_query.h"

#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace deliveries_detail {

// Each grouping and the line's column it orders and groups by.
constexpr Choice kGroupings[] = {{"Pedido", "PEDIDO"},   {"Datavenda", "DATAVENDA"}, {"Produto", "PRODUTO"},
                                   {"Codcli", "CODCLI"},   {"Vendedor", "VENDEDOR"},   {"Entregador", "ENTREGADOR"}};

}  // namespace deliveries_detail

std::vector<std::string> deliveryGroupings() { return choiceCaptions(deliveries_detail::kGroupings); }

// The line's own columns come first and the names of the other rows under
// their own aliases (NOME the client, NOME1 the product, NOME2 the seller,
// NOME3 the carrier), so a client's VENDEDOR or any other table's column of
// the same name never stands in for the line's.
std::optional<DeliveriesQuery> buildDeliveriesQuery(const DeliveriesInput& in) {
  const std::optional<std::string> column = choiceClause(deliveries_detail::kGroupings, in.grouping);
  if (!column) return std::nullopt;
  DeliveriesQuery out;
  out.groupField = *column;
  std::string& sql = out.rows.sql;
  db::NamedValues& p = out.rows.params;
  sql = "select itenspedido.*,itenspedido.total vlentrega,clientes.nome,clientes.fantasia,produtos.nome nome1,"
        "produtos.unidade,vendedor.nome nome2,transportadora.nome nome3"
        " from itenspedido join clientes on itenspedido.codcli=clientes.codigo"
        " join produtos on itenspedido.produto=produtos.codigo join vendedor on itenspedido.vendedor=vendedor.cod"
        " join transportadora on itenspedido.entregador=transportadora.codigo"
        " where itenspedido.datavenda>=:vdti and itenspedido.datavenda<=:vdtf";
  p.emplace_back("vdti", in.from);
  p.emplace_back("vdtf", in.to);
  keyCondition(sql, p, in.entregador, "itenspedido.entregador", "vent");
  keyCondition(sql, p, in.vendedor, "itenspedido.vendedor", "vven");
  keyCondition(sql, p, in.cliente, "itenspedido.codcli", "vcli");
  keyCondition(sql, p, in.produto, "itenspedido.produto", "vpro");
  // The line code last: lines alike in all three keep one order from print to print.
  sql += " order by itenspedido.datavenda,itenspedido." + *column + ",clientes.nome,itenspedido.codigo";
  return out;
}

}  // namespace lumenar::reports
