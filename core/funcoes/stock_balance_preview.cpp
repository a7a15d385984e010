#include "core/funcoes/stock_balance_preview.h"

#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

// By sale date and purchase date. The blanks are as the statement has always had them.
constexpr std::string_view kBySaleDate =
    " select coalesce( (select SUM(case    when ip.VD = 'V' then (-1)*ip.QTDE    when ip.VD = 'T' then "
    "(-1)*ip.QTDE    when ip.VD = 'B' then (-1)*ip.QTDE    when ip.VD = 'O' then (-1)*ip.QTDE    when ip.VD = "
    "'D' then ip.QTDE    else 0  end)   from ITENSPEDIDO ip   where ip.PRODUTO = p.CODIGO   and (ip.EMPRESA = "
    ":vemp or :vemp = 0)   and (coalesce (ip.nota,0)+coalesce (ip.cupom,0) > 0 or :vnota = 0)  and "
    "ip.datavenda<=:vdta     ), 0)  +   coalesce( (select SUM(case         when ic.VD = 'C' then ic.QTDE "
    "else 0 end)      from  ITENSCOMPRA ic  where ic.PRODUTO = p.CODIGO    and (ic.EMPRESA = :vemp or :vemp "
    "= 0)    and (coalesce (ic.nota,0) > 0 or :vnota = 0)   and ic.datacompra<=:vdta                ), 0)    "
    "          QTESTOQUE              from produtos p   where p.codigo=:vpro ";

}  // namespace

std::string_view stockBalanceStatement() { return kBySaleDate; }

std::string productsBalanceStatement(std::string_view keyList) {
  constexpr std::string_view kHead = " select ", kOne = "where p.codigo=:vpro ";
  std::string text(kBySaleDate);
  text.replace(text.find(kOne), kOne.size(), "where p.codigo in " + std::string(keyList));
  return text.replace(0, kHead.size(), " select p.codigo, ");
}

Decimal stockBalance(db::Transaction& tr, int invoicedOnly, int company, std::int64_t product, Date upTo) {
  const db::Value balance = db::selectValue(
      tr, kBySaleDate,
      {{"vemp", std::int64_t{company}}, {"vpro", product}, {"vnota", std::int64_t{invoicedOnly}}, {"vdta", upTo}});
  return db::toDecimal(balance, 3);
}

}  // namespace lumenar::core
