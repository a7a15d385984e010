#include "reports/panels/sales_purchases_query.h"

#include <string>

#include "platform/base/integer_text.h"

namespace lumenar::reports {
namespace sales_purchases_detail {

// A sum over the product's lines, 0 when it has none. The correlated lookups
// ("PRODUTO = produtos.CODIGO", then the date) run on the lines' product
// indexes.
std::string total(const std::string& expression, const char* table, const char* alias, const std::string& where) {
  return "coalesce((select " + expression + " from " + table + " " + alias + " where " + alias +
         ".PRODUTO = produtos.CODIGO" + where + "),0)";
}

constexpr const char* kSalesPeriod = " and ip.datavenda >=:vperini and ip.datavenda <=:vperfim";
constexpr const char* kPurchasesPeriod = " and ic.DATACOMPRA >=:vperini and ic.DATACOMPRA <=:vperfim";
// Open orders reserve: quote lines of a reservation ('R'), of sales ('O',
// 'V': out of the stock) or purchases ('P', 'C': into it).
constexpr const char* kReservedSales = " and iorc.rcp='R' and iorc.vd in ('O','V')";
constexpr const char* kReservedPurchases = " and iorc.rcp='R' and iorc.vd in ('P','C')";
constexpr const char* kReserved = " and iorc.rcp='R' and iorc.vd in ('O','V','P','C')";

// Sales less returns of a line column.
std::string soldLess(const char* column) {
  return std::string("sum(case ip.vd when 'V' then ip.") + column + " when 'D' then -ip." + column + " else 0 end)";
}

}  // namespace sales_purchases_detail

std::optional<int> parseMonths(std::string_view text) {
  text = withoutBlanksAround(text);
  const std::optional<std::int64_t> n = text.size() <= 2 ? readDigits(text) : std::nullopt;
  if (!n || *n < 1 || *n > 12) return std::nullopt;
  return static_cast<int>(*n);
}

StockQuery buildSalesPurchasesQuery(const SalesPurchasesInput& in) {
  using namespace sales_purchases_detail;
  const std::string stock = total("sum(case ip.vd when 'V' then -ip.QTDE when 'D' then ip.QTDE else 0 end)",
                                  "itenspedido", "ip", "") +
                            " + " + total("sum(case when ic.vd='C' then ic.QTDE else 0 end)", "itenscompra", "ic", "");
  const std::string reservedSales = total("sum(-iorc.QTDE)", "itensorca", "iorc", kReservedSales);
  const std::string reservedPurchases = total("sum(iorc.QTDE)", "itensorca", "iorc", kReservedPurchases);
  // The averages divide the period's sums once, so no line's rounding adds up.
  const std::string months = " / cast(:vmeses as integer)";
  // Unit prices of lines without a quantity have no meaning: those lines stay
  // out of the averages instead of failing the report on a division by zero.
  const std::string purchasePrice =
      "avg(case when ic.QTDE = 0 then null when ic.vd='C' then ic.TOTAL / ic.QTDE else 0 end)";
  const std::string salePrice =
      "avg(case when ip.QTDE = 0 then null when ip.vd='V' then ip.TOTAL / ip.QTDE when ip.vd='D' then "
      "-(ip.TOTAL / ip.QTDE) else 0 end)";

  StockQuery out;
  std::string& sql = out.sql;
  sql = "select produtos.nome proNome,produtos.codigo proCodigo,marca.nome proMarca,fornecedor.nome proFornece,"
        "produtos.vlcompra custoUnit,produtos.vlvenda vendaUnit, " +
        stock + " qtEstoque, " + reservedSales + " qtdVdaReservada, " + reservedPurchases + " qtdCpaReservada, " +
        stock + " + " + total("sum(case when iorc.vd in ('O','V') then -iorc.QTDE else iorc.QTDE end)", "itensorca",
                              "iorc", kReserved) +
        " qtEstoqueDisp, " +
        total(soldLess("QTDE"), "itenspedido", "ip", kSalesPeriod) + " qtVendida, " +
        total(soldLess("TOTAL"), "itenspedido", "ip", kSalesPeriod) + " vlTotVendida, " +
        total(soldLess("QTDE"), "itenspedido", "ip", kSalesPeriod) + months + " medQtVendida, " +
        total(soldLess("TOTAL"), "itenspedido", "ip", kSalesPeriod) + months + " medVlVendida, " +
        total("sum(case when ic.vd='C' then ic.QTDE else 0 end)", "itenscompra", "ic", kPurchasesPeriod) +
        " qtComprada, " +
        total("sum(case when ic.vd='C' then ic.TOTAL else 0 end)", "itenscompra", "ic", kPurchasesPeriod) +
        " vlTotComprada, " + total(purchasePrice, "itenscompra", "ic", kPurchasesPeriod) +
        " vlMedCustoPonderada, " + total(salePrice, "itenspedido", "ip", kSalesPeriod) +
        " vlMedVdaPonderada"
        " from produtos left join marca on produtos.marca=marca.codigo"
        " left join fornecedor on produtos.fornecedor=fornecedor.codigo where produtos.codigo is not null";
  db::NamedValues& p = out.params;
  productConditions(sql, p, in.product, "produtos");
  keyCondition(sql, p, in.empresa, "produtos.empresa", "vemp");
  sql += " order by produtos.nome,produtos.codigo";
  p.emplace_back("vperini", in.from);
  p.emplace_back("vperfim", in.to);
  p.emplace_back("vmeses", std::int64_t{in.months});
  return out;
}

}  // namespace lumenar::reports
