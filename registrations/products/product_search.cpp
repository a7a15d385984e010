/*
 * Builds the products list select as SQL text with named parameters, and runs nothing itself. The
 * text starts from kProductListBase, whose where clause is already open; each helper adds nothing
 * for an unset filter, and otherwise appends an "and" condition together with its bound value.
 * Condition and value must stay paired, or a parameter is left without its counterpart. The order
 * by has to come last.
 */
#include "registrations/products/product_search.h"

#include "core/layout/whole_number_edit.h"
#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"
#include "registrations/list_search.h"

namespace lumenar::registrations {
namespace {

struct Order {
  const char* caption;
  const char* clause;
};
// "Valor" orders by the price of table 1.
constexpr Order kOrders[kProductOrderCount] = {
    {"Nome", "Produtos.nome,Marca.nome"},
    {"Código", "Produtos.codigo"},
    {"Marca", "Marca.nome,Produtos.nome"},
    {"Código Barras", "Produtos.codbarra1,Produtos.nome,marca.nome"},
    {"Código Barras2", "Produtos.codbarra4,Produtos.nome,marca.nome"},
    {"Código Fornecedor", "Produtos.codbarra2,Produtos.nome,marca.nome"},
    {"Referencia Fornecedor", "Produtos.codbarra3,Produtos.nome,marca.nome"},
    {"Código Original", "Produtos.codfabrica,Produtos.nome,Marca.nome"},
    {"Valor", "Produtos.valor1,Produtos.nome,Marca.nome"},
    {"Custo", "Produtos.custo,Produtos.nome,Marca.nome"},
    {"Classificação Fiscal", "Produtos.classificacaofiscal,Produtos.nome,Marca.nome"},
    {"ICMS Nota Fiscal", "Produtos.icmsnf,Produtos.nome,Marca.nome"},
    {"ICMS Cupom", "Produtos.icmscupom,Produtos.nome,Marca.nome"},
    {"Código Decrescente", "Produtos.codigo desc"},
    {"Cest", "Produtos.cest,Produtos.nome"},
};

// Holds the captions alone, in the order of kOrders, since a caption's index is what comes back as
// ProductSearchInput::order. A new order needs a row there, an entry here and a higher
// kProductOrderCount.
const char* const kCaptions[kProductOrderCount] = {
    kOrders[0].caption,  kOrders[1].caption,  kOrders[2].caption,  kOrders[3].caption,  kOrders[4].caption,
    kOrders[5].caption,  kOrders[6].caption,  kOrders[7].caption,  kOrders[8].caption,  kOrders[9].caption,
    kOrders[10].caption, kOrders[11].caption, kOrders[12].caption, kOrders[13].caption, kOrders[14].caption};

std::string pattern(const char* param) { return boundPattern(param, kMaxProductText + 2); }
// A typed "%" or "_" is a letter: the pattern comes from db::likeParameter.
std::string likePattern(const char* param) { return db::likeClause(param, kMaxProductText); }

void byKey(const std::optional<std::int64_t>& key, const char* condition, const char* param, ProductSearch& out) {
  // An unset key adds neither text nor parameter. A key of 0 is still a filter.
  if (!key) return;
  out.sql += condition;
  out.params.emplace_back(param, *key);
}

void byDate(const std::optional<Date>& date, const char* condition, const char* param, ProductSearch& out) {
  if (!date) return;
  out.sql += condition;
  out.params.emplace_back(param, *date);
}

void textCondition(const ProductSearchInput& in, ProductSearch& out) {
  const std::string typed = utf8Substr(in.text, 0, kMaxProductText);
  const std::string upper = utf8ToUpper(typed);
  // A lone "a", in either case, counts as no text, so the other filters alone decide the list.
  // namePattern then stays empty.
  if (typed.empty() || upper == "A" || !in.code.empty()) return;
  // "Begins with" compares with STARTING WITH, which every column here has an
  // index for (on its upper-case form where the text is compared so), and
  // takes the text literally; "contains" keeps LIKE, which reads every row,
  // with a typed "%" or "_" escaped as a letter (db::likeParameter).
  out.namePattern = db::likeParameter(typed, in.anywhere, kMaxProductText);
  // p1 serves the columns wrapped in upper(), p2 the bare ones, which are compared as typed. With
  // "begins with", "ab1" finds a name starting "AB1", but codbarra1 must itself start with "ab1".
  std::string p1, p2;
  if (in.anywhere) {
    out.params.emplace_back("vtexto", out.namePattern);
    out.params.emplace_back("vdigitado", db::likeParameter(typed, true, kMaxProductText, false));
    p1 = likePattern("vtexto");
    p2 = likePattern("vdigitado");
  } else {
    out.params.emplace_back("vtexto", upper);
    out.params.emplace_back("vdigitado", typed);
    p1 = " starting with " + pattern("vtexto");
    p2 = " starting with " + pattern("vdigitado");
  }
  // The parentheses keep the or-chain a single condition; without them a match on a later column
  // would bypass the other filters. There is no space before "and", so the text so far must end in
  // one, as the base and the three key conditions do. Each parameter is named several times but
  // bound once.
  out.sql += "and (upper(produtos.nome)" + p1 + " or produtos.codbarra1" + p2 + " or produtos.codbarra2" + p2 +
             " or upper(produtos.codfabrica)" + p1 + " or upper(produtos.setor2)" + p1 +
             " or upper(produtos.codbarra3)" + p1 + " or produtos.codbarra4" + p2 +
             " or produtos.classificacaofiscal" + p2 + " or upper(produtos.obs2)" + p1 + " or upper(produtos.obs)" +
             p1 + ")";
}

// "column like" a bound pattern containing the text.
void containing(const std::string& text, bool upper, const char* column, const char* param, ProductSearch& out) {
  // upper concerns the bound text alone; the caller must pass a column already wrapped in upper()
  // to match it.
  if (text.empty()) return;
  out.sql += std::string(" and ") + column + likePattern(param) + " ";
  out.params.emplace_back(param, db::likeParameter(text, true, kMaxProductText, upper));
}

void equalText(const std::string& text, const char* condition, const char* param, ProductSearch& out) {
  // The condition brings its own operator, so this also serves "starting with". Upper and lower
  // case are not evened out on either side.
  if (text.empty()) return;
  out.sql += std::string(condition) + pattern(param) + " ";
  out.params.emplace_back(param, utf8Substr(text, 0, kMaxProductText));
}

std::string ordered(int order) {
  // An index outside the table, such as -1 or 15, falls back to the order by name.
  return std::string(" order by ") + kOrders[order >= 0 && order < kProductOrderCount ? order : 0].clause;
}

}  // namespace

const char* const* productOrderCaptions() { return kCaptions; }

ProductSearch buildProductSearch(const ProductSearchInput& in) {
  ProductSearch out;
  std::optional<std::int64_t> code;
  if (!in.code.empty()) {
    code = core::wholeNumber(in.code);
    if (!code) {
      // sql is still empty at this point, so callers must look at error before running the search.
      out.error = "Código do produto inválido: digite somente números.";
      return out;
    }
  }
  out.sql = kProductListBase;
  byKey(in.brand, " and produtos.marca=:vmar ", "vmar", out);
  byKey(in.group, " and produtos.grupo=:vgpo ", "vgpo", out);
  byKey(in.subgroup, " and produtos.subgrupo=:vsub ", "vsub", out);
  textCondition(in, out);
  if (in.onlyListed) out.sql += " and produtos.ctr2='S'";
  byKey(in.supplier, " and produtos.fornecedor=:vfor ", "vfor", out);
  // controls[0] stands for ctr1. controls[1] gives the same ctr2 test as onlyListed, and having
  // both does not change the result.
  for (int i = 0; i < 5; ++i)
    if (in.controls[i]) out.sql += " and produtos.ctr" + std::to_string(i + 1) + "='S'";
  // Unlike productByCode, a code given here is still narrowed by the other filters, apart from the
  // text.
  byKey(code, " and produtos.codigo=:vcod ", "vcod", out);
  byKey(in.company, " and produtos.empresa=:vemp ", "vemp", out);
  byKey(in.control, " and produtos.controle=:vcontr ", "vcontr", out);
  byDate(in.updatedOn, " and produtos.atualiza1=:vatua ", "vatua", out);
  // A product whose dtvenda is null fails this comparison and is left out; the purchase date below
  // works the same way.
  byDate(in.lastSaleUntil, " and produtos.dtvenda<=:vdtvd ", "vdtvd", out);
  byDate(in.lastPurchaseUntil, " and produtos.dtcomra<=:vdtcp ", "vdtcp", out);
  containing(in.observation, true, "upper(produtos.obs2)", "vobs", out);
  containing(in.fiscalClass, false, "produtos.classificacaofiscal", "vcf", out);
  // Indexed by the value of StockFilter, so the entries must follow the enum's order.
  static constexpr const char* kStock[] = {"", " and produtos.estoque>0 ", " and produtos.estoque<0 ",
                                           " and produtos.estoque=0 "};
  out.sql += kStock[static_cast<int>(in.stock)];
  equalText(in.sector1, " and produtos.setor=", "vset1", out);
  equalText(in.sector2, " and produtos.setor2=", "vset2", out);
  equalText(in.supplierCodePrefix, " and produtos.codbarra2 starting with ", "vcb2", out);
  out.sql += ordered(in.order);
  return out;
}

ProductSearch productByCode(std::int64_t code) {
  ProductSearch out;
  // The joins of the base still apply, so an existing product whose brand, group or supplier row
  // is missing gives an empty list.
  out.sql = std::string(kProductListBase) + " and produtos.codigo=:vcod" + ordered(0);
  out.params.emplace_back("vcod", code);
  return out;
}

}  // namespace lumenar::registrations
