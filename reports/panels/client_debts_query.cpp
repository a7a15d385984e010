/*
 * Builds the debts listing as one SELECT over receivables, clients and payment conditions, growing
 * the text and its parameter list side by side.
 */
#include "reports/panels/client_debts_query.h"
#include "finance/titles/empty_date.h"

namespace lumenar::reports {

LayoutQuery clientDebtsQuery(const ClientDebtsInput& in) {
  LayoutQuery q{"qdeb", {}, {}};
  q.sql =
      "select * from contarec,clientes,condpagto where contarec.codcli=clientes.codigo and "
      "contarec.condpagto=condpagto.codigo and " + finance::emptyDateSql("contarec.baixa") + " and "
      "condpagto.receita='S'  and contarec.vencto>=:vei and contarec.vencto<=:vef ";
  q.params.emplace_back("vei", in.from);
  q.params.emplace_back("vef", in.to);
  // A client whose bloqueio is null must still pass: coalesce turns null into '', and '' <> 'R' is
  // true, while null <> 'R' would be unknown and drop the row.
  if (!in.restricted) q.sql += " and coalesce(clientes.bloqueio,'')<>'R'";
  if (!in.inactive) q.sql += " and coalesce(clientes.bloqueio,'')<>'I'";
  // Text and value go in together, so an optional filter that is not chosen leaves neither a
  // condition nor a stray parameter behind.
  const auto add = [&q](const char* fragment, const char* name, db::Value v) {
    q.sql += fragment;
    q.params.emplace_back(name, std::move(v));
  };
  if (in.seller) add(" and contarec.vendedor=:vvend ", "vvend", *in.seller);
  if (in.clientType) add(" and clientes.tipo=:vtipo ", "vtipo", *in.clientType);
  if (!in.city.empty()) add(" and clientes.cidade=:vci ", "vci", in.city);
  if (!in.state.empty()) add(" and clientes.estado=:ves ", "ves", in.state);
  if (in.application) add(" and contarec.subctagpo=:vsub ", "vsub", *in.application);
  if (in.company) add(" and contarec.empresa=:vemp ", "vemp", *in.company);
  q.sql += " order by clientes.nome";
  return q;
}

}  // namespace lumenar::reports
