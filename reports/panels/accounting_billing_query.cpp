/*
 * Builds two statements with their bound values as LayoutQuery data and runs neither. The billing
 * statement places its period, company and seller tests inside subselects, so a client without
 * matching titles still gets a row of zeros. The panel's combo lists sit beside the clauses they
 * select and share their positions.
 */
#include "reports/panels/accounting_billing_query.h"

#include <array>

namespace lumenar::reports {
namespace {

// Position links this list to kAccountingOrderBy: an item added or moved here needs the same
// change there.
constexpr std::array<std::string_view, 6> kAccountingOrders{
    "Código do cliente", "Alfabética", "Maior Valor Faturado", "Maior Valor a faturar", "Maior Total", "Nome Fantasia"};
// By item; the sums by their place in the select list, largest first.
constexpr std::array<std::string_view, 6> kAccountingOrderBy{"cl.codigo",      "cl.nome",        "3 desc,cl.nome",
                                                             "4 desc,cl.nome", "5 desc,cl.nome", "cl.fantasia,cl.nome"};
constexpr std::array<std::string_view, 3> kAccountingTitleOptions{
    "Somente títulos que geraram receitas", "Somente titulos que não geraram receitas", "Todos os títulos"};

}  // namespace

std::span<const std::string_view> accountingOrders() { return kAccountingOrders; }
std::span<const std::string_view> accountingTitleOptions() { return kAccountingTitleOptions; }

LayoutQuery accountingBillingQuery(const AccountingBillingInput& in) {
  LayoutQuery q{"fatcont", {}, {}};
  // coalesce makes a null receita count as not revenue; a bare <>'S' would drop those rows.
  std::string c = in.titles == BillingTitles::Revenue      ? " and cp.receita='S'"
                  : in.titles == BillingTitles::NotRevenue ? " and coalesce(cp.receita,'')<>'S'"
                                                           : "";
  if (in.company) {
    c += " and cr.empresa=:vemp";
    q.params.emplace_back("vemp", *in.company);
  }
  if (in.seller) {
    c += " and cr.vendedor=:vvend";
    q.params.emplace_back("vvend", *in.seller);
  }
  // One sum of the client's titles of the period; the invoice test narrows it.
  const auto sum = [&c](const char* invoice, const char* name) {
    // c is read at the call, so its filters must be complete before the first sum. A name such as
    // :vemp then occurs three times in the statement but is bound once.
    return std::string(
               "coalesce( (select SUM(cr.valor) from contarec cr,condpagto cp  where      cr.codcli = "
               "cl.codigo ") +
           c + " and cr.emissao>=:vdtai and cr.emissao<=:vdtaf " + " and cr.condpagto=cp.codigo " + invoice +
           " ), 0) " + name;
  };
  q.sql = "select cl.codigo,cl.nome, " + sum(" and coalesce(cr.nota,0)>0 ", "Valorcnf") + ", " +
          sum(" and coalesce(cr.nota,0)=0 ", "Valorsnf") + ", " + sum("", "Valorger") + ",  cl.fantasia " +
          " from clientes cl ";
  if (in.clientType) {
    q.sql += " where cl.tipo=:vtipo";
    q.params.emplace_back("vtipo", *in.clientType);
  }
  // An index outside 0 to 5 falls back to 1, by name; index 4 gives "5 desc,cl.nome", the Valorger
  // column.
  const std::size_t order =
      in.order >= 0 && in.order < static_cast<int>(kAccountingOrderBy.size()) ? static_cast<std::size_t>(in.order) : 1;
  q.sql += " order by " + std::string(kAccountingOrderBy[order]);
  q.params.emplace_back("vdtai", in.from);
  q.params.emplace_back("vdtaf", in.to);
  return q;
}

LayoutQuery netBillingQuery(Date from, Date to) {
  return {"qfatliqui",
          "select caixa.*  from caixa where baixa>=:ini and baixa<=:fim order by baixa,descricao",
          {{"ini", from}, {"fim", to}}};
}

}  // namespace lumenar::reports
