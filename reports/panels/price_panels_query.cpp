/*
 * Builds the two price statements. Each starts from products joined to brand, group and sub-group,
 * lets productConditions add the key filters with their parameters, and ends with the order by
 * product name. The quotation also puts its ticked stock conditions in one bracketed group.
 */
#include "reports/panels/price_panels_query.h"

namespace lumenar::reports {
StockQuery buildPriceAnalysisQuery(const ProductKeys& keys) {
  StockQuery q;
  q.sql = "select produtos.*,marca.nome nmarca,grupopro.nome ngrupo,grupoprosub.nome ngposub from produtos,grupopro,"
          "grupoprosub,marca where produtos.marca=marca.codigo and produtos.grupo=grupopro.codigo and "
          "produtos.subgrupo=grupoprosub.codigo";
  // Text and parameters are passed together so they stay in step, and before the order by, after
  // which no condition could follow.
  productConditions(q.sql, q.params, keys, "produtos");
  q.sql += " order by produtos.nome";
  return q;
}

StockQuery buildQuotationQuery(const ProductKeys& keys, const QuotationOptions& options) {
  const std::pair<bool, const char*> conditions[] = {{options.zeroStock, "produtos.estoque=0"},
                                                     {options.negativeStock, "produtos.estoque<0"},
                                                     {options.belowMinimum, "produtos.estoque<=produtos.qtminima"},
                                                     {options.minimumSet, "produtos.qtminima>0"}};
  std::string stock;
  // Ticked conditions are alternatives: zeroStock and negativeStock give "produtos.estoque=0 or
  // produtos.estoque<0".
  for (const auto& [ticked, condition] : conditions)
    if (ticked) stock += (stock.empty() ? "" : " or ") + std::string(condition);
  StockQuery q;
  q.sql = "select produtos.*,marca.nome nmarca,grupopro.nome ngpo,grupoprosub.nome nsub from produtos,marca,grupopro,"
          "grupoprosub where produtos.marca=marca.codigo and produtos.grupo=grupopro.codigo and "
          "produtos.subgrupo=grupoprosub.codigo";
  productConditions(q.sql, q.params, keys, "produtos");
  // "and" binds tighter than "or", so without the brackets a second alternative would escape the
  // joins and the key filters. With nothing ticked, 1=1 keeps the brackets valid and limits
  // nothing.
  q.sql += " and (" + (stock.empty() ? std::string("1=1") : stock) + ") order by produtos.nome";
  return q;
}

}  // namespace lumenar::reports
