#include "bench/efd_shop.h"

#include <string>

#include "bench/shop_scale.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::bench {
namespace {

// The busy month's copies are numbered and keyed past any invoice of the year.
constexpr const char* kCopy = "10000000";

void addBusyMonth(db::Transaction& tr) {
  db::execute(tr,
              std::string("insert into notas (codigo, nota, empresa, condpagto, emissao, saida, estado, serie, saientr, "
                          "cliente, valornota, totalpro, cfop, base, icms) select codigo + ") +
                  kCopy + ", nota + " + kCopy +
                  ", empresa, condpagto, dateadd(mod(nota, 31) day to date '2025-03-01'), dateadd(mod(nota, 31) day to "
                  "date '2025-03-01'), estado, serie, saientr, cliente, valornota, totalpro, cfop, base, icms from "
                  "notas where nota < " +
                  kCopy);
  db::execute(tr,
              std::string("insert into itenspedido (pedido, codcli, produto, qtde, unitario, total, vd, empresa, "
                          "datavenda, vendedor, nota, tributo, total2, icms, icmsb, icmsv, pisb, cofinsb) select pedido, "
                          "codcli, produto, qtde, unitario, total, vd, empresa, dateadd(mod(nota, 31) day to date "
                          "'2025-03-01'), vendedor, nota + ") +
                  kCopy + ", tributo, total2, icms, icmsb, icmsv, pisb, cofinsb from itenspedido where nota < " +
                  kCopy);
}

}  // namespace

void fillEfdShop(db::Transaction& tr, int products, bool busyMonth) {
  for (const char* sql :
       {"insert into empresa (codigo, nome, cnpj, ie, estado, cidade, cep, endereco, numero, bairro, pis, cofins, "
        "nomecontador, cnpjcontador, crccontador, emailcontador) values (1, 'Casa', '12345678000195', '123456789', "
        "'SP', 'Campinas', '13020432', 'Rua Direita', '10', 'Centro', 1.65, 7.6, 'Contador', '28461539060', "
        "'1SP234567/O-8', 'c@contador.example')",
        "insert into condpagto (codigo, nome, receita, parcelas, dias1pagto, operacaofiscal) values (1, 'A vista', "
        "'S', 1, 0, '5102')",
        "insert into marca (codigo, nome) values (1, 'Marca')",
        "insert into grupopro (codigo, nome) values (1, 'Grupo')",
        "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
        "insert into controle (codigo, nome) values (1, 'Normal')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (1, 'Cid', 'Campinas', '3509502')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (2, 'Est', 'SP', '35')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (3, 'Pai', 'Brasil', '1058')",
        "insert into cancelamotivo (codigo, tipo, nome) values (4, 'Uni', 'UN')",
        "insert into cancelamotivo (codigo, tipo, nome) values (5, 'Stp', '01 - Operação tributável')",
        "insert into cancelamotivo (codigo, tipo, nome) values (6, 'Stc', '01 - Operação tributável')"})
    db::execute(tr, sql);
  fillShop(tr, products);
  const ShopSize size = shopSize(products);
  db::execute(tr, "update produtos set codstpis=5, codstcofins=6, classificacaofiscal='7318.15.00'");
  db::execute(tr, "update clientes set logra='R', endereco='Direita', numero='1', bairro='Centro'");
  db::execute(tr,
              "update itenspedido set nota=pedido, tributo='000', total2=total, icms=18, icmsb=total, "
              "icmsv=total * 0.18, pisb=total, cofinsb=total");
  db::execute(tr,
              "insert into notas (codigo, nota, empresa, condpagto, emissao, saida, estado, serie, saientr, cliente, "
              "valornota, totalpro, cfop) with recursive a(n) as (select 0 from rdb$database union all select n + 1 "
              "from a where n < 999), t(n) as (select x.n * 1000 + y.n from a x cross join a y where x.n * 1000 + "
              "y.n < " +
                  std::to_string(size.titles / 2) +
                  ") select n + 1, 100 + n, 1, 1, dateadd(mod(2 * n + 1, 366) day to date '2024-01-01'), "
                  "dateadd(mod(2 * n + 1, 366) day to date '2024-01-01'), 'SP', '1', 'S', mod(n, " +
                  std::to_string(size.clients) + ") + 1, 100, 100, '5.102' from t");
  // Each invoice states the totals of its lines, as its computation does.
  db::execute(tr,
              "update notas n set valornota=coalesce((select sum(total2) from itenspedido i where i.nota=n.nota), 0), "
              "totalpro=coalesce((select sum(total2) from itenspedido i where i.nota=n.nota), 0), "
              "base=coalesce((select sum(icmsb) from itenspedido i where i.nota=n.nota), 0), "
              "icms=coalesce((select sum(icmsv) from itenspedido i where i.nota=n.nota), 0)");
  if (busyMonth) addBusyMonth(tr);
  tr.commit();
}

}  // namespace lumenar::bench
