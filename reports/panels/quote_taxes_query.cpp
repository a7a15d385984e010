/*
 * Builds the select behind the quote tax listing, switching partner table and document kinds
 * between sales and purchases. The partner is an inner join, so a document whose client or
 * supplier is not found is left out.
 */
#include "reports/panels/quote_taxes_query.h"

#include <string>

namespace lumenar::reports {

LayoutQuery buildQuoteTaxesQuery(const QuoteTaxesInput& in) {
  LayoutQuery q{"qorc", {}, {{"vdtai", in.from}, {"vdtaf", in.to}}};
  // Lines of 100 and 30, the second of kind D, total 70; coalesce turns the null sum of a document
  // without lines into 0.
  q.sql = std::string("select cl.nome nomcli,orc.codigo codorc,orc.dtorca, cl.fantasia,orc.pis,orc.cofins,"
                      "orc.valoricmsst,orc.baseicmsst,coalesce( (select SUM(case when ip.vd='D' then (-1)*ip.TOTAL "
                      "else ip.total end ) from ITENSORCA ip where ip.orcamento=orc.codigo ),0) Valortotal  from ") +
          (in.purchases ? "fornecedor" : "clientes") +
          " cl,orcamento orc  where cl.codigo=orc.codcli and orc.dtorca>=:vdtai and orc.dtorca<=:vdtaf and " +
          (in.purchases ? "orc.vo='C' " : "(orc.vo='V' or orc.vo='O') ");
  if (in.company) {
    q.sql += " and orc.empresa=:vemp";
    q.params.emplace_back("vemp", *in.company);
  }
  q.sql += " order by orc.dtorca,orc.codigo";
  return q;
}

}  // namespace lumenar::reports
