/*
 * Builds the one select behind both forms of the points report. The joins and the period are
 * common; the tabulated form then adds its filter and order and returns early, and the simple form
 * continues below.
 */
#include "reports/panels/points_query.h"

namespace lumenar::reports {

LayoutQuery pointsQuery(const PointsInput& in) {
  LayoutQuery q{"qprogpto", {}, {}};
  // The referrer's name comes from a subquery, not a join, so a line whose referrer matches no
  // client stays in the result with a null nind.
  q.sql =
      "select itenspedido.*,clientes.nome npto,clientes.codigo ccli,clientes.dtinativo,clientes.dtrestricao,"
      "clientes.cadastro dtcadastro,produtos.nome npro,produtos.ptcp ptcpprod,empresa.ptcp,empresa.ptci,"
      "empresa.ptcn,(select indica.nome from clientes indica where indica.codigo=itenspedido.indicacao) nind "
      "from itenspedido,clientes,produtos,empresa,condpagto where itenspedido.empresa=empresa.codigo and "
      "itenspedido.produto=produtos.codigo and itenspedido.codcli=clientes.codigo and "
      "itenspedido.datavenda>=:vemi and itenspedido.datavenda<=:vemf and condpagto.receita='S' and "
      "itenspedido.codpagto=condpagto.codigo";
  q.params.emplace_back("vemi", in.from);
  q.params.emplace_back("vemf", in.to);
  // Appends a condition and binds its value together, so text and parameters stay in step.
  const auto add = [&q](const char* fragment, const char* name, std::int64_t v) {
    q.sql += fragment;
    q.params.emplace_back(name, v);
  };
  if (in.tabulated) {
    add(" and itenspedido.vendedor=:vvend", "vvend", in.staff.value_or(0));
    // Whole product groups: the layout counts each buyer once, whatever the order.
    q.sql += " order by produtos.nome,itenspedido.pedido,clientes.nome,itenspedido.datavenda";
    return q;
  }
  // A client type wins, and a referrer given with it is ignored.
  if (in.clientType)
    add(" and clientes.tipo=:vtipo and itenspedido.indicacao<>0", "vtipo", *in.clientType);
  else
    add(" and itenspedido.indicacao=:vind", "vind", in.referrer.value_or(0));
  q.sql += " order by itenspedido.indicacao,clientes.nome,clientes.codigo,itenspedido.datavenda";
  return q;
}

}  // namespace lumenar::reports
