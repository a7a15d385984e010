/*
 * Builds the order items statement from fixed text and bound values. Four small tables map a
 * caption to its clause, and they serve both the panel's combos and the lookup here, so the two
 * cannot drift apart. The builder resolves the four captions first, then appends conditions to one
 * string while adding the matching parameters, and finally names the columns the report groups by
 * and shows.
 */
#include "reports/panels/order_items_query.h"

namespace lumenar::reports {
namespace order_items_detail {

// Unlike the other tables, the second value is not SQL: it is the letter bound to :vvd and
// compared with itenspedido.vd.
constexpr Choice kKinds[] = {{"Venda", "V"}, {"Devolução", "D"}, {"Troca", "T"}, {"Bonificação", "B"}};
// Lines never invoiced have no BAIXA, so the invoice-date basis leaves them out.
constexpr Choice kDateBases[] = {{"Pedido", " and itenspedido.datavenda>=:ini and itenspedido.datavenda<=:fim "},
                                 {"NF-e", " and itenspedido.baixa>=:ini and itenspedido.baixa<=:fim "}};
// coalesce makes a null nota or cupom count as 0, so a line with neither number is "A faturar". In
// "Faturados" one positive number is enough, even if the other is null.
constexpr Choice kBillings[] = {
    {"Faturados", " and (itenspedido.nota>0 or itenspedido.cupom>0) "},
    {"A faturar", " and (coalesce(itenspedido.nota,0)=0 and coalesce(itenspedido.cupom,0)=0) "},
    {"Geral", ""}};
// The leading sort column must agree with the groupField set in the builder, so that rows of one
// group arrive together.
constexpr Choice kGroupings[] = {
    {"Produtos", " order by produtos.codigo,itenspedido.datavenda,itenspedido.pedido"},
    {"Clientes", " order by clientes.nome,produtos.nome,itenspedido.datavenda,itenspedido.pedido"}};

}  // namespace order_items_detail

std::vector<std::string> orderItemKinds() { return choiceCaptions(order_items_detail::kKinds); }
std::vector<std::string> orderItemDateBases() { return choiceCaptions(order_items_detail::kDateBases); }
std::vector<std::string> orderItemBillings() { return choiceCaptions(order_items_detail::kBillings); }
std::vector<std::string> orderItemGroupings() { return choiceCaptions(order_items_detail::kGroupings); }

std::optional<RelitensvendeRequest> buildOrderItemsRequest(const OrderItemsInput& in) {
  const std::optional<std::string> kind = choiceClause(order_items_detail::kKinds, in.kind);
  const std::optional<std::string> date = choiceClause(order_items_detail::kDateBases, in.dateBasis);
  const std::optional<std::string> billing = choiceClause(order_items_detail::kBillings, in.billing);
  const std::optional<std::string> order = choiceClause(order_items_detail::kGroupings, in.grouping);
  // Checked before any SQL is built, so an unknown caption yields no request rather than a
  // statement lacking a clause.
  if (!kind || !date || !billing || !order) return std::nullopt;
  RelitensvendeRequest out;
  std::string& sql = out.rows.sql;
  db::NamedValues& p = out.rows.params;
  sql =
      "select itenspedido.*,produtos.nome npro,produtos.*,produtos.decimais,produtos.unidade,marca.nome nmar,"
      "vendedor.nome nvende,clientes.nome ncli,clientes.fantasia nfan from itenspedido,produtos,marca,vendedor,"
      "clientes where itenspedido.codcli=clientes.codigo and produtos.marca=marca.codigo and "
      "itenspedido.produto=produtos.codigo";
  keyCondition(sql, p, in.seller, "itenspedido.vendedor", "vcod");
  sql += *date;
  // With qtde 10, a line with devolucao 3 stays and one with 10 drops out; a null on either side
  // drops it too.
  if (in.notFullyReturned) sql += " and itenspedido.devolucao<itenspedido.qtde";
  sql += " and itenspedido.vd=:vvd and itenspedido.pedido>1 and itenspedido.vendedor=vendedor.cod";
  keyCondition(sql, p, in.keys.grupo, "produtos.grupo", "vgpo");
  keyCondition(sql, p, in.keys.subgrupo, "produtos.subgrupo", "vsub");
  keyCondition(sql, p, in.keys.marca, "produtos.marca", "vmar");
  // Types {4, 7} give " and (clientes.tipo=:vtcl1 or clientes.tipo=:vtcl2)". The parentheses are
  // needed because "and" binds tighter than "or".
  for (std::size_t i = 0; i < in.clientTypes.size(); ++i) {
    const std::string name = "vtcl" + std::to_string(i + 1);
    sql += (i == 0 ? " and (clientes.tipo=:" : " or clientes.tipo=:") + name;
    p.emplace_back(name, in.clientTypes[i]);
  }
  if (!in.clientTypes.empty()) sql += ")";
  // The ordering has to be the last text added; a condition appended after it would break the
  // statement.
  sql += *billing + *order;
  // Both date clauses use the names ini and fim, so the binding does not depend on the basis
  // chosen.
  p.emplace_back("ini", in.from);
  p.emplace_back("fim", in.to);
  p.emplace_back("vvd", kind->substr(0, 1));
  const bool byClient = in.grouping == "Clientes";
  out.groupField = byClient ? "NCLI" : "PRODUTO";
  out.codeField = byClient ? "CODCLI" : "NOTA";
  out.nameField = byClient ? "NCLI" : "CODBARRA1";
  out.codeCaption = byClient ? "Cod.Cliente" : "N.F-e";
  out.nameCaption = byClient ? "Nome Cliente" : "Cod.Barras";
  return out;
}

}  // namespace lumenar::reports
