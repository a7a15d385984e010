/*
 * Builds the statements behind three product reports: returned lines, stock adjustments and
 * suppressed purchase items. The column aliases are part of the agreement with the layouts, and
 * the values that vary are passed as named parameters. All tables are joined strictly, so a line
 * whose product, seller or other joined row is missing does not appear.
 */
#include "reports/panels/product_moves_query.h"

namespace lumenar::reports {

// Both ends of the period are included. The test pedido>1 is the counterpart of pedido=1 in
// stockAdjustments, so no line can appear in both reports.
StockQuery returnedProducts(const DatePeriod& period) {
  // The layout reads the brand as NOME1 and the seller as NOME2.
  return {
      "select iv.pedido,iv.produto,iv.unitario,iv.total,iv.qtde,pr.nome,pr.unidade,ma.nome nome1,vd.nome nome2"
      " from itenspedido iv,produtos pr,marca ma, vendedor vd"
      " where pr.codigo=iv.produto and vd.cod=iv.vendedor and ma.codigo=pr.marca"
      " and iv.datavenda>=:vdai and iv.datavenda<=:vdaf and iv.vd = 'D' and iv.pedido>1"
      " order by pr.nome,vd.nome",
      {{"vdai", period.from}, {"vdaf", period.to}}};
}

// The line's own codigo comes last in the order, so lines of the same date and product name keep a
// steady sequence.
StockQuery stockAdjustments(const DatePeriod& period) {
  return {
      "select itenspedido.datavenda,itenspedido.qtde,itenspedido.vd,itenspedido.usuario,vendedor.nome nvend,"
      "produtos.nome nprod,produtos.codigo codpro"
      " from itenspedido join produtos on itenspedido.produto = produtos.codigo"
      " join vendedor on itenspedido.vendedor=vendedor.cod"
      " where itenspedido.pedido=1 and itenspedido.datavenda>=:vini and itenspedido.datavenda<=:vfim"
      " order by itenspedido.datavenda,produtos.nome,itenspedido.codigo",
      {{"vini", period.from}, {"vfim", period.to}}};
}

StockQuery suppressedPurchases(std::optional<std::int64_t> supplier) {
  // Named as the layout reads them: the product NOME, the supplier NOME1,
  // the seller NOME2 and the brand NOME3.
  StockQuery q;
  q.sql =
      "select orcamento.codigo,orcamento.dtorca,itensorca.qtde,produtos.unidade,produtos.nome,produtos.margem1,"
      "produtos.valor1,produtos.custo,produtos.dtcomra,produtos.dtvenda,fornecedor.nome nome1,vendedor.nome nome2,"
      "marca.nome nome3,produtos.codigo produto"
      " from orcamento,itensorca,produtos,fornecedor,vendedor,marca"
      " where orcamento.codigo=itensorca.orcamento and itensorca.produto=produtos.codigo"
      " and orcamento.codcli=fornecedor.codigo and produtos.marca=marca.codigo and orcamento.vendedor=vendedor.cod"
      " and orcamento.VO='C' and itensorca.VD='S'";
  // An absent supplier and a key below 1 both leave the statement unfiltered, and then no vfor
  // parameter is added either, so text and parameters agree.
  if (supplier && *supplier >= 1) {
    q.sql += " and produtos.fornecedor=:vfor";
    q.params.emplace_back("vfor", *supplier);
  }
  // Added last because the supplier condition above is optional and must stand before the order
  // by.
  q.sql += " order by produtos.nome";
  return q;
}

}  // namespace lumenar::reports
