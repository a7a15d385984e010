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
  // Each kind of lines summed per product once, the three balances side by
  // side: before the period, inside it and up to its end. The lines read are
  // those up to the later of the two dates, which every balance lies within.
  const auto balances = [](const std::string& date, const std::string& moved) {
    return "sum(case when " + date + " <:vdtpedido then " + moved + " else 0 end) anterior, sum(case when " + date +
           " >=:vdtpedido and " + date + " <=:vdtpedidof then " + moved + " else 0 end) periodo, sum(case when " +
           date + " <=:vdtpedidof then " + moved + " else 0 end) total";
  };
  const std::string sold =
      "(select ip.PRODUTO, " +
      balances(
          "ip.DATAVENDA",
          "(case when ip.MOVESTOQUE='N' then 0 when ip.VD='D' then ip.QTDE when ip.VD='M' then 0 else -ip.QTDE end)") +
      " from ITENSPEDIDO ip,condpagto cpg where (ip.codpagto = cpg.codigo)" + movement->sales + salesCompany +
      " and ip.DATAVENDA <= maxvalue(cast(:vdtpedido as date), cast(:vdtpedidof as date)) group by ip.PRODUTO) s";
  const std::string bought =
      "(select ic.PRODUTO, " + balances("ic.DATACOMPRA", "(case when ic.vd='C' then ic.QTDE else 0 end)") +
      " from ITENSCOMPRA ic,condpagto cpg where (ic.condpagto = cpg.codigo)" + movement->purchases +
      purchasesCompany + " and ic.DATACOMPRA <= maxvalue(cast(:vdtpedido as date), cast(:vdtpedidof as date)) group by ic.PRODUTO) c";
  std::string& sql = out.sql;
  sql = "select p.ctr7,p.CODIGO, p.NOME nomeprod, p.UNIDADE, m.NOME MARCA, p.VLCOMPRA, p.CODFABRICA, p.custo, "
        "(coalesce(s.anterior,0) + coalesce(c.anterior,0)) ANTERIOR, "
        "(coalesce(s.periodo,0) + coalesce(c.periodo,0)) QTDE_PERIODO, "
        "(coalesce(s.total,0) + coalesce(c.total,0)) TOTALGERAL, "
        "p.grupo, (select g.nome from grupopro g where g.codigo = p.grupo) NGRU"
        " from produtos p join marca m on p.marca=m.codigo left join " +
        sold + " on s.PRODUTO = p.CODIGO left join " + bought + " on c.PRODUTO = p.CODIGO where p.codigo is not null";
  productConditions(sql, p, in.product, "p");
  sql += in.byGroup ? " order by NGRU, p.grupo, p.nome" : " order by p.nome";
  p.emplace_back("vdtpedido", in.from);
  p.emplace_back("vdtpedidof", in.to);
  return out;
}

}  // namespace lumenar::reports
