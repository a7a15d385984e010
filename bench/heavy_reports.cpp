/*
 * Builds the shop in one pass over a single transaction: first the lookup rows, all under code 1,
 * then the bulk data from fillShop, then set-wide statements that point the bulk rows at those
 * codes. The updates and the purchase insert work on rows already there, so they must follow
 * fillShop.
 */
#include "bench/heavy_reports.h"

#include "bench/shop_scale.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::bench {
void fillReportsShop(db::Transaction& tr, int products) {
  // A row that names another comes after it: vendedor after empresa 1, carteira after banco 1.
  const char* rows[] = {
      "insert into empresa (codigo, nome, suporte, fonesuporte) values (1, 'Casa Bela Vista', 'Suporte 0800', "
      "'0800')",
      "insert into configura (o001, o015) values ('N', 'N')",
      "insert into vendedor (cod, nome, o041, empresa, o005, o006) values (1, 'Ana Admin', '3', 1, 'S', 'S')",
      "insert into marca (codigo, nome) values (1, 'Marca Alfa')",
      "insert into grupopro (codigo, nome) values (1, 'Ferragens')",
      "insert into grupoprosub (codigo, nome) values (1, 'Parafusos')",
      "insert into controle (codigo, nome) values (1, 'Controle')",
      "insert into condpagto (codigo, nome, receita, geracontabil, movestoque) values (1, 'A vista', 'S', 'S', 'S')",
      "insert into banco (codigo, nome) values (1, 'Banco do Povo')",
      "insert into carteira (codigo, nome, banco) values (1, 'Simples', 1)",
      "insert into grupocta (codigo, nome) values (1, 'Vendas')",
      "insert into contagpo (codigo, nome) values (1, 'Mercadorias')",
      "insert into contasub (codigo, nome) values (1, 'Loja')",
  };
  for (const char* sql : rows) db::execute(tr, sql);
  // Commits the lookup rows but keeps the transaction open for fillShop and the statements after
  // it.
  tr.commitRetaining();
  fillShop(tr, products);
  // Every tenth order a return; the lines' cost and purchase value; a
  // purchase of every other product through the year.
  db::execute(tr, "update itenspedido set codpagto = 1, custototal = 6, itemvlcompra = 5, "
                  "vd = iif(mod(pedido, 10) = 0, 'D', 'V')");
  db::execute(tr, "update clientes set tipocobra = 'B'");
  // Each 1 is the fixed code of a lookup row inserted above; changing a code there means changing
  // it here.
  db::execute(tr, "update contarec set cartbanco = 1, bancocart = 1, grupocta = 1, ctagrupo = 1, subctagpo = 1, "
                  "custo = valor / 2");
  // Only even codes pass, and 366 is even, so the day offsets are even too, 0 to 364: product 2
  // falls on 3 January, product 364 on 30 December, product 366 on 1 January again. Purchase
  // numbers repeat every 500 codes, so products 2 and 502 share number 12 with different dates.
  db::execute(tr, "insert into itenscompra (pedido, produto, qtde, vd, condpagto, empresa, datacompra) "
                  "select 10 + mod(codigo, 500), codigo, 20, 'C', 1, 1, dateadd(mod(codigo, 366) day to date "
                  "'2024-01-01') from produtos where mod(codigo, 2) = 0");
  tr.commit();
}

}  // namespace lumenar::bench
