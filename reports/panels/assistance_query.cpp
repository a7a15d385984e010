/*
 * Builds the select behind the technical assistance listing, growing its text and its bound values
 * side by side. A condition and its parameters are added in the same step, so a filter left empty
 * adds neither, and with no filter at all the select lists every order.
 */
#include "reports/panels/assistance_query.h"

namespace lumenar::reports {

LayoutQuery assistanceQuery(const AssistanceInput& in) {
  LayoutQuery q{"qassiste", {}, {}};
  // The where 1=1 lets each filter below start with " and " without knowing whether it is the
  // first.
  q.sql =
      "select assistencia.codigo,assistencia.codcli,assistencia.tecnico,assistencia.cadastro,"
      "assistencia.autorizado,assistencia.retirada,assistencia.garantia,assistencia.d01,assistencia.valortotal,"
      "clientes.nome,vendedor.nome nome1 from assistencia left join clientes on assistencia.codcli=clientes.codigo "
      "left join vendedor on assistencia.tecnico=vendedor.cod where 1=1";
  // Both ends are inclusive. For the registration range it adds " and assistencia.cadastro>=:vcadi
  // and assistencia.cadastro<=:vcadf". The column and parameter names come only from the four
  // calls below; the dates travel as parameters.
  const auto range = [&q](const std::optional<DatePeriod>& p, const char* column, const char* from, const char* to) {
    if (!p) return;
    q.sql += std::string(" and assistencia.") + column + ">=:" + from + " and assistencia." + column + "<=:" + to;
    q.params.emplace_back(from, p->from);
    q.params.emplace_back(to, p->to);
  };
  range(in.cadastro, "cadastro", "vcadi", "vcadf");
  range(in.autorizado, "autorizado", "vautoi", "vautof");
  range(in.retirada, "retirada", "vreti", "vretf");
  range(in.garantia, "garantia", "vgari", "vgarf");
  if (in.client) {
    q.sql += " and assistencia.codcli=:vcli";
    q.params.emplace_back("vcli", *in.client);
  }
  if (in.technician) {
    q.sql += " and assistencia.tecnico=:vtec";
    q.params.emplace_back("vtec", *in.technician);
  }
  // The order's code settles ties between orders registered on the same date, keeping the listing
  // stable.
  q.sql += " order by assistencia.cadastro,assistencia.codigo";
  return q;
}

}  // namespace lumenar::reports
