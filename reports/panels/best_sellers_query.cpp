/*
 * Turns the panel's choices into one SQL statement with bound values. Caption tables translate
 * each combo text into a fixed clause, and the builder looks them all up before it writes
 * anything. It then composes an inner select that sums the counted sale lines per product, joins
 * that to the product registry and appends the product filter, the quantity test and the ordering.
 * Text and parameters grow side by side, so a placeholder and its value have to be added under the
 * same condition.
 */
#include "reports/panels/best_sellers_query.h"

namespace lumenar::reports {
namespace {

// Each clause ends in a comma because the chosen order is appended to it, which keeps the rows of
// a group together: "Grupo" with "Alfabética" gives g.nome,nomeprod.
constexpr Choice kBestSellerGroupings[] = {{"Grupo", "g.nome,"},
                                 {"Fornecedores", "f.nome,"},
                                 {"Geral", "p.ctr7,"},
                                 {"NCM", "p.classificacaofiscal,"},
                                 {"Sub-Grupo", "sub.nome,"}};
// Gives the select's output column for the same caption; NGRU, for example, is the alias of
// g.nome. A grouping must stand in both tables, as the builder returns nothing when either lookup
// fails.
constexpr Choice kBestSellerGroupFields[] = {{"Grupo", "NGRU"},
                                   {"Fornecedores", "NOMEFOR"},
                                   {"Geral", "CTR7"},
                                   {"NCM", "CLASSIFICACAOFISCAL"},
                                   {"Sub-Grupo", "NSUBGPO"}};
// Positions 12 to 14 are the quantity, value and cost sums.
constexpr Choice kBestSellerOrders[] = {{"Qtde de Vendas", "12 desc,nomeprod"},
                              {"Valor das Vendas", "13 desc,nomeprod"},
                              {"Valor do Custo", "14 desc,nomeprod"},
                              {"Alfabética", "nomeprod"},
                              {"Código do produto", "p.codigo"},
                              {"Código Original", "p.codfabrica"},
                              {"Qtde Estoque", "p.estoque"}};
// Each non-empty clause starts with "and" because it is appended to a where that is already open.
// A null CUPOM or NOTA does not pass the > 0 test.
constexpr Choice kBestSellerDocuments[] = {
    {"Geral", ""},
    {"Cupom", " and (ip.CUPOM >0)"},
    {"Notas", " and (ip.NOTA >0)"},
    {"Cupom ou Notas", " and ((ip.NOTA >0) or (ip.CUPOM >0))"}};
constexpr Choice kBestSellerAccounting[] = {
    {"Geral", ""}, {"Contábeis", " and cpg.geracontabil='S'"}, {"Não Contábeis", " and cpg.geracontabil='N'"}};
// The kinds each choice counts: 'V' sale, 'D' return (negative), 'M' sale
// without stock movement. "@" stands for the summed column.
constexpr Choice kBestSellerMovements[] = {
    {"Geral", "when ip.VD = 'M' then ip.@ when ip.VD = 'V' then ip.@ when ip.VD = 'D' then ((-1)*ip.@)"},
    {"Sem movimentação", "when ip.VD = 'M' then ip.@"},
    {"Com movimentação", "when ip.VD = 'V' then ip.@ when ip.VD = 'D' then -1*ip.@"}};

// Fills every mark, of which "Geral" has three. The search resumes behind the inserted name, so
// even a name containing the mark could not make it loop forever.
std::string replaced(std::string text, const std::string& column) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + column.size()))
    text.replace(at, 1, column);
  return text;
}

}  // namespace

std::vector<std::string> bestSellersGroupings() { return choiceCaptions(kBestSellerGroupings); }
std::vector<std::string> bestSellersOrders() { return choiceCaptions(kBestSellerOrders); }
std::vector<std::string> bestSellersDocuments() { return choiceCaptions(kBestSellerDocuments); }
std::vector<std::string> bestSellersAccounting() { return choiceCaptions(kBestSellerAccounting); }
std::vector<std::string> bestSellersMovements() { return choiceCaptions(kBestSellerMovements); }

