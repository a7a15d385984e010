#include "reports/panels/stock_totalization_query.h"

namespace lumenar::reports {
namespace {

// Each movement as the sale lines' and the purchase lines' condition. The
// purchase lines have no coupon: their invoice alone says invoiced.
struct StockMovement {
  const char* caption;
  const char* sales;
  const char* purchases;
};
// "pedido+0": the order index, whose "above 1" range holds nearly every line,
// stays out of the per-product sums' plans.
constexpr StockMovement kStockMovements[] = {
    {"Geral", "", ""},
    {"Faturado",
     " and ((coalesce(ip.nota,0)+coalesce(ip.cupom,0) > 0) and (ip.pedido+0>1)) and cpg.geracontabil='S' and "
     "cpg.movestoque='S'",
     " and ((coalesce(ic.nota,0) > 0) and (ic.pedido+0>1)) and cpg.geracontabil='S' and cpg.movestoque='S'"},
    {"A Faturar", " and (coalesce(ip.nota,0)+coalesce(ip.cupom,0) = 0) and cpg.movestoque='S'",
     " and (coalesce(ic.nota,0) = 0) and cpg.movestoque='S'"},
};

}  // namespace

std::vector<std::string> stockMovements() {
  std::vector<std::string> out;
  for (const StockMovement& m : kStockMovements) out.emplace_back(m.caption);
  return out;
}

std::optional<StockQuery> buildStockTotalizationQuery(const StockTotalizationInput& in) {
  const StockMovement* movement = nullptr;
  for (const StockMovement& m : kStockMovements)
    if (in.movement == m.caption) movement = &m;
  if (!movement) return std::nullopt;
  StockQuery out;
  db::NamedValues& p = out.params;
  std::string salesCompany, purchasesCompany;
  keyCondition(salesCompany, p, in.empresa, "ip.EMPRESA", "vemp");
  if (in.empresa) purchasesCompany = " and ic.EMPRESA=:vemp";
  // The balance of the lines dated by the two conditions.
  const auto balance = [&](const std::string& sold, const std::string& bought) {
    return "(coalesce((select sum(case when ip.VD='D' then ip.QTDE when ip.VD='M' then 0 else -ip.QTDE end) "
           "from ITENSPEDIDO ip,condpagto cpg where ip.PRODUTO = p.CODIGO and (ip.codpagto = cpg.codigo)" +
           std::string(movement->sales) + salesCompany + " and " + sold +
           "),0) + coalesce((select sum(case when ic.vd='C' then ic.QTDE else 0 end) "
           "from ITENSCOMPRA ic,condpagto cpg where ic.PRODUTO = p.CODIGO and (ic.condpagto = cpg.codigo)" +
           movement->purchases + purchasesCompany + " and " + bought + "),0))";
  };
  std::string& sql = out.sql;
  sql = "select p.ctr7,p.CODIGO, p.NOME nomeprod, p.UNIDADE, m.NOME MARCA, p.VLCOMPRA, p.CODFABRICA, p.custo, " +
        balance("ip.DATAVENDA <:vdtpedido", "ic.DATACOMPRA <:vdtpedido") + " ANTERIOR, " +
        balance("ip.DATAVENDA >=:vdtpedido and ip.DATAVENDA <=:vdtpedidof",
                "ic.DATACOMPRA >=:vdtpedido and ic.DATACOMPRA <=:vdtpedidof") +
        " QTDE_PERIODO, " + balance("ip.DATAVENDA <=:vdtpedidof", "ic.DATACOMPRA <=:vdtpedidof") +
        " TOTALGERAL, p.grupo, (select g.nome from grupopro g where g.codigo = p.grupo) NGRU"
        " from produtos p,marca m where p.marca=m.codigo";
  productConditions(sql, p, in.product, "p");
  sql += in.byGroup ? " order by NGRU, p.grupo, p.nome" : " order by p.nome";
  p.emplace_back("vdtpedido", in.from);
  p.emplace_back("vdtpedidof", in.to);
  return out;
}

}  // namespace lumenar::reports
