/*
 * Turns the user's filters, ticked columns, ordering and stock position into a price list request
 * and the statement that fetches its rows. The captions offered to the user come from the same
 * constant tables that buildPriceList searches, so a choice and its SQL text stay together.
 * buildPriceList settles the ordering and the stock position first and gives nothing when either
 * is unknown. It then fills the column slots, the group settings and the SQL, where the order of
 * the appended pieces matters.
 */
#include "reports/panels/price_list_query.h"

namespace lumenar::reports {
namespace {

// The position in this table is the contract with PriceListInput::ticked, which is matched by
// index: moving an entry changes what an existing tick selects as well as the order of the printed
// columns. The last text of an entry names a column of the select in buildPriceList, so it has to
// exist there.
constexpr PriceListColumn kPriceListColumns[] = {
    {"Marca", "Marca", "NMAR"},           {"Tabela 1", "Tabela 1", "VALOR1"},
    {"Tabela 2", "Tabela 2", "VALOR2"},   {"Tabela 3", "Tabela 3", "VALOR3"},
    {"Tabela 4", "Tabela 4", "VALOR4"},   {"Tabela 5", "Tabela 5", "VALOR5"},
    {"Tabela 6", "Tabela 6", "VALOR6"},   {"Estoque", "Estoque", "ESTOQUE"},
    {"Embalagem", "Embalagem", "QTEMBALA"}, {"Custo", "P.Custo", "CUSTO"},
    {"Cód.Barras 1", "Cod.Bar.1", "CODBARRA1"}, {"Cód.Barras 2", "Cod.Bar.2", "CODBARRA4"},
    {"Clas.Fiscal", "Clas.Fiscal", "CLASSIFICACAOFISCAL"}, {"Cód.original", "Cod.Fabrica", "CODFABRICA"},
    {"Ref. Fornecedor", "Ref.Forneced", "CODBARRA3"}, {"Setor1", "Setor1", "SETOR"}};

// Each ordering with its group fields and the field of its group title
// (none: the title line is hidden).
struct PriceListOrdering {
  const char* caption;
  const char* orderBy;
  const char* groupFields;
  const char* titleField;
  bool subGroup;
};
// nomeprod, ngpo, nsub, nmar and nfor are aliases given by the select in buildPriceList, so
// renaming one there means renaming it here. The product's codigo carries its table name because
// the other joined tables have a codigo too.
constexpr PriceListOrdering kPriceListOrders[] = {
    {"Alfabética", "nomeprod,ngpo,nsub", "CTR7", "", false},
    {"Grupo", "ngpo,nsub,nomeprod", "NGPO;NSUB", "NGPO", true},
    {"Fornecedor", "nfor,nomeprod", "NFOR", "NFOR", false},
    {"Marca", "nmar,nomeprod", "NMAR", "NMAR", false},
    {"Código Interno", "produtos.codigo,ngpo,nomeprod", "CTR7", "", false},
    {"Código Original", "produtos.codfabrica,produtos.ctr7,nomeprod", "CTR7", "", false},
    {"Código de Barras", "produtos.codbarra1,nsub,nomeprod", "CTR7", "", false},
    {"Sub-Grupo", "nsub,nomeprod", "NGPO;NSUB", "NGPO", true},
    {"Controle", "produtos.controle,nomeprod", "NGPO", "NGPO", false}};

// Each clause is appended straight after the where conditions, hence the leading " and"; "Geral"
// adds nothing.
constexpr Choice kStockPositions[] = {{"Geral", ""},
                             {"Positivo", " and produtos.estoque>0"},
                             {"Negativo", " and produtos.estoque<0"},
                             {"Zerado", " and produtos.estoque=0"}};

}  // namespace

std::span<const PriceListColumn> priceListColumns() { return kPriceListColumns; }

std::vector<std::string> priceListOrders() {
  std::vector<std::string> out;
  for (const PriceListOrdering& o : kPriceListOrders) out.emplace_back(o.caption);
  return out;
}

std::vector<std::string> priceListStockPositions() { return choiceCaptions(kStockPositions); }

std::optional<PriceListPlan> buildPriceList(const PriceListInput& in) {
  const PriceListOrdering* order = nullptr;
  for (const PriceListOrdering& o : kPriceListOrders)
    if (in.order == o.caption) order = &o;
  // An empty stock position counts as "Geral". An empty ordering has no such default: it matches
  // no caption and the result is nothing.
  const std::optional<std::string> stock = choiceClause(kStockPositions, in.stock.empty() ? "Geral" : in.stock);
  if (!order || !stock) return std::nullopt;

  PriceListPlan plan;
  plan.landscape = in.landscape;
  PriceListRequest& r = plan.request;
  for (PriceListSlot& slot : r.slots) slot = {"", "CTR7"};
  std::size_t next = 0;
  // A ticked list shorter than the table counts the rest as not ticked, and the loop ends once the
  // slots are full. Ticks at 0, 7 and 9 put Marca, Estoque and P.Custo in slots 0, 1 and 2.
  for (std::size_t i = 0; i < std::size(kPriceListColumns) && next < r.slots.size(); ++i) {
    if (i >= in.ticked.size() || !in.ticked[i]) continue;
    r.slots[next] = {kPriceListColumns[i].heading, kPriceListColumns[i].field};
    // next is still the index of the slot just filled, so the fifth column (index 4) turns the
    // page even when portrait was asked for.
    if (next >= 4) plan.landscape = true;
    ++next;
  }
  r.groupFields = order->groupFields;
  // The first character tells whether there is a title field: an empty text gives height 0 and
  // leaves groupTitleField as the request had it.
  r.groupTitleHeight = *order->titleField ? 16 : 0;
  if (*order->titleField) r.groupTitleField = order->titleField;
  r.groupTitleSubgroup = order->subGroup;

  std::string& sql = r.rows.sql;
  // These are inner joins, so a product whose supplier, group, brand or sub-group has no matching
  // row is not listed.
  sql = "select produtos.codigo, produtos.nome nomeprod, produtos.valor1, produtos.valor2, produtos.valor3, "
        "produtos.unidade,grupoprosub.nome nsub,grupopro.nome ngpo,marca.nome nmar,fornecedor.nome nfor,produtos.ctr7, "
        "produtos.valor4, produtos.valor5,produtos.valor6,produtos.estoque,produtos.codbarra1,produtos.codbarra2,"
        "produtos.codbarra3,produtos.codbarra4,produtos.qtembala,produtos.custo,produtos.CLASSIFICACAOFISCAL,"
        "produtos.codfabrica,produtos.SETOR,produtos.SETOR2 from produtos,grupoprosub,grupopro,marca,fornecedor where "
        "produtos.fornecedor=fornecedor.codigo and produtos.grupo=grupopro.codigo and produtos.marca=marca.codigo and "
        "produtos.subgrupo=grupoprosub.codigo and produtos.ctr1='S'";
  db::NamedValues& p = r.rows.params;
  productConditions(sql, p, in.product, "produtos");
  sql += *stock;
  if (in.barcode1) sql += " and produtos.codbarra1 is not null and produtos.codbarra1<>''";
  if (in.barcode2) sql += " and produtos.codbarra4 is not null and produtos.codbarra4<>''";
  // The text comes from the table entry, not from in.order, so the caller's string never becomes
  // part of the SQL.
  sql += std::string(" order by ") + order->orderBy;
  return plan;
}

}  // namespace lumenar::reports
