// A product's stock is never kept by adding and subtracting: it is recounted
// from its movements (sale lines out, returns and purchases in) and the count
// is written over PRODUTOS.ESTOQUE. The write is left to the caller's next
// commit; two terminals recounting at once write what each one sees.
#include <string>
#include <string_view>

#include "core/funcoes/funcoes.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"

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

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Sale lines by delivery date; purchase lines by delivery date, or always when it is empty.
std::string byDeliveryDate(std::string_view saleCondition) {
  return replaced(replaced(std::string(kBySaleDate), "ip.datavenda<=:vdta", saleCondition), "ic.datacompra<=:vdta",
                  "((ic.dtentrega<=:vdta) or (ic.dtentrega is null))");
}

}  // namespace

Decimal Tfrmfuncoes::balance(const std::string& statement, int invoicedOnly, int company, std::int64_t product,
                             Date upTo) {
  qsaldo.close();
  qsaldo.setSql(statement);
  qsaldo.paramByName("vemp").setAsInteger(company);
  qsaldo.paramByName("vpro").setAsInteger(product);
  qsaldo.paramByName("vnota").setAsInteger(invoicedOnly);
  qsaldo.paramByName("vdta").setAsDate(upTo);
  qsaldo.open();
  return qsaldo.fieldByName("QTESTOQUE").asDecimal();
}

Decimal Tfrmfuncoes::recalcStock(const std::string& statement, int invoicedOnly, int company, std::int64_t product,
                                 Date upTo) {
  const Decimal counted = balance(statement, invoicedOnly, company, product, upTo);
  try {
    sele.close();
    sele.sql().setText("update produtos set estoque=:vest where codigo=:vcod");
    sele.paramByName("vest").setAsDecimal(counted);
    sele.paramByName("vcod").setAsInteger(product);
    sele.execQuery();
  } catch (const db::DbError&) {
    // The balance stands even when the product row is locked by another terminal.
  }
  return counted;
}

Decimal Tfrmfuncoes::StockBalance(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return balance(std::string(kBySaleDate), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::RecalcProductStock(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(std::string(kBySaleDate), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::RecalcStockByDeliveryDate(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(byDeliveryDate("ip.dtentrega<=:vdta"), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::RecalcStockDeliveredOnly(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(byDeliveryDate("ip.dtentrega<=:vdta and ip.statusstr=" + db::quote("OK-Entregue")), invoicedOnly,
                     company, product, upTo);
}

}  // namespace lumenar::core
