/*
 * Composes the SQL text and named parameters of three selects and runs none of them: a caller
 * receives a StockQuery and executes it. The list and the label lines read ITENSPEDIDO through the
 * same outer joins and seller condition, then add their own period, mark and sort order. The third
 * reads back the GRAFICO rows of one terminal. Filter values travel as parameters and are not
 * written into the text.
 */
#include "reports/panels/production_query.h"

#include "core/invoice_link.h"

namespace lumenar::reports {

namespace production_query {

// The seller's and the marks' conditions, as both lists share them.
void sellerCondition(StockQuery& q, const ProductionFilter& f) {
  // The added text begins with "and", so the statement must already have its WHERE condition when
  // this is called.
  if (!f.seller) return;
  q.sql += " and itenspedido.vendedor=:vvend";
  q.params.emplace_back("vvend", *f.seller);
}

// A line without a product, brand, client or seller row is still listed,
// with those cells empty: the workshop must not lose it silently.
constexpr const char* kJoins =
    " from itenspedido left join produtos on produtos.codigo=itenspedido.produto"
    " left join marca on marca.codigo=produtos.marca"
    " left join clientes on clientes.codigo=itenspedido.codcli"
    " left join vendedor on vendedor.cod=itenspedido.vendedor";

}  // namespace production_query

StockQuery productionListQuery(const ProductionFilter& f) {
  using namespace production_query;
  StockQuery q;
  q.sql =
      "select itenspedido.codigo, itenspedido.pedido numorca, itenspedido.vd, itenspedido.qtde, itenspedido.produto,"
      " produtos.nome nprod, produtos.unidade, marca.nome nmarca, clientes.nome nome1, clientes.fantasia,"
      " clientes.endereco, clientes.bairro, clientes.cidade, clientes.estado, vendedor.nome nome2" +
      std::string(kJoins) +
      " where itenspedido.datavenda>=:vdti and itenspedido.datavenda<=:vdtf and itenspedido.deposito='S'";
  // This assignment replaces the whole parameter list, so it has to come before sellerCondition,
  // which appends to it.
  q.params = {{"vdti", f.from}, {"vdtf", f.to}};
  sellerCondition(q, f);
  if (!f.all) {
    // The brackets keep the OR to itself; without them a line with an old BAIXA would be listed
    // whatever its period, deposit or seller.
    q.sql += " and (itenspedido.baixa is null or itenspedido.baixa<=:vbx)";
    q.params.emplace_back("vbx", makeDate(1900, 1, 1));
  }
  q.sql += " order by itenspedido.pedido, itenspedido.vd, produtos.nome, itenspedido.codigo";
  return q;
}

StockQuery productionLabelLinesQuery(const ProductionFilter& f) {
  using namespace production_query;
  StockQuery q;
  // A scalar subselect may return one row at most, hence "first 1"; a line with no invoice gets a
  // null NTRANSP and is still packed.
  q.sql =
      "select itenspedido.codigo, itenspedido.pedido, itenspedido.vd, itenspedido.qtde, itenspedido.produto,"
      " itenspedido.codcli, itenspedido.obs, itenspedido.nota, itenspedido.vendedor, vendedor.nome nome2,"
      " produtos.qtembalavda,"
      " (select first 1 transportadora.nome from notas join transportadora on"
      " transportadora.codigo=notas.transporte where itenspedido.nota>0 and " +
      core::linkedToInvoice("itenspedido", "notas") + ") ntransp" + std::string(kJoins);
  // A typed order is labelled whatever its date.
  if (f.order) {
    // Besides the period, this branch drops the DEPOSITO='S' condition; the seller and STATUS
    // conditions below still apply, so an order already labelled gives no lines unless all is set.
    q.sql += " where itenspedido.pedido=:vped";
    q.params.emplace_back("vped", *f.order);
  } else {
    q.sql += " where itenspedido.deposito='S' and itenspedido.datavenda>=:vdti and itenspedido.datavenda<=:vdtf";
    q.params = {{"vdti", f.from}, {"vdtf", f.to}};
  }
  sellerCondition(q, f);
  if (!f.all) q.sql += " and (itenspedido.status is null or itenspedido.status=0)";
  // Order and kind stay the leading keys because packLabels starts a fresh package whenever either
  // changes between neighbouring lines. With quantityFirst, quantities 2, 10 and 5 of one order
  // and kind come as 10, 5, 2.
  q.sql += std::string(" order by itenspedido.pedido, itenspedido.vd, ") + (f.quantityFirst ? "itenspedido.qtde desc, " : "") +
           "produtos.nome, itenspedido.codigo";
  return q;
}

StockQuery productionLabelRowsQuery(const std::string& terminal) {
  StockQuery q;
  // The product name is returned as NOME1 because NOME is already the client's; outer joins keep a
  // label row whose client or product is not found.
  q.sql =
      "select grafico.*, clientes.nome, clientes.endereco, clientes.bairro, clientes.cidade, clientes.estado,"
      " clientes.fone, clientes.cep, clientes.fantasia, produtos.nome nome1"
      " from grafico left join clientes on clientes.codigo=grafico.vl4"
      " left join produtos on produtos.codigo=grafico.vl3"
      " where grafico.usuario=:vtermi order by grafico.codigo";
  q.params = {{"vtermi", terminal}};
  return q;
}

}  // namespace lumenar::reports
