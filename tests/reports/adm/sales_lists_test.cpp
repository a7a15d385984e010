// The plain administrative lists and the price lists: their page texts, the
// totals the engine sums (checked against a sum over the same rows), the
// price lists' free columns with an empty slot, and the pending-quotes hub's
// and the purchase items browser's statements taken as they build them.
#include <utility>

#include "core/quote_report_hooks.h"
#include "core/session.h"
#include "reports/adm/requests.h"
#include "registrations/purchases/purchase_items.h"
#include "sales/pendentes/quote_listings.h"
#include "sales/pendentes/quote_search.h"
#include "tests/reports/adm/sales_checks_fixture.h"

namespace lumenar::reports::test {
namespace {

TEST_F(SalesChecksTest, TheStockAdjustmentsListEachAdjustedLine) {
  // Builds one select list whose aliases are the field names the report reads. Day, quantity, V/D
  // mark and product vary, while seller and user stay fixed, so a difference between printed lines
  // comes from the arguments.
  auto line = [](const char* day, const char* qtde, const char* vd, int codpro, const char* nprod) {
    return d(day) + " DATAVENDA, " + n(qtde) + " QTDE, " + s(vd, 2) + " VD, " + std::to_string(codpro) +
           " CODPRO, " + s(nprod) + " NPROD, " + s("Beto") + " NVEND, " + s("ana") + " USUARIO";
  };
  AjustesEstoqueRequest request;
  request.rows.sql = rows({line("2025-03-01", "2", "V", 10, "Areia"), line("2025-03-02", "1.5", "D", 20, "Brita")});
  const report::PageModel m = shown(session.reports.ajustesEstoque, request);
  // Quantities drop needless decimals and take a decimal comma: 2 prints as "2" and 1.5 as "1,5".
  EXPECT_EQ(m.texts("bdajuste", "qtde"), (Strings{"2", "1,5"}));
  EXPECT_EQ(m.texts("cabecalho", "titulo"), Strings{"Relação de Itens ajustados o estoque"});
  matchesReference(m, "ajustes");
}

TEST_F(SalesChecksTest, TheReturnedProductsTotalTheQuantityPerProductAndInAll) {
  // The panel's statement names three NOME columns: product, brand, seller.
  exec("insert into vendedor (cod, nome) values (1, 'Beto')");
  // Orders 5 and 6 return the same product, so their lines must fall into one group, while order 7
  // with product 30 opens a second. All three carry vd 'D' and an order above 1, as the
  // statement's where clause demands.
  exec("insert into itenspedido (pedido, produto, vendedor, unitario, total, qtde, vd, datavenda) values "
       "(5, 10, 1, 10, 20, 2, 'D', '2025-03-10')");
  exec("insert into itenspedido (pedido, produto, vendedor, unitario, total, qtde, vd, datavenda) values "
       "(6, 10, 1, 10, 5, 0.5, 'D', '2025-03-10')");
  exec("insert into itenspedido (pedido, produto, vendedor, unitario, total, qtde, vd, datavenda) values "
       "(7, 30, 1, 4, 12, 3, 'D', '2025-03-10')");
  RelproddevRequest request;
  // These are inner joins, so a line whose product, brand or seller row is missing drops out of
  // the list and its totals. Ordering by product name keeps the lines of a product together, which
  // the subtotal per product relies on.
  request.rows.sql =
      "select iv.pedido,iv.produto,iv.unitario,iv.total,iv.qtde,pr.nome,pr.unidade,ma.nome,vd.nome from "
      "itenspedido iv,produtos pr,marca ma, vendedor vd where pr.codigo=iv.produto and vd.cod=iv.vendedor and "
      "ma.codigo=pr.marca and iv.vd = 'D' and iv.pedido>1 order by pr.nome,vd.nome";
  request.title = "Lista de produtos devolvidos (10/03/2025 - 10/03/2025)";
  const report::PageModel m = shown(session.reports.relproddev, request);
  // Columns sharing a name are told apart by position: the second NOME is read as nome1, here the
  // brand, and the third as nome2, the seller. Reordering the select list would swap what these
  // fields print.
  EXPECT_EQ(m.texts("bddev", "nome1"), (Strings{"Forte", "Forte", "Forte"}));
  EXPECT_EQ(m.texts("bddev", "nome2"), (Strings{"Beto", "Beto", "Beto"}));
  // Product 10 adds 2 + 0.5 = 2,5 and product 30 stands alone with 3.
  EXPECT_EQ(m.texts("bdtotitem", "qtdeitem"), (Strings{"2,5", "3"}));
  // The database sums the same rows, 2 + 0.5 + 3 = 5.5, and the cast to one decimal plus the
  // replace yield "5,5", the form the page prints. A cast to two decimals would give "5,50" and
  // fail on format alone.
  EXPECT_EQ(m.texts("bdtotal", "qtdetotal"),
            Strings{text("select replace(cast(cast(sum(qtde) as numeric(18,1)) as varchar(20)), '.', ',') "
                         "from itenspedido where vd='D'")});
  matchesReference(m, "relproddev");
}

TEST_F(SalesChecksTest, TheRemarkedPricesPrintEachProductOnceOverThePurchaseItemsSearch) {
  // Products 10 and 20 get a label price of 9999, far from the 10,00 and 20,00 they print below.
  // Product 30 is bought as well but keeps its label, so it shows that the filter leaves such a
  // product out.
  exec("update produtos set etiqueta=9999, codbarra1='789', setor='A1' where codigo in (10, 20)");
  // Product 10 is bought twice on purpose: it must print once in the product list and twice once
  // item lines are switched on.
  for (int produto : {10, 10, 20, 30})
    exec("insert into itenscompra (produto, qtde, unitario, datacompra, vd) values (:p, 1, 1, '2025-03-10', 'C')",
         {{"p", std::int64_t{produto}}});
  registrations::PurchaseItemsSearch search;
  search.filter = registrations::PriceFilter::Remarked;
  const registrations::BoundSql b = registrations::purchaseItemsSql(search);
  PrecosalteradosRequest request;
  // The statement and its bound values come from the same builder call and have to travel
  // together, since the values fill that statement's own parameters.
  request.rows = {b.sql, b.params};
  request.itemLines = false;
  report::PageModel m = shown(session.reports.precosalterados, request);
  EXPECT_EQ(m.texts("bdpre1", "nprodt"), (Strings{"Areia", "Brita"}));
  EXPECT_EQ(m.texts("bdpre1", "valor1t"), (Strings{"10,00", "20,00"}));
  // With itemLines off the purchase lines are suppressed altogether, though the query still
  // returns two rows for Areia.
  EXPECT_TRUE(m.printsOf("bdpre2").empty());
  matchesReference(m, "precosalterados");

  // Same request and same rows with the flag alone changed, so the lines that now appear in bdpre2
  // are due to it: two for Areia and one for Brita.
  request.itemLines = true;
  m = shown(session.reports.precosalterados, request);
  EXPECT_EQ(m.texts("bdpre2", "nprod"), (Strings{"Areia", "Areia", "Brita"}));
}

TEST_F(SalesChecksTest, ThePendingPurchasesAndTheDeliveriesOfAPeriodList) {
  CompraentRequest compras;
  compras.rows.sql = rows({d("2025-03-01") + " DATACOMPRA, " + n("4") + " QTDE, " + s("Areia") + " NPRO, " +
                           s("M3", 4) + " UNIDADE, " + s("Forte") + " NMAR, " + s("Pedreira Sul") + " NFOR, 12 PEDIDO, " +
                           n("8.5") + " CUSTO, 10 CODIGO"});
  const report::PageModel c = shown(session.reports.compraent, compras);
  // Money shows two decimals even where the data has one: 8.5 prints as "8,50".
  EXPECT_EQ(c.texts("bdcompra", "custo"), Strings{"8,50"});
  matchesReference(c, "compraent");

  auto delivery = [](const char* day, int pedido, int produto, const char* nome1, const char* qtde, const char* valor) {
    return d(day) + " DATAVENDA, " + std::to_string(pedido) + " PEDIDO, " + std::to_string(produto) + " PRODUTO, " +
           s(nome1) + " NOME1, " + n(qtde) + " QTDE, " + n(valor) + " VLENTREGA, " + s("Ana") + " NOME, " + s("Beto") +
           " NOME2";
  };
  RelentregaAdmRequest entregas;
  // The two deliveries of product 10 are adjacent because grouping follows changes of the group
  // field from row to row. Product and day change together here, so this data does not tell a
  // grouping by product from one by day.
  entregas.rows.sql = rows({delivery("2025-03-01", 5, 10, "Areia", "2", "20"), delivery("2025-03-01", 6, 10, "Areia", "1", "10"),
                            delivery("2025-03-02", 7, 20, "Brita", "3", "66")});
  entregas.groupField = "Produto";
  entregas.title = "Entregas por período 01/03/2025 a 02/03/2025 ";
  const report::PageModel e = shown(session.reports.relentregaAdm, entregas);
  // Both groups reach 3, the first as 2 + 1 and the second from a single row, so the quantities
  // alone could not reveal swapped groups. The values below do: 20 + 10 = 30 against 66, and 96 in
  // all.
  EXPECT_EQ(e.texts("bdgrupo", "qtdegrupo"), (Strings{"3", "3"}));
  EXPECT_EQ(e.texts("bdgrupo", "vlgrupo"), (Strings{"30,00", "66,00"}));
  EXPECT_EQ(e.texts("bdtotal", "vltotal"), Strings{"96,00"});
  matchesReference(e, "relentrega");
}

TEST_F(SalesChecksTest, ThePendingQuotesHubsListingsPrintItsSearch) {
  exec("insert into clientes (codigo, nome) values (1, 'Ana')");
  exec("insert into vendedor (cod, nome) values (1, 'Beto')");
  // Codes 41 and 43 carry R and 42 carries P, so a listing by code and one grouped by rcp come out
  // in different orders.
  const std::pair<int, const char*> quotes[] = {{41, "R"}, {42, "P"}, {43, "R"}};
  for (const auto& [codigo, rcp] : quotes) {
    exec("insert into orcamento (codigo, codcli, vendedor, rcp, dtorca, vo, obs, obs2) values (:c, 1, 1, :r, "
         "'2025-03-05', 'V', 'ligar sexta', 'obra nova')",
         {{"c", std::int64_t{codigo}}, {"r", std::string(rcp)}});
    // The unit price equals the quote's code and the quantity is 2, which gives each quote its own
    // total: 82, 84 and 86. A wrong row or a wrong join then shows up in the amounts.
    exec("insert into itensorca (orcamento, produto, qtde, unitario) values (:c, 10, 2, :u)",
         {{"c", std::int64_t{codigo}}, {"u", Decimal::fromInt(codigo)}});
  }
  sales::QuoteSearch search;
  search.order = 1;
  // The second argument picks the listing. With true the quotes come grouped by rcp, P before R,
  // hence 42 first and then 41 and 43 by code. The same search object serves both calls.
  const sales::BuiltQuery byReservation = sales::quoteListing(search, true);
  const report::PageModel lista =
      shown(session.reports.listaorca, core::QuoteListingPrint{byReservation.sql, byReservation.params, {}});
  EXPECT_EQ(lista.texts("bdlista", "codigo"), (Strings{"42", "41", "43"}));
  // One partial per rcp value: P has quote 42 alone with 84, and R has 82 + 86 = 168. The grand
  // total below is their sum, 252, taken from the database.
  EXPECT_EQ(lista.texts("bdparcial", "parcial"), (Strings{"84,00", "168,00"}));
  EXPECT_EQ(lista.texts("bdtotal", "valortotal"),
            Strings{text("select replace(cast(cast(sum(qtde*unitario) as numeric(18,2)) as varchar(20)), '.', ',') "
                         "from itensorca")});
  EXPECT_EQ(lista.texts("cabecalho", "titulo"), Strings{"Orçamentos Pendentes / Perdidos"});
  matchesReference(lista, "listaorca");

  // With false the rcp grouping is gone: the quotes run in code order and each prints its own
  // total rather than a partial.
  const sales::BuiltQuery listing = sales::quoteListing(search, false);
  const report::PageModel orcamentos = shown(
      session.reports.Orcamentos, core::QuoteListingPrint{listing.sql, listing.params, "Orçamentos Pendentes 01/03/2025 / 31/03/2025"});
  EXPECT_EQ(orcamentos.texts("bdorca", "codigo"), (Strings{"41", "42", "43"}));
  EXPECT_EQ(orcamentos.texts("bdorca", "total"), (Strings{"82,00", "84,00", "86,00"}));
  matchesReference(orcamentos, "orcamentos");
}

// The price panel's columns Marca, Tabela 1, a free slot and Estoque on the
// portrait list; six on the landscape one, grouped by group and sub-group.
TEST_F(SalesChecksTest, ThePriceListsPrintTheAssignedColumnsAndNothingUnderAFreeSlot) {
  // Columns that several slots may point to hold one constant for all products (12.5, 3, 7891, 6),
  // so a value printed in a column tells which field was assigned to it. Name, group, sub-group
  // and first price vary.
  auto product = [](int codigo, const char* nome, const char* ngpo, const char* nsub, const char* valor1) {
    return std::to_string(codigo) + " CODIGO, " + s(nome) + " NOMEPROD, " + s("UN", 4) + " UNIDADE, " + s("Forte") +
           " NMAR, " + s("Pedreira Sul") + " NFOR, " + s(ngpo) + " NGPO, " + s(nsub) + " NSUB, " + s("X", 2) + " CTR7, " +
           n(valor1) + " VALOR1, " + n("12.5") + " VALOR2, " + n("3") + " ESTOQUE, " + s("7891") + " CODBARRA1, " +
           n("6") + " CUSTO";
  };
  PriceListRequest request;
  request.rows.sql = rows({product(10, "Areia", "Agregados", "Miúdos", "10"), product(20, "Brita", "Agregados", "Graúdos", "20"),
                           product(30, "Cal", "Químicos", "Sacos", "4")});
  // Slot 3 has a field but no heading: it is free all the same.
  request.slots = {{{"Marca", "nmar"}, {"Tabela 1", "valor1"}, {"", "valor2"}, {"Estoque", "estoque"}, {"Tabela 2", "valor2"}, {}}};
  report::PageModel m = shown(session.reports.relproretrato, request);
  EXPECT_EQ(m.texts("cabecalho", "lr01"), Strings{"Marca"});
  // The heading decides whether a slot is used. Slot 3 names valor2, which holds 12.5 in all rows,
  // yet both its heading and its cells stay blank. Slot 4 keeps its own place instead of moving
  // left to close the gap.
  EXPECT_EQ(m.texts("cabecalho", "lr03"), Strings{""});
  EXPECT_EQ(m.texts("bdlista", "dr02"), (Strings{"10,00", "20,00", "4,00"}));
  EXPECT_EQ(m.texts("bdlista", "dr03"), (Strings{"", "", ""})) << "a free slot prints nothing";
  EXPECT_EQ(m.texts("bdlista", "dr04"), (Strings{"3", "3", "3"}));
  EXPECT_TRUE(m.printsOf("titgpolista").empty()) << "grouped by CTR7, the title hidden";
  matchesReference(m, "relproretrato");

  // The request is reused, so the slots are replaced as a whole. The landscape list has six
  // columns; five are assigned and the sixth is left free to check a gap at the end.
  request.slots = {{{"Marca", "nmar"}, {"Tabela 1", "valor1"}, {"Tabela 2", "valor2"}, {"P.Custo", "custo"},
                    {"Cod.Bar.1", "codbarra1"}, {}}};
  // Two field names joined by a semicolon form one group key, and a change in either part starts a
  // new group.
  request.groupFields = "NGPO;NSUB";
  request.groupTitleHeight = 16;
  request.groupTitleSubgroup = true;
  m = shown(session.reports.relproa, request);
  // Areia and Brita share the group Agregados but differ in sub-group, so that title prints twice,
  // once for Miúdos and once for Graúdos.
  EXPECT_EQ(m.texts("titgpolista2", "ngpolista2"), (Strings{"Agregados", "Agregados", "Químicos"}));
  EXPECT_EQ(m.texts("titgpolista2", "nsubp"), (Strings{"Miúdos", "Graúdos", "Sacos"}));
  EXPECT_EQ(m.texts("bdlista", "dp05"), (Strings{"7891", "7891", "7891"}));
  EXPECT_EQ(m.texts("bdlista", "dp06"), (Strings{"", "", ""}));
  // The supplier prints although no slot names it: it is a fixed column of the landscape list and
  // does not depend on the assignment.
  EXPECT_EQ(m.texts("bdlista", "nfor"), (Strings{"Pedreira Sul", "Pedreira Sul", "Pedreira Sul"}));
  matchesReference(m, "relproa");
}

}  // namespace
}  // namespace lumenar::reports::test
