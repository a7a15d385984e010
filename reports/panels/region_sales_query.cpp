/*
 * Translates the captions and keys chosen for the region report into two statements, one for the
 * sale lines and one for their overall total. Fixed tables pair each caption with its line kinds,
 * billing condition or sort order, and the same tables supply the captions offered to the user.
 * Both statements share one FROM and WHERE text and one set of parameters, so they cannot drift
 * apart. An unknown caption yields no query at all.
 */
#include "reports/panels/region_sales_query.h"

#include <array>

#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace region_detail {

// "Venda" counts the sales of the counter ('M') with the others ('V').
struct Kind {
  const char* caption;
  // The two VD values a line may have; a kind with a single value repeats it, so "Troca" binds T
  // twice and the statement keeps one shape.
  const char* first;
  const char* second;
};
constexpr std::array<Kind, 4> kKinds = {
    {{"Venda", "V", "M"}, {"Devolução", "D", "D"}, {"Troca", "T", "T"}, {"Bonificação", "B", "B"}}};

// These texts are appended to the WHERE as they stand, so each condition starts with " and" and an
// OR needs its own brackets.
constexpr std::array<Choice, 3> kBillings = {{
    {"Faturados", " and itenspedido.nota>0 and itenspedido.nota is not null"},
    {"A Faturar", " and (itenspedido.nota=0 or itenspedido.nota is null)"},
    {"Geral", ""},
}};

// Inside each region, the lines come in the order of what they are totalled by.
constexpr std::array<Choice, 5> kGroupings = {{
    {"Grupo de produtos", "cancelamotivo.nome,grupopro.nome"},
    {"Região", "cancelamotivo.nome,cancelamotivo.nome"},
    {"Vendedor/Representante", "cancelamotivo.nome,vendedor.nome"},
    {"Produtos", "cancelamotivo.nome,produtos.nome"},
    {"Clientes", "cancelamotivo.nome,clientes.nome"},
}};

// Each name under the alias the layout groups and describes by.
constexpr const char* kColumns =
    "select cancelamotivo.nome NOME, produtos.nome NOME1, clientes.nome NOME2, marca.nome NOME3, "
    "grupopro.nome NOME4, condpagto.nome NOME5, vendedor.nome NOME6, itenspedido.produto PRODUTO, "
    "produtos.unidade UNIDADE, produtos.codfabrica CODFABRICA, itenspedido.qtde QTDE, itenspedido.total TOTAL, "
    "itenspedido.pedido PEDIDO, itenspedido.datavenda DATAVENDA, itenspedido.codcli CODCLI, "
    "itenspedido.vendedor VENDEDOR, itenspedido.vd VD";

}  // namespace region_detail

std::optional<RegionSalesQuery> buildRegionSalesQuery(const RegionSalesInput& in) {
  using namespace region_detail;
  // Stays null when no caption matches exactly, accents included.
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (in.kind == k.caption) kind = &k;
  const std::optional<std::string> billing = choiceClause(kBillings, in.billing);
  const std::optional<std::string> order = choiceClause(kGroupings, in.totaliza);
  // Checked before any text is built, because the code below dereferences all three.
  if (!kind || !billing || !order) return std::nullopt;

  // The text starts at FROM so that either select list can be put in front of it. These are inner
  // joins: a line whose product, client, seller, brand, group, payment condition or region is not
  // found appears neither in the rows nor in the total. Regions are the CANCELAMOTIVO rows of TIPO
  // 'Set', reached through the client's SETOREND.
  std::string where =
      " from itenspedido, cancelamotivo, produtos, clientes, marca, grupopro, condpagto, vendedor"
      " where itenspedido.produto=produtos.codigo and itenspedido.codcli=clientes.codigo"
      " and itenspedido.vendedor=vendedor.cod and clientes.setorend=cancelamotivo.codigo"
      " and cancelamotivo.tipo='Set'";
  db::NamedValues params;
  keyCondition(where, params, in.vendedor, "itenspedido.vendedor", "vvend");
  keyCondition(where, params, in.regiao, "clientes.setorend", "vset");
  keyCondition(where, params, in.grupo, "produtos.grupo", "vgpo");
  keyCondition(where, params, in.cliente, "itenspedido.codcli", "vcli");
  // The manager is matched through the seller's own record, so this selects the lines of the
  // sellers who have that manager.
  keyCondition(where, params, in.gerente, "vendedor.gerente", "vger");
  keyCondition(where, params, in.tipoCliente, "clientes.tipo", "vtcl");
  where += *billing;
  where +=
      " and produtos.marca=marca.codigo and produtos.grupo=grupopro.codigo"
      " and itenspedido.codpagto=condpagto.codigo and condpagto.receita='S'"
      " and (itenspedido.vd=:vtivda or itenspedido.vd=:vtivda2)"
      " and itenspedido.datavenda>=:vdti and itenspedido.datavenda<=:vdtf";
  // These four names appear in the fixed text above, so they are bound whichever optional filters
  // were chosen.
  params.emplace_back("vtivda", std::string(kind->first));
  params.emplace_back("vtivda2", std::string(kind->second));
  params.emplace_back("vdti", in.from);
  params.emplace_back("vdtf", in.to);

  RegionSalesQuery q;
  q.total = {"select sum(itenspedido.total) TOTAL" + where, params};
  // The region name leads the sort, so a region's lines stay together for its subtotals.
  // "Clientes" gives region, client, product, then line code, which settles ties and keeps the
  // listing stable.
  q.rows = {kColumns + where + " order by " + *order + ",itenspedido.produto,itenspedido.codigo", params};
  return q;
}

// Captions come out in table order, which is therefore the order the user sees in the combo.
std::vector<std::string> regionKinds() {
  std::vector<std::string> out;
  for (const region_detail::Kind& k : region_detail::kKinds) out.emplace_back(k.caption);
  return out;
}
std::vector<std::string> regionBillings() { return choiceCaptions(region_detail::kBillings); }
std::vector<std::string> regionGroupings() { return choiceCaptions(region_detail::kGroupings); }

}  // namespace lumenar::reports
