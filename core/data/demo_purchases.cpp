// The demo's purchases as the payables window shows them: one entered
// purchase (its items in stock and three instalments), one whose stock entry
// still waits, and the catch-all supplier "DIVERSOS" that carriers' CT-e files
// without a registration go to. Stock follows the entered items, so a recount
// still finds what the products show.
#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/db/query.h"

namespace lumenar::core::demo {
namespace {

struct Item {
  int product;  // index among the products by code
  const char* qtde;
  const char* unitario;
};

std::int64_t purchaseNumber(db::Transaction& tr) {
  return db::toInt64(db::executeReturning(tr, "insert into seqcompra (compra) values (1) returning codigo"));
}

std::vector<std::int64_t> products(db::Transaction& tr) {
  db::Query q(tr, "demoprodutos");
  q.setSql("select codigo from produtos order by codigo");
  q.open();
  std::vector<std::int64_t> codes;
  for (; !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  return codes;
}

}  // namespace

void loadPurchases(db::Transaction& tr, const DemoKeys& keys) {
  const Date day = today();
  insertNew(tr, "FORNECEDOR",
            {{"NOME", text("DIVERSOS")},
             {"FANTASIA", text("Despesas diversas")},
             {"CNPJ", text("45.678.123/0001-14")},
             {"COMPRADOR", keys.admin},
             {"CADASTRO", day}});
  const std::vector<std::int64_t> codes = products(tr);
  db::Query c(tr, "democlasse");
  c.setSql("select first 1 grupocta, ctagrupo, subctagpo from contapag order by codigo");
  c.open();
  const db::Value grupo = c.fieldByName("GRUPOCTA").value(), conta = c.fieldByName("CTAGRUPO").value(),
                  subconta = c.fieldByName("SUBCTAGPO").value();
  c.close();

  struct Purchase {
    std::int64_t supplier;
    std::int64_t nota;
    const char* vd;  // "C" entered, "P" waiting
    int boughtDaysAgo;
    std::vector<Item> items;
    std::vector<std::pair<const char*, int>> instalments;  // value, due in days
  } const purchases[] = {
      {keys.cementSupplier, 4512, "C", 20, {{0, "40", "32.50"}, {1, "20", "21.00"}},
       {{"560.00", 10}, {"560.00", 40}, {"560.00", 70}}},
      {keys.hardwareSupplier, 871, "P", 3, {{2, "12", "18.40"}}, {{"220.80", 27}}},
  };
  for (const Purchase& p : purchases) {
    const std::int64_t number = purchaseNumber(tr);
    for (const Item& i : p.items) {
      if (i.product >= static_cast<int>(codes.size())) continue;
      const std::int64_t product = codes[static_cast<std::size_t>(i.product)];
      insertNew(tr, "ITENSCOMPRA",
                {{"PEDIDO", number},
                 {"PRODUTO", product},
                 {"QTDE", dec(i.qtde)},
                 {"UNITARIO", dec(i.unitario)},
                 {"TOTAL", (dec(i.qtde) * dec(i.unitario)).rescaled(2)},
                 {"VD", text(p.vd)},
                 {"FORNECEDOR", p.supplier},
                 {"COMPRADOR", keys.admin},
                 {"EMPRESA", keys.mainCompany},
                 {"CONDPAGTO", keys.finance.purchase},
                 {"NOTA", p.nota},
                 {"DATACOMPRA", addDays(day, -p.boughtDaysAgo)},
                 {"DTENTREGA", addDays(day, -p.boughtDaysAgo)}});
      if (std::string_view(p.vd) == "C")
        db::execute(tr, "update produtos set estoque=coalesce(estoque, 0)+:q where codigo=:c",
                    {{"q", dec(i.qtde)}, {"c", product}});
    }
    const int count = static_cast<int>(p.instalments.size());
    for (int k = 0; k < count; ++k) {
      const std::string parcela = (k < 9 ? "0" : "") + std::to_string(k + 1) + "/" + (count < 10 ? "0" : "") +
                                  std::to_string(count);
      insertNew(tr, "CONTAPAG",
                {{"PEDIDO", number},
                 {"PARCELA", text(parcela)},
                 {"CODCLI", p.supplier},
                 {"NOTA", p.nota},
                 {"VALOR", dec(p.instalments[static_cast<std::size_t>(k)].first)},
                 {"EMISSAO", addDays(day, -p.boughtDaysAgo)},
                 {"VENCTO", addDays(day, p.instalments[static_cast<std::size_t>(k)].second)},
                 {"VENDEDOR", keys.admin},
                 {"EMPRESA", keys.mainCompany},
                 {"CONDPAGTO", keys.finance.purchase},
                 {"BANCOCART", keys.finance.storeBank},
                 {"CARTBANCO", keys.finance.storePortfolio},
                 {"GRUPOCTA", grupo},
                 {"CTAGRUPO", conta},
                 {"SUBCTAGPO", subconta},
                 {"CONFIRMAENTREGA", text(std::string_view(p.vd) == "C" ? "S" : "N")}});
    }
  }
}

}  // namespace lumenar::core::demo
