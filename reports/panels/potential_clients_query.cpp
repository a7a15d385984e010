/*
 * Writes the ranking as one select over clients with two correlated sums, one for value and one
 * for quantity. Both sums get the same filter text, so they cover the same sale lines and refer to
 * the same named parameters, each bound once.
 */
#include "reports/panels/potential_clients_query.h"

#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace potential_clients {

// The two rankings put equal totals in name order; the code keeps two
// clients of one name apart.
constexpr Choice kOrders[] = {
    {"Código do cliente", "cl.codigo"},
    {"Alfabética", "cl.nome,cl.codigo"},
    {"Maior Valor", "3 desc,cl.nome,cl.codigo"},
    {"Maior Quantidade", "4 desc,cl.nome,cl.codigo"},
};

// The client's net sum of one column of its sale lines.
std::string netSum(std::string_view column, const std::string& filters) {
  // A sale of 100 and a return of 30 give 70, and a line with another vd counts 0. A sum over no
  // lines is null, which coalesce turns into 0.
  const std::string c(column);
  return "coalesce((select sum(case when ip.vd='D' then -ip." + c + " when ip.vd='V' then ip." + c +
         " else 0 end) from itenspedido ip,condpagto cp,produtos p where ip.produto=p.codigo and "
         "ip.codpagto=cp.codigo and cp.receita='S' and ip.datavenda>=:vdtai and ip.datavenda<=:vdtaf and "
         "ip.codcli=cl.codigo" +
         filters + "),0)";
}

}  // namespace potential_clients

std::vector<std::string> potentialClientsOrders() { return choiceCaptions(potential_clients::kOrders); }

std::optional<AdmQuery> potentialClientsQuery(const PotentialClientsInput& in) {
  const std::optional<std::string> order = choiceClause(potential_clients::kOrders, in.order);
  if (!order) return std::nullopt;
  AdmQuery out;
  db::NamedValues& p = out.params;
  p.emplace_back("vdtai", in.from);
  p.emplace_back("vdtaf", in.to);
  std::string filters;
  keyCondition(filters, p, in.group, "p.grupo", "vgpo");
  keyCondition(filters, p, in.company, "ip.empresa", "vemp");
  keyCondition(filters, p, in.seller, "ip.vendedor", "vven");
  // The orders "3 desc" and "4 desc" count the columns of this list, so valortotal must stay third
  // and qtdetotal fourth.
  out.sql = "select cl.codigo,cl.nome," + potential_clients::netSum("total", filters) + " valortotal," +
            potential_clients::netSum("qtde", filters) + " qtdetotal,cl.fantasia from clientes cl";
  // The type restricts the clients themselves; the other filters sit inside the sums and change
  // the totals without removing a client.
  if (in.clientType) {
    out.sql += " where cl.tipo=:vtipo";
    p.emplace_back("vtipo", *in.clientType);
  }
  out.sql += " order by " + *order;
  return out;
}

}  // namespace lumenar::reports