std::optional<BestSellersQuery> buildBestSellersQuery(const BestSellersInput& in) {
  const auto prefix = choiceClause(kBestSellerGroupings, in.grouping);
  const auto field = choiceClause(kBestSellerGroupFields, in.grouping);
  const auto order = choiceClause(kBestSellerOrders, in.order);
  const auto documents = choiceClause(kBestSellerDocuments, in.documents);
  const auto accounting = choiceClause(kBestSellerAccounting, in.accounting);
  const auto cases = choiceClause(kBestSellerMovements, in.movement);
  // The test is for a caption that was not found, not for an empty clause: "Geral" for documents
  // maps to an empty text and is valid.
  if (!prefix || !field || !order || !documents || !accounting || !cases) return std::nullopt;

  BestSellersQuery out;
  db::NamedValues& p = out.rows.params;
  // The sale lines that count, summed per product once: revenue conditions,
  // orders above 1, the period, and the line filters. "pedido+0" keeps the
  // order index out of the plan: "above 1" holds for nearly every line, and
  // the engine would intersect that whole range with the product index.
  std::string lines = " from ITENSPEDIDO ip,condpagto cpg,clientes cli where ip.codcli=cli.codigo";
  keyCondition(lines, p, in.clientType, "cli.tipo", "vtipocli");
  keyCondition(lines, p, in.client, "cli.codigo", "vcli");
  // The join to cpg serves the accounting clause as well; the receita='S' condition holds whatever
  // accounting choice was made.
  lines += " and ip.codpagto=cpg.codigo" + *accounting + " and cpg.receita='S'";
  keyCondition(lines, p, in.empresa, "ip.EMPRESA", "vemp");
  lines += *documents;
  keyCondition(lines, p, in.vendedor, "ip.VENDEDOR", "vvend");
  lines += " and ip.pedido+0 >1 and ip.DATAVENDA >=:dtini and ip.DATAVENDA <=:dtfim";
  p.emplace_back("dtini", in.from);
  p.emplace_back("dtfim", in.to);
  // For QTDE under "Com movimentação", lines of 10 sold ('V'), 3 returned ('D') and 2 of kind 'M'
  // give 10 - 3 + 0 = 7, the 'M' line falling to the else. "Geral" would give 9.
  const auto sum = [&](const char* column, const char* alias) {
    return "SUM(case " + replaced(*cases, column) + " else 0 end) " + alias;
  };
  // A product without counted lines finds no sums (the outer join keeps it
  // for "Sem vendas"): its sums read 0.
  const std::string sold = "(select ip.PRODUTO, " + sum("QTDE", "qtde") + ", " + sum("TOTAL", "valor") + ", " +
                           sum("CUSTOTOTAL", "custo") + ", " + sum("itemvlcompra", "compra") + lines +
                           " group by ip.PRODUTO) s";

  std::string& sql = out.rows.sql;
  // The numeric orderings count these columns: classificacaofiscal is the 11th, so the quantity is
  // 12, the value 13 and the cost 14. A column inserted before them would make the ranking sort by
  // the wrong one.
  sql = "select p.CODIGO, p.NOME nomeprod, p.UNIDADE, m.NOME MARCA, p.vlcompra, g.nome NGRU, p.icmsnf, "
        "p.codfabrica, f.nome Nomefor, p.ctr7, p.classificacaofiscal, coalesce(s.qtde, 0) QTDE_PERIODO, "
        "coalesce(s.valor, 0) VALOR_TOTAL, coalesce(s.custo, 0) CUSTO_TOTAL, coalesce(s.compra, 0) ivlcompra, "
        "sub.nome nsubgpo, p.estoque, p.valor1 from produtos p left join " +
        sold +
        " on s.PRODUTO = p.CODIGO"
        " left join MARCA m on m.CODIGO = p.MARCA left join GRUPOPRO g on g.CODIGO = p.GRUPO"
        " left join FORNECEDOR f on f.CODIGO = p.FORNECEDOR left join grupoprosub sub on sub.CODIGO = p.SUBGRUPO"
        " where p.codigo is not null";
  // The where clause is open by now, so the conditions added from here on start with "and".
  productConditions(sql, p, in.product, "p");
  if (!in.ncm.empty()) {
    sql += " and p.classificacaofiscal=:vncm";
    p.emplace_back("vncm", in.ncm);
  }
  // The test sees the net quantity under the active filters. A product with 3 sold and 3 returned
  // nets 0 and so appears under "Sem vendas", as does one sold only by other sellers when a seller
  // is chosen.
  sql += std::string(" and coalesce(s.qtde, 0)") + (in.withoutSales ? " <= 0" : " > 0");
  sql += " order by " + *prefix + *order;
  out.groupField = *field;
  return out;
}

}  // namespace lumenar::reports
