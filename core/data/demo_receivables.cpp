// Receivable titles of the demo shop: one client's sale in three instalments
// (the first already paid), one overdue title of another client and the
// paint shop's sale due in a month, so the receivables window has something
// to search, mark and settle. Each sale has the lines its titles add up to;
// the products' opening stock covers what they sold, so a recount still
// finds the stock the products show.
#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace lumenar::core::demo {
namespace {

std::int64_t saleNumber(db::Transaction& tr) {
  return db::toInt64(db::executeReturning(tr, "insert into seqvenda (venda) values (1) returning codigo"));
}

std::int64_t clientNamed(db::Transaction& tr, std::string_view name) {
  return db::toInt64(db::selectValue(tr, "select codigo from clientes where nome=:n", {{"n", text(name)}}));
}

// Whose sale it is: the client, the sale number, the company and the
// payment condition of its titles and lines.
struct Sale {
  std::int64_t client, number, company, condition;
};

void insertTitle(db::Transaction& tr, const DemoKeys& keys, const Sale& sale, std::string_view parcela,
                 int dueInDays, std::string_view value, bool paid) {
  const Date issued = addDays(today(), -35);
  Row row = {{"CODCLI", sale.client},
             {"PEDIDO", sale.number},
             {"ORCAMENTO", std::int64_t{0}},
             {"PARCELA", text(parcela)},
             {"EMISSAO", issued},
             {"VENCTO", addDays(today(), dueInDays)},
             {"VALOR", dec(value)},
             {"DESCONTO", Decimal::fromInt(0)},
             {"TIPODESC", text("R")},
             {"QUITACOMISSAO", text("P")},
             {"CONFIRMAENTREGA", text("N")},
             {"VENDEDOR", keys.seller},
             {"EMPRESA", sale.company},
             {"CONDPAGTO", sale.condition},
             {"BANCOCART", keys.finance.storeBank},
             {"CARTBANCO", keys.finance.storePortfolio},
             {"COMISSAO", Decimal::fromInt(3)},
             {"PEDINTERNO", text("01-Caixa")},
             {"NOTA", std::int64_t{0}}};
  // The account classes of the condition, as a confirmed sale's titles take them.
  db::Query classes(tr, "democlasses");
  classes.setSql("select grupo, conta, subconta from condpagto where codigo=:c");
  classes.setParam("c", sale.condition);
  classes.open();
  for (const auto& [column, from] : {std::pair{"GRUPOCTA", "GRUPO"}, std::pair{"CTAGRUPO", "CONTA"},
                                     std::pair{"SUBCTAGPO", "SUBCONTA"}})
    row.emplace_back(column, classes.fieldByName(from).value());
  if (paid) {
    row.emplace_back("BAIXA", addDays(today(), dueInDays));
    row.emplace_back("CODCAIXA", keys.admin);
    row.emplace_back("OBSIMP", text("Bx User " + std::to_string(keys.admin)));
  }
  insertNew(tr, "CONTAREC", row);
}

struct SaleLine {
  std::string_view barcode;
  int quantity;
  std::string_view unitario;
};

void insertSaleLines(db::Transaction& tr, const DemoKeys& keys, const Sale& sale,
                     std::initializer_list<SaleLine> lines) {
  const Date sold = addDays(today(), -35);
  for (const SaleLine& l : lines) {
    const std::int64_t product =
        db::toInt64(db::selectValue(tr, "select codigo from produtos where codbarra1=:b", {{"b", text(l.barcode)}}));
    const Decimal cost =
        db::toDecimal(db::selectValue(tr, "select custo from produtos where codigo=:p", {{"p", product}}), 2);
    const Decimal quantity = Decimal::fromInt(l.quantity);
    Row line = itemLine(product, quantity, dec(l.unitario), cost);
    for (auto& column : Row{{"CODCLI", sale.client},
                            {"PEDIDO", sale.number},
                            {"ORCAMENTO", std::int64_t{0}},
                            {"DATAVENDA", sold},
                            {"ATUALIZA", sold},
                            {"DTENTREGA", sold},
                            {"HORA", timeNow()},
                            {"VENDEDOR", keys.seller},
                            {"VD", text("V")},
                            {"REE", text("R")},
                            {"EMPRESA", sale.company},
                            {"CODPAGTO", sale.condition}})
      line.push_back(std::move(column));
    insertNew(tr, "ITENSPEDIDO", std::move(line));
    db::execute(tr,
                "update itenspedido set qtde=qtde+:q, total=unitario*(qtde+:q), custototal=custo*(qtde+:q) "
                "where produto=:p and vd='D'",
                {{"q", quantity}, {"p", product}});
  }
}

}  // namespace

void loadReceivables(db::Transaction& tr, const DemoKeys& keys) {
  const std::int64_t horizonte = clientNamed(tr, "Construtora Horizonte Ltda");
  const Sale sale{horizonte, saleNumber(tr), keys.mainCompany, keys.finance.days30to90};
  insertSaleLines(tr, keys, sale, {{"2001420000012", 30, "31.90"}, {"2001420000043", 5, "56.00"}});
  insertTitle(tr, keys, sale, "01/03", -5, "412.30", true);
  insertTitle(tr, keys, sale, "02/03", 25, "412.30", false);
  insertTitle(tr, keys, sale, "03/03", 55, "412.40", false);
  const std::int64_t other = db::toInt64(db::selectValue(
      tr, "select first 1 codigo from clientes where codigo<>:a and codigo<>:b order by codigo",
      {{"a", keys.walkInClient}, {"b", horizonte}}));
  const Sale second{other, saleNumber(tr), keys.mainCompany, keys.finance.days30to90};
  insertSaleLines(tr, keys, second, {{"2001420000074", 2, "49.00"}, {"2001420000067", 2, "30.45"}});
  insertTitle(tr, keys, second, "01/01", -12, "158.90", false);
  // The paint shop's sale to a consumer, due in a month: an order the
  // documents desk takes to an NF-e as it stands.
  const Sale paint{clientNamed(tr, "Maria Aparecida dos Santos"), saleNumber(tr), keys.sisterCompany,
                   keys.finance.days30};
  insertSaleLines(tr, keys, paint, {{"2001420000098", 1, "364.14"}, {"2001420000111", 2, "31.37"}});
  insertTitle(tr, keys, paint, "01/01", 30, "426.88", false);
}

}  // namespace lumenar::core::demo
