#include "bench/shop_scale.h"

#include "platform/db/statement.h"

namespace lumenar::bench {
namespace {

// The numbers 1..100,000, for inserts by select.
constexpr const char* kNumbers =
    "(with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9)"
    " select a.n * 10000 + b.n * 1000 + c.n * 100 + e.n * 10 + f.n + 1 i from d a, d b, d c, d e, d f)";

std::string numbers(const std::string& condition) {
  return std::string(" from ") + kNumbers + " where " + condition;
}

}  // namespace

ShopSize shopSize(int products) {
  const int clients = products / 25 > 0 ? products / 25 : 1;
  return {products, clients, clients * 10, products * 2};
}

std::string barcodeOf(std::int64_t product) {
  std::string digits = std::to_string(product);
  return "789" + std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

void fillShop(db::Transaction& tr, int products, int firstProduct, int firstClient) {
  const ShopSize size = shopSize(products);
  const std::string p = std::to_string(size.products), c = std::to_string(size.clients);
  db::execute(tr,
              "insert into produtos (codigo, nome, marca, grupo, subgrupo, controle, unidade, custo, vlcompra, valor1, "
              "estoque, icmsnf, tributo, codbarra1, codfabrica, ctr2) select i, 'Produto ' || lpad(i, 6, '0') || "
              "' parafuso sextavado', 1, 1, 1, 1, 'UN', 6, 5, 10, 1000000, 18, '000', '789' || lpad(i, 10, '0'), "
              "'F' || i, 'S'" +
                  numbers("i >= " + std::to_string(firstProduct) + " and i <= " + p));
  db::execute(tr, "insert into clientes (codigo, nome, cidade, tabela, bloqueio) select i, 'Cliente ' || decode(mod(i, "
                  "5), 0, 'Silva', 1, 'Souza', 2, 'Oliveira', 3, 'Pereira', 'Lima') || ' ' || i, 'Campinas', 1, 'A'" +
                      numbers("i >= " + std::to_string(firstClient) + " and i <= " + c));
  // Sale s (number 100 + s) is client s mod clients + 1's, in two titles and
  // ten lines: ten titles a client over the year 2024.
  const std::string sales = std::to_string(size.titles / 2);
  db::execute(tr,
              "insert into contarec (pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto) "
              "select 100 + (i - 1) / 2, mod((i - 1) / 2, " +
                  c + ") + 1, iif(mod(i, 2) = 1, '01/02', '02/02'), 10 + mod(i, 90), 1, 1, 1, dateadd(mod(i, 366) "
                      "day to date '2024-01-01'), dateadd(mod(i, 366) + 30 day to date '2024-01-01')" +
                  numbers("i <= " + std::to_string(size.titles)));
  db::execute(tr,
              "insert into itenspedido (pedido, codcli, produto, qtde, unitario, total, vd, empresa, datavenda, "
              "vendedor) select 100 + mod(i - 1, " +
                  sales + "), mod(mod(i - 1, " + sales + "), " + c + ") + 1, mod(i * 7919, " + p +
                  ") + 1, 1, 10, 10, 'V', 1, dateadd(mod(i, 366) day to date '2024-01-01'), 1" +
                  numbers("i <= " + std::to_string(size.saleLines)));
  tr.commit();
}

}  // namespace lumenar::bench
