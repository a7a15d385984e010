/*
 * Builds the statement behind the daily sales report from a DailySalesInput. One table pairs each
 * ordering caption with its ORDER BY text and serves both the list shown to the user and the
 * lookup made when the statement is built. Values picked by the user are bound as parameters,
 * while the ordering and the revenue flag choose between fixed texts.
 */
#include "reports/panels/daily_sales_query.h"

#include <array>
#include <utility>

namespace lumenar::reports {
namespace {

// The size is written out, so adding an ordering means raising the 7 as well. The order here is
// the order of the list on screen.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kDailyOrders{{
    {"Alfabética", "clientes.nome"},
    {"Data de Emissão", "contarec.emissao,clientes.nome"},
    {"Data de Vencimento", "contarec.vencto,clientes.nome"},
    {"Número do Pedido", "contarec.pedido"},
    {"Número do Registro", "contarec.codigo"},
    {"Nota Fiscal", "contarec.nota"},
    {"Cond. Pagto", "condpagto.nome,clientes.nome"},
}};

}  // namespace

// The captions live in a static array, so the returned span stays valid after the call.
std::span<const std::string_view> dailySalesOrders() {
  static const std::array<std::string_view, kDailyOrders.size()> items = [] {
    std::array<std::string_view, kDailyOrders.size()> a{};
    for (std::size_t i = 0; i < kDailyOrders.size(); ++i) a[i] = kDailyOrders[i].first;
    return a;
  }();
  return items;
}

std::string dailySalesOrderBy(std::string_view item) {
  for (const auto& [caption, clause] : kDailyOrders)
    if (caption == item) return std::string(clause);
  return "contarec.pedido";
}

LayoutQuery dailySalesQuery(const DailySalesInput& in) {
  LayoutQuery q{"qprevisao", {}, {}};
  std::string filters;
  // Adds the condition and its parameter together, so that no parameter is bound without its
  // placeholder.
  const auto add = [&](const std::optional<std::int64_t>& key, const char* fragment, const char* param) {
    if (!key) return;
    filters += fragment;
    q.params.emplace_back(param, *key);
  };
  add(in.nature, " and contarec.ctagrupo=:vcta ", "vcta");
  add(in.application, " and contarec.subctagpo=:vsub ", "vsub");
  add(in.seller, " and contarec.vendedor=:vvend ", "vvend");
  if (!in.terminal.empty()) {
    filters += " and contarec.pedinterno=:vpedint ";
    q.params.emplace_back("vpedint", in.terminal);
  }
  add(in.company, " and contarec.empresa=:vemp ", "vemp");
  // The filters are spliced into the middle of the WHERE clause. The text before them ends with a
  // space and each fragment is padded with spaces, so the "and" that follows stays separate even
  // when no filter is set. The tables are joined by equality: a receivable with no matching row in
  // one of them, such as vendedor, does not appear.
  q.sql =
      "SELECT contarec.*,clientes.nome,clientes.nome nclifor,clientes.fantasia,clientes.estado,clientes.cidade,"
      "clientes.tipo,condpagto.receita,condpagto.nome npagto,condpagto.parcelas,carteira.nome ncar,grupocta.nome "
      "ngpo,contagpo.nome ncta,contasub.nome nsub,banco.nome nbco, vendedor.nome nvend FROM contarec,clientes,"
      "condpagto,carteira,grupocta,contagpo,contasub,banco,vendedor where contarec.bancocart=banco.codigo and "
      "contarec.codcli=clientes.codigo and contarec.cartbanco=carteira.codigo and contarec.grupocta=grupocta.codigo " +
      filters +
      "and contarec.ctagrupo=contagpo.codigo and contarec.subctagpo=contasub.codigo and "
      "contarec.condpagto=condpagto.codigo and contarec.emissao>=:vini and contarec.emissao<=:vfim and "
      "condpagto.receita=" +
      (in.revenue ? "'S' " : "'N' ") + "and contarec.vendedor=vendedor.cod order by " + dailySalesOrderBy(in.order);
  q.params.emplace_back("vini", in.from);
  q.params.emplace_back("vfim", in.to);
  return q;
}

}  // namespace lumenar::reports
