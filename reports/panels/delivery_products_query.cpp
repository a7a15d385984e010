/*
 * Builds the SQL text and parameters of the loading sheets, the receivables sheet and the list of
 * pending purchases. A Source holds the select and joins for one origin of the lines, so that
 * lines can add the same filters to either, and the product and city builders only append their
 * ordering. The receivables builder reads contarec and adds its own conditions. Text is only ever
 * appended, so filters must come before the order by.
 */
#include "reports/panels/delivery_products_query.h"

#include "platform/base/ascii.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace delivery_detail {

// The columns both sources give the load sheets, the source's own table
// standing for the order, its load and its line.
struct Source {
  // Ends inside the where clause, because more conditions are appended to it. Both heads give the
  // same column names, which lets one sheet read either source.
  const char* head;
  // The load and seller filters are built as this name plus ".carga" and ".vendedor", so the table
  // must have both columns and appear in the head.
  const char* header;       // the order's table: "orcamento" or "itenspedido"
  const char* orderColumn;  // the order number, for the city sheet's order
};

// orcamento.codigo fills both CODIGO and NNOTA here, which keeps the columns equal to those of
// kInvoiced. The joins are inner: a line whose carrier, seller, client, group or payment condition
// has no row drops out.
constexpr Source kToInvoice{
    "select orcamento.codigo,produtos.nome nprod,produtos.codbarra1,produtos.codbarra4,transportadora.nome ntransp,"
    " clientes.nome ncli,clientes.cidade ncida,vendedor.nome nvende,grupopro.nome ngpo,itensorca.qtde,"
    "produtos.codigo codpro,produtos.codfabrica codfab,orcamento.carga,transportadora.veiculo,transportadora.placa,"
    "produtos.peso,produtos.pesob,clientes.estado,itensorca.total,condpagto.nome npagto,orcamento.codigo nnota"
    " from itensorca, orcamento,transportadora,vendedor,clientes,produtos,grupopro,condpagto"
    " where itensorca.orcamento = orcamento.codigo and orcamento.rcp = 'R' and orcamento.codpagto=condpagto.codigo"
    " and orcamento.entregador=transportadora.codigo and orcamento.vendedor = vendedor.cod"
    " and orcamento.codcli=clientes.codigo and itensorca.produto = produtos.codigo and produtos.grupo=grupopro.codigo",
    "orcamento", "orcamento.codigo"};

// The sale line itself carries order number, load, carrier and seller, so no header table is
// joined.
constexpr Source kInvoiced{
    "select itenspedido.pedido codigo,produtos.nome nprod,produtos.codbarra1,produtos.codbarra4,"
    "transportadora.nome ntransp, clientes.nome ncli,clientes.cidade ncida,vendedor.nome nvende,grupopro.nome ngpo,"
    "itenspedido.qtde,produtos.codigo codpro,produtos.codfabrica codfab,itenspedido.carga,transportadora.veiculo,"
    "transportadora.placa,produtos.peso,produtos.pesob,clientes.estado,itenspedido.total,condpagto.nome npagto,"
    "itenspedido.nota nnota"
    " from itenspedido, transportadora,vendedor,clientes,produtos,grupopro,condpagto"
    " where itenspedido.entregador=transportadora.codigo and itenspedido.codpagto=condpagto.codigo"
    " and itenspedido.vendedor = vendedor.cod and itenspedido.codcli=clientes.codigo"
    " and itenspedido.produto = produtos.codigo and produtos.grupo=grupopro.codigo",
    "itenspedido", "itenspedido.pedido"};

// Every ordering begins with the group name, since the sheet is grouped by it; lines of one group
// would be scattered otherwise. The later columns only order lines within a group.
constexpr Choice kOrders[] = {
    {"Cód.Fábrica", "grupopro.nome,produtos.codfabrica,produtos.nome"},
    {"Alfabética", "grupopro.nome,produtos.nome,produtos.codfabrica"},
    {"Código interno", "grupopro.nome,produtos.codigo,produtos.codfabrica"},
};

// Refers to one of two constants that live as long as the program, so a caller may keep the
// reference.
const Source& source(const DeliveryInput& in) { return in.source == DeliverySource::Invoiced ? kInvoiced : kToInvoice; }

