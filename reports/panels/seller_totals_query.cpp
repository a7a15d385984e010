/*
 * Chooses between two statements, one over sale lines and one over receivables, that return the
 * same column aliases and take the same two date parameters. One layout can therefore print
 * either, and a column renamed in one must be renamed in the other.
 */
#include "reports/panels/seller_totals_query.h"

namespace lumenar::reports {

LayoutQuery buildSellerTotalsQuery(bool saleLines, Date from, Date to) {
  // Both dates are inclusive. The tables are joined by equality, so a row without a matching
  // company, seller or payment condition is left out.
  LayoutQuery q{"acvend", {}, {{"dtini", from}, {"dtfim", to}}};
  q.sql = saleLines
              ? "select e.nome nemp, v.NOME nvend, itp.vendedor vend, itp.total valor_venda,itp.custototal valor_custo, "
                "itp.pedido, itp.seleciona parcela, itp.datavenda emissao,cp.nome npag  from itenspedido itp,empresa e,"
                "vendedor v,condpagto cp   where e.codigo=itp.empresa and v.cod=itp.vendedor and itp.datavenda>=:dtini "
                "and itp.datavenda<=:dtfim and cp.codigo=itp.codpagto and cp.receita='S' and v.o053='S'  order by "
                "e.nome,v.nome,itp.datavenda,itp.produto "
              : "select e.nome nemp, v.NOME nvend, rec.vendedor vend, rec.valor valor_venda,rec.custo valor_custo, "
                "rec.pedido, rec.parcela, rec.emissao,cp.nome npag  from contarec rec,empresa e,vendedor v,condpagto cp"
                "   where e.codigo=rec.empresa and v.cod=rec.vendedor and rec.emissao>=:dtini and rec.emissao<=:dtfim "
                "and cp.codigo=rec.condpagto and cp.receita='S' and v.o053='S'  order by e.nome,v.nome,rec.emissao ";
  return q;
}

}  // namespace lumenar::reports
