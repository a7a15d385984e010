/*
 * Turns the user's picks into SQL text and bound parameters for the consumption report. Three
 * caption tables hold the fixed parts: the kind gives the letter bound as :vvd, the billing gives
 * a condition and the grouping gives the layout fields with an ORDER BY. buildConsumptionQueries
 * looks the captions up first, then extends one base statement condition by condition, with the
 * ORDER BY last. For the sale kinds it then builds a second statement for the quotes from the same
 * picks. The functions keep no state, so a result depends on the input alone.
 */
#include "reports/panels/consumption_query.h"

namespace lumenar::reports {
namespace consumption_detail {

// Each kind and the line letter it lists.
struct Kind {
  const char* caption;
  const char* letter;
};
// The purchase entry takes its caption from kConsumptionPurchase because buildConsumptionQueries
// compares the picked text with that same constant to choose the purchase side.
constexpr Kind kKinds[] = {
    {"Venda", "V"}, {"Devolução", "D"}, {"Troca", "T"}, {"Bonificação", "B"}, {kConsumptionPurchase, "C"}};

// "A faturar" on the purchase side means conditions that are not accounting:
// the purchase lines' invoice number says nothing of it.
constexpr Choice kSaleBillings[] = {{"Faturados", " and condpagto.geracontabil='S' and itenspedido.nota>0"},
                                    {"A faturar", " and ((itenspedido.nota=0) or (itenspedido.nota is null))"},
                                    {"Geral", ""}};
// The captions here must stay equal to those of kSaleBillings: consumptionBillings lists the sale
// table alone, so a caption missing here would be offered to the user and then give no purchase
// statement.
constexpr Choice kPurchaseBillings[] = {{"Faturados", " and condpagto.geracontabil='S' and itenscompra.nota>0"},
                                        {"A faturar", " and condpagto.geracontabil='N'"},
                                        {"Geral", ""}};

// Ties the layout's group fields to the sort that feeds them. Each ORDER BY starts with the name
// the layout groups on, then the product, so that lines of one group arrive together; changing one
// without the other would split groups.
struct Grouping {
  const char* caption;
  ConsumptionGrouping layout;
  const char* saleOrder;
  const char* purchaseOrder;
  const char* quoteOrder;
};
// NCLI serves both sides because the purchase statement selects fornecedor.nome under the alias
// ncli. NVEND likewise holds the buyer's name there, read from vendedor.
const Grouping kGroupings[] = {
    {"Cliente/Fornecedor",
     {"NCLI", "NCLI;NPRO", "NCLI", "CPF"},
     " order by clientes.nome,produtos.nome,itenspedido.datavenda",
     " order by fornecedor.nome,produtos.nome,itenscompra.datacompra",
     " order by clientes.nome,produtos.nome,orcamento.dtorca"},
    {"Vendedor/Comprador",
     {"NVEND", "NVEND;NPRO", "NVEND", "TIPO"},
     " order by vendedor.nome,produtos.nome,itenspedido.datavenda",
     " order by vendedor.nome,produtos.nome,itenscompra.datacompra",
     " order by vendedor.nome,produtos.nome,orcamento.dtorca"},
};

// The conditions both sides and the quotes share, in their fixed order:
// party, product, group, sub-group, control.
void pickConditions(std::string& sql, db::NamedValues& p, const ConsumptionInput& in, const char* partyColumn) {
  // The caller names the party column since it is clientes.codigo for sales and quotes but
  // fornecedor.codigo for purchases. The parameter names can repeat between the two statements
  // because each has its own parameter list.
  keyCondition(sql, p, in.party, partyColumn, "vcli");
  keyCondition(sql, p, in.product, "produtos.codigo", "vpro");
  keyCondition(sql, p, in.keys.grupo, "produtos.grupo", "vgpo");
  keyCondition(sql, p, in.keys.subgrupo, "produtos.subgrupo", "vsub");
  keyCondition(sql, p, in.keys.controle, "produtos.controle", "vcon");
}

// Both ends of the period belong to it, as the statements compare with >= and <=; equal dates
// select that one day. It is called once for each statement that uses :vdti and :vdtf.
void period(db::NamedValues& p, const ConsumptionInput& in) {
  p.emplace_back("vdti", in.from);
  p.emplace_back("vdtf", in.to);
}

}  // namespace consumption_detail

// Without the right to sales the list starts at "Devolução" and has four items. This limits the
// list only: buildConsumptionQueries accepts "Venda" from any caller, so the right has to be
// checked before it.
std::vector<std::string> consumptionKinds(bool mayPickSales) {
  std::vector<std::string> out;
  for (const consumption_detail::Kind& k : consumption_detail::kKinds)
    if (mayPickSales || std::string_view(k.letter) != "V") out.emplace_back(k.caption);
  return out;
}

std::vector<std::string> consumptionBillings() { return choiceCaptions(consumption_detail::kSaleBillings); }

std::vector<std::string> consumptionGroupings() {
  std::vector<std::string> out;
  for (const consumption_detail::Grouping& g : consumption_detail::kGroupings) out.emplace_back(g.caption);
  return out;
}

// Resolves the three captions before any SQL is written, so an unknown text ends the call with
// nothing instead of a half-built statement. Matching is exact, accents and case included.
std::optional<ConsumptionQueries> buildConsumptionQueries(const ConsumptionInput& in) {
  const consumption_detail::Kind* kind = nullptr;
  for (const consumption_detail::Kind& k : consumption_detail::kKinds)
    if (in.kind == k.caption) kind = &k;
  const consumption_detail::Grouping* grouping = nullptr;
  for (const consumption_detail::Grouping& g : consumption_detail::kGroupings)
    if (in.grouping == g.caption) grouping = &g;
  ConsumptionQueries out;
  // Has to be known before the billing lookup below, since the same caption means a different
  // clause on each side: "A faturar" tests itenspedido.nota for sales and condpagto.geracontabil
  // for purchases.
  out.purchase = kind && in.kind == kConsumptionPurchase;
  const std::optional<std::string> billing =
      choiceClause(out.purchase ? std::span<const Choice>(consumption_detail::kPurchaseBillings)
                                : std::span<const Choice>(consumption_detail::kSaleBillings),
                   in.billing);
  // The test is for a missing billing, not an empty one: "Geral" is a valid choice whose clause is
  // the empty string.
  if (!kind || !grouping || !billing) return std::nullopt;
  out.grouping = grouping->layout;

  std::string& sql = out.lines.sql;
  db::NamedValues& p = out.lines.params;
  const char* line = out.purchase ? "itenscompra" : "itenspedido";
  // The purchase columns are renamed to the sale names (datacompra to datavenda, fornecedor.nome
  // to ncli, cnpj to cpf) so one layout can read either result. Both base statements end inside
  // their WHERE clause, which lets the later conditions be appended with " and".
  if (out.purchase)
    sql =
        "select itenscompra.datacompra datavenda,itenscompra.*,fornecedor.nome ncli,fornecedor.cnpj cpf,"
        "produtos.nome npro,vendedor.nome nvend, produtos.*,fornecedor.tipo from itenscompra,fornecedor,produtos,"
        "vendedor,condpagto where itenscompra.condpagto=condpagto.codigo and itenscompra.comprador=vendedor.cod and "
        "itenscompra.produto=produtos.codigo and itenscompra.fornecedor=fornecedor.codigo";
  else
    sql =
        "select itenspedido.*,clientes.nome ncli,clientes.cpf,produtos.nome npro,vendedor.nome nvend, produtos.*,"
        "clientes.tipo from itenspedido,clientes,produtos,vendedor,condpagto where "
        "itenspedido.codpagto=condpagto.codigo and itenspedido.vendedor=vendedor.cod and "
        "itenspedido.produto=produtos.codigo and itenspedido.codcli=clientes.codigo";
  consumption_detail::pickConditions(sql, p, in, out.purchase ? "fornecedor.codigo" : "clientes.codigo");
  keyCondition(sql, p, in.person, std::string(line) + (out.purchase ? ".comprador" : ".vendedor"), "vven");
  keyCondition(sql, p, in.empresa, std::string(line) + ".empresa", "vemp");
  sql += *billing;
  keyCondition(sql, p, in.keys.marca, "produtos.marca", "vmar");
  if (out.purchase)
    sql += " and itenscompra.datacompra>=:vdti and itenscompra.datacompra<=:vdtf and itenscompra.vd=:vvd";
  else
    sql += " and itenspedido.datavenda>=:vdti and itenspedido.datavenda<=:vdtf and itenspedido.vd=:vvd";
  // Nothing may be appended to the text after this, because the ORDER BY closes the statement.
  // Parameters can still be added, as they are bound by name.
  sql += out.purchase ? grouping->purchaseOrder : grouping->saleOrder;
  consumption_detail::period(p, in);
  // The kind reaches the statement as a value: "Troca" binds "T" to :vvd, for example.
  p.emplace_back("vvd", std::string(kind->letter));
  if (out.purchase) return out;

  // The clients' quotes of the period; billing and brand do not apply. They
  // follow the grouping chosen, so a seller's quotes stay in one group.
  StockQuery& q = out.quoted.emplace();
  // The quote's number is returned as both nota and pedido, so the layout finds the fields it
  // reads on sale lines.
  q.sql =
      "select itensorca.*,orcamento.dtorca datavenda,itensorca.orcamento nota,itensorca.orcamento pedido,"
      "clientes.nome ncli,clientes.cpf,produtos.nome npro,vendedor.nome nvend, produtos.*,clientes.tipo from "
      "itensorca,clientes,produtos,vendedor,orcamento where itensorca.orcamento=orcamento.codigo and "
      "orcamento.vendedor=vendedor.cod and itensorca.produto=produtos.codigo and orcamento.codcli=clientes.codigo";
  consumption_detail::pickConditions(q.sql, q.params, in, "clientes.codigo");
  keyCondition(q.sql, q.params, in.person, "orcamento.vendedor", "vven");
  keyCondition(q.sql, q.params, in.empresa, "itensorca.empresa", "vemp");
  // The letters are fixed here, so the quotes are the same whichever sale kind was picked and no
  // :vvd is bound. The parentheses keep the OR from escaping the other conditions.
  q.sql += " and orcamento.dtorca>=:vdti and orcamento.dtorca<=:vdtf and (itensorca.vd='V' or itensorca.vd='O')";
  q.sql += grouping->quoteOrder;
  consumption_detail::period(q.params, in);
  return out;
}

}  // namespace lumenar::reports