// " and upper(<table>.carga)=upper(:vcarga)" when a load is given: both sides
// through the database's own upper case, so "abc" finds "ABC".
void loadCondition(std::string& sql, db::NamedValues& params, const DeliveryInput& in, std::string_view table) {
  // Without a load neither the condition nor vcarga is added, which keeps placeholders and
  // parameters in step.
  const std::optional<std::string> load = deliveryLoad(in.load);
  if (!load) return;
  sql += " and upper(" + std::string(table) + ".carga)=upper(:vcarga)";
  params.emplace_back("vcarga", *load);
}

// The lines of the load with the panel's filters, always in this order:
// carrier, load, seller, group.
StockQuery lines(const DeliveryInput& in) {
  // Carrier and group are tables joined in both heads, while load and seller sit in a different
  // table for each source and so go through s.header.
  const Source& s = source(in);
  StockQuery q;
  q.sql = s.head;
  keyCondition(q.sql, q.params, in.carrier, "transportadora.codigo", "vtransp");
  loadCondition(q.sql, q.params, in, s.header);
  keyCondition(q.sql, q.params, in.seller, std::string(s.header) + ".vendedor", "vvende");
  keyCondition(q.sql, q.params, in.group, "grupopro.codigo", "vgpo");
  return q;
}

}  // namespace delivery_detail

using namespace delivery_detail;

std::vector<std::string> deliveryOrders() { return choiceCaptions(kOrders); }

std::optional<std::string> deliveryLoad(std::string_view typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  // Empty or blank text leaves here, which also keeps npos out of the length worked out below.
  if (first == std::string_view::npos) return std::nullopt;
  // Only the outer blanks are cut. For "  L 7 " the first character kept is at 2 and the last at
  // 4, so substr(2, 3) gives "L 7".
  const std::string_view load = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (equalsNoCase(load, "Todos")) return std::nullopt;
  return std::string(load);
}

std::optional<StockQuery> buildDeliveryProducts(const DeliveryInput& in) {
  const std::optional<std::string> order = choiceClause(kOrders, in.order);
  if (!order) return std::nullopt;
  StockQuery q = lines(in);
  // What is appended is the clause paired with the caption in kOrders, not the caption itself.
  q.sql += " order by " + *order;
  return q;
}

StockQuery buildDeliveryCities(const DeliveryInput& in) {
  StockQuery q = lines(in);
  // The order number after the city keeps the lines of one order together; in.order plays no part
  // here.
  q.sql += " order by clientes.cidade," + std::string(source(in).orderColumn);
  return q;
}

StockQuery buildDeliveryReceivables(const DeliveryInput& in) {
  StockQuery q;
  // The check sheet reads the carrier as NOME, the client's city as CIDADE2
  // and the payment condition as NOME3.
  q.sql =
      "select contarec.carga,transportadora.veiculo,transportadora.nome,transportadora.placa,vendedor.nome nome1,"
      "clientes.nome nome2,clientes.cidade cidade2,contarec.pedido,contarec.nota,condpagto.nome nome3,contarec.valor,"
      "contarec.codigo,contarec.vencto"
      " from contarec,transportadora,vendedor,clientes,condpagto"
      " where contarec.entrega=transportadora.codigo and contarec.vendedor=vendedor.cod"
      " and contarec.codcli=clientes.codigo and contarec.condpagto=condpagto.codigo";
  // Load and seller are read from contarec itself. in.source is not consulted, so calling this for
  // invoiced loads only is up to the caller.
  keyCondition(q.sql, q.params, in.carrier, "transportadora.codigo", "vtransp");
  loadCondition(q.sql, q.params, in, "contarec");
  keyCondition(q.sql, q.params, in.seller, "contarec.vendedor", "vvende");
  q.sql += " order by clientes.cidade,contarec.pedido";
  return q;
}

// Takes no filter, hence the empty parameter list. The inner joins show a line only when its
// product has both a marca and a fornecedor row.
StockQuery pendingPurchases() {
  return {
      "select produtos.nome npro,produtos.codigo,itenscompra.pedido,itenscompra.datacompra,itenscompra.qtde,"
      "marca.nome nmar,produtos.unidade,fornecedor.nome nfor, itenscompra.custo"
      " from produtos,itenscompra,marca,fornecedor"
      " where itenscompra.produto=produtos.codigo and produtos.marca=marca.codigo"
      " and produtos.fornecedor=fornecedor.codigo and itenscompra.vd='P'"
      " order by produtos.nome",
      {}};
}

}  // namespace lumenar::reports
