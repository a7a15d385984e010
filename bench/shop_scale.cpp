/*
 * Builds a synthetic shop directly in SQL, so its rows are generated by the database and not sent
 * one at a time. shopSize derives the other counts from the number of products, and numberRows
 * supplies the row source that each insert in fillShop selects from. fillShop counts the tables
 * before and after its inserts and commits only when the difference is what was asked. Rows follow
 * from their number by fixed arithmetic, so the same arguments give the same data.
 */
#include "bench/shop_scale.h"

#include <charconv>
#include <stdexcept>

#include "platform/db/statement.h"

namespace lumenar::bench {
namespace {

std::int64_t count(db::Transaction& tr, const std::string& sql) { return db::toInt64(db::selectValue(tr, sql)); }

}  // namespace

// As many decimal digits crossed as the largest number needs.
std::string numberRows(int from, int to) {
  std::string digits, tables;
  int width = 1;
  // For to = 50000, top passes 10, 100, 1000 and 10000, so width ends at 5; to = 100000 also needs
  // only 5, since the digits start at 0 and 1 is added to their sum.
  for (long long top = 10; top < to; top *= 10) ++width;
  long long factor = 1;
  for (int k = 0; k < width; ++k, factor *= 10) {
    const std::string d = "d" + std::to_string(k);
    digits += (k ? " + " : "") + d + ".n * " + std::to_string(factor);
    tables += std::string(k ? ", " : "") + "d " + d;
  }
  // The cross join yields 1 to 10^width in no promised order, and the where clause trims it; a
  // from above to gives no rows.
  return " from (with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9) "
         "select " +
         digits + " + 1 i from " + tables + ") where i >= " + std::to_string(from) + " and i <= " + std::to_string(to);
}

ShopSize shopSize(int products) {
  if (products < 1 || products > kLargestShop)
    throw std::invalid_argument("a shop of " + std::to_string(products) + " products cannot be made (1 to " +
                                std::to_string(kLargestShop) + ")");
  // At least one client, since fillShop takes sale numbers modulo this count: 30 products give 1
  // client, 10 titles and 60 sale lines.
  const int clients = products / 25 > 0 ? products / 25 : 1;
  return {products, clients, clients * 10, products * 2};
}

std::optional<int> parseShopSize(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that is not a digit, so "200k" is caught by end, while
  // a number too large for int is caught by error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || n < 1 || n > kLargestShop)
    return std::nullopt;
  return n;
}

ShopSize countShop(db::Transaction& tr) {
  auto n = [&](const char* table) { return static_cast<int>(count(tr, std::string("select count(*) from ") + table)); };
  return {n("produtos"), n("clientes"), n("contarec"), n("itenspedido")};
}

// Product 42 gives "7890000000042". The insert in fillShop builds codbarra1 with its own lpad, so
// the two must change together.
std::string barcodeOf(std::int64_t product) {
  std::string digits = std::to_string(product);
  return "789" + std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

void fillShop(db::Transaction& tr, int products, int firstProduct, int firstClient) {
  const ShopSize size = shopSize(products);
  // Counted first because the caller's own rows may already be there; the check below compares
  // differences, not totals.
  const ShopSize before = countShop(tr);
  const std::string p = std::to_string(size.products), c = std::to_string(size.clients);
  db::execute(tr,
              "insert into produtos (codigo, nome, marca, grupo, subgrupo, controle, unidade, custo, vlcompra, valor1, "
              "estoque, icmsnf, tributo, codbarra1, codfabrica, ctr2) select i, 'Produto ' || lpad(i, 6, '0') || "
              "' parafuso sextavado', 1, 1, 1, 1, 'UN', 6, 5, 10, 1000000, 18, '000', '789' || lpad(i, 10, '0'), "
              "'F' || i, 'S'" +
                  numberRows(firstProduct, size.products));
  db::execute(tr,
              "insert into clientes (codigo, nome, cidade, tabela, bloqueio) select i, 'Cliente ' || decode(mod(i, "
              "5), 0, 'Silva', 1, 'Souza', 2, 'Oliveira', 3, 'Pereira', 'Lima') || ' ' || i, 'Campinas', 1, 'A'" +
                  numberRows(firstClient, size.clients));
  // Sale s (number 100 + s) is client s mod clients + 1's, in two titles and
  // ten lines: ten titles a client over the year 2024.
  const std::string sales = std::to_string(size.titles / 2);
  // Titles i = 3 and 4 both fall on order 101 of client 2, as '01/02' and '02/02'. 2024 has 366
  // days, so an offset of 0 to 365 keeps each issue date inside it.
  db::execute(tr,
              "insert into contarec (pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto) "
              "select 100 + (i - 1) / 2, mod((i - 1) / 2, " +
                  c +
                  ") + 1, iif(mod(i, 2) = 1, '01/02', '02/02'), 10 + mod(i, 90), 1, 1, 1, dateadd(mod(i, 366) "
                  "day to date '2024-01-01'), dateadd(mod(i, 366) + 30 day to date '2024-01-01')" +
                  numberRows(1, size.titles));
  db::execute(tr,
              "insert into itenspedido (pedido, codcli, produto, qtde, unitario, total, vd, empresa, datavenda, "
              "vendedor) select 100 + mod(i - 1, " +
                  sales + "), mod(mod(i - 1, " + sales + "), " + c + ") + 1, mod(i * 7919, " + p +
                  ") + 1, 1, 10, 10, 'V', 1, dateadd(mod(i, 366) day to date '2024-01-01'), 1" +
                  numberRows(1, size.saleLines));
  const ShopSize made = countShop(tr);
  const auto added = [](int from, int to) { return to >= from ? to - from + 1 : 0; };
  // Runs before the commit, so a mismatch throws with nothing committed here.
  if (made.products - before.products != added(firstProduct, size.products) ||
      made.clients - before.clients != added(firstClient, size.clients) || made.titles - before.titles != size.titles ||
      made.saleLines - before.saleLines != size.saleLines)
    throw std::runtime_error("the shop of " + std::to_string(products) + " products came out with " +
                             std::to_string(made.products) + " products and " + std::to_string(made.saleLines) +
                             " sale lines");
  tr.commit();
}

}  // namespace lumenar::bench
