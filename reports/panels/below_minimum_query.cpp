/*
 * Builds the product listing for minimum stock, with open sales and purchase quantities beside
 * each product. The caller offers the captions from belowMinimumOrders() and passes the choice
 * back as in.order; the same table turns it into the sort clause, so only the fixed texts here
 * reach the order by.
 */
#include "reports/panels/below_minimum_query.h"

namespace lumenar::reports {
namespace {

// Each caption is paired with its sort columns. Apart from the alphabetical order, the product
// name comes second, to arrange products within one supplier, sector, original code or brand.
constexpr Choice kMinimumOrders[] = {{"Cód. Fornecedor", "prod.fornecedor,prod.nome"},
                              {"Alfabética", "prod.nome"},
                              {"Setor", "prod.setor,prod.nome"},
                              {"Cód. Original", "prod.codfabrica,prod.nome"},
                              {"Marca", "marca.nome,prod.nome"}};

}  // namespace

std::vector<std::string> belowMinimumOrders() { return choiceCaptions(kMinimumOrders); }

std::optional<StockQuery> buildBelowMinimumQuery(const BelowMinimumInput& in) {
  const std::optional<std::string> order = choiceClause(kMinimumOrders, in.order);
  if (!order) return std::nullopt;
  StockQuery q;
  // Each quantity is summed in its own subselect, so sales and purchase lines can't multiply one
  // another, and coalesce turns a product without lines into 0. Products with a null or zero
  // minimum are left out. Stock is returned beside the minimum; the select doesn't compare the
  // two.
  q.sql = "select prod.codigo,prod.nome nomeProd,marca.nome nomeMarca, prod.estoque,prod.qtminima qtMIN1,"
          "prod.CODFABRICA,coalesce(prod.qtminima2,0) qtMIN2,prod.ctr10,coalesce((select sum(itensorca.qtde) from "
          "itensorca where itensorca.produto=prod.codigo and (itensorca.vd='V' or itensorca.vd='O') and "
          "itensorca.rcp='R'),0) qtVendas,coalesce((select sum(itensorca.qtde) from itensorca where "
          "itensorca.produto=prod.codigo and (itensorca.vd='C') and itensorca.rcp='R'),0) qtCompras "
          "from produtos prod,marca where prod.codigo>=1 and prod.qtminima>0";
  productConditions(q.sql, q.params, in.product, "prod");
  keyCondition(q.sql, q.params, in.empresa, "prod.empresa", "vemp");
  // Must come after the optional conditions, as nothing can follow the order by. The brand join
  // also drops products without a matching brand.
  q.sql += " and prod.marca=marca.codigo order by " + *order;
  return q;
}

}  // namespace lumenar::reports
