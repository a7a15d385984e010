/*
 * Turns the choices of the staff panel into one of two statements, sales lines or payables, and
 * into the title printed over it. Both statements take the group and the period under the same
 * parameter names, so they are bound once at the end, while the member and client conditions come
 * with their own parameters only when chosen.
 */
#include "reports/panels/staff_accounts_query.h"

namespace lumenar::reports {

LayoutQuery staffAccountsQuery(const StaffAccountsInput& in) {
  LayoutQuery q;
  // Left empty without a member, so that the vendedor.tipo condition alone selects everyone in the
  // group. Both forms use the name vnvend, which lets one binding serve either statement.
  const std::string member = !in.member ? std::string()
                             : in.sales ? " and itenspedido.vendedor=:vnvend "
                                        : " and contapag.vendedor=:vnvend ";
  if (in.sales) {
    const bool client = in.client.has_value();
    q.name = "drcolarec";
    // The tables are inner joined, so a line whose client, product, payment term or seller is not
    // found drops out. Within a product the latest sale comes first.
    q.sql =
        "select itenspedido.*,clientes.nome ncli,clientes.fantasia  nclifan,condpagto.nome npagto,vendedor.nome "
        "nvend,produtos.nome nprod from itenspedido,clientes,condpagto,vendedor,produtos where "
        "itenspedido.codcli=clientes.codigo and itenspedido.produto=produtos.codigo and "
        "itenspedido.codpagto=condpagto.codigo and itenspedido.vendedor=vendedor.cod and "
        "itenspedido.datavenda>=:vini and itenspedido.datavenda<=:vfim and vendedor.tipo=:vtipo and "
        "condpagto.receita='S' and itenspedido.vd='V' " +
        member + (client ? " and itenspedido.codcli=:vnclie " : "") + " " +
        "order by vendedor.nome,clientes.nome,produtos.nome,itenspedido.datavenda desc";
    if (client) q.params.emplace_back("vnclie", *in.client);
  } else {
    q.name = "drcola";
    q.sql =
        "select contapag.*,vendedor.nome nvend,contasub.nome ncontasub,grupocta.nome ngrupo,contagpo.nome nconta "
        "from contapag,vendedor,contasub,grupocta,contagpo where contapag.vendedor=vendedor.cod and "
        "contapag.grupocta=grupocta.codigo and contapag.ctagrupo=contagpo.codigo and  "
        "contapag.subctagpo=contasub.codigo and vendedor.tipo=:vtipo and contapag.emissao>=:vini and "
        "contapag.emissao<=:vfim " +
        member + " " + "order by vendedor.nome,contapag.emissao,contasub.nome ";
  }
  q.params.emplace_back("vtipo", in.group);
  q.params.emplace_back("vini", in.from);
  q.params.emplace_back("vfim", in.to);
  if (in.member) q.params.emplace_back("vnvend", *in.member);
  return q;
}

// Sales without the limit give "Emissão de vendas geradas no período 01/03/2024-31/03/2024".
std::string staffAccountsTitle(const StaffAccountsInput& in) {
  const std::string period = toBr(in.from) + "-" + toBr(in.to);
  if (!in.sales) return "Despesas geradas no período " + period;
  return std::string("Emissão") + (in.lastThree ? " das 3 últimas " : " de ") + "vendas geradas no período " + period;
}

}  // namespace lumenar::reports
