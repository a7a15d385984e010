/*
 * Turns the contents of the search boxes into one select with its bound parameters, without
 * running it. A given code leads to a short select of its own, or to an error text with no select;
 * otherwise the chosen filters are appended to the base select, then the text condition and last
 * the order. The captions offered to the user and the final order clause read the same table, so
 * they cannot drift apart.
 */
#include "registrations/prices/price_search.h"

#include "core/layout/whole_number_edit.h"
#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"
#include "registrations/list_search.h"

namespace lumenar::registrations {
namespace {

const db::OrderBy& orders() {
  static const db::OrderBy o{{"Produtos.Nome", "produtos.nome"},
                             {"Produtos.CodBarra1", "produtos.codbarra1"},
                             {"Produtos.CodBarra2", "produtos.codbarra2"},
                             {"Produtos.CodBarra3", "produtos.codbarra3"},
                             {"Produtos.CodFabrica", "produtos.codfabrica"}};
  return o;
}

// A typed "%" or "_" is a letter: the pattern comes from db::likeParameter.
std::string pattern(const char* param) { return db::likeClause(param, kMaxPriceText); }

// Condition and parameter are added together or not at all; param must be the name used inside
// condition.
void byKey(const std::optional<std::int64_t>& key, const char* condition, const char* param, PriceSearch& out) {
  if (!key) return;
  out.sql += condition;
  out.params.emplace_back(param, *key);
}

}  // namespace

std::vector<std::string> priceOrderCaptions() { return orders().captions(); }

PriceSearch buildPriceSearch(const PriceSearchInput& in) {
  PriceSearch out;
  if (!in.code.empty()) {
    const std::optional<std::int64_t> code = core::wholeNumber(in.code);
    if (!code) {
      out.error = "Código do produto inválido: digite somente números.";
      return out;
    }
    // The base text ends in a space, so none is needed here. CTR2 is not tested, so a product
    // hidden from text searches is still found by its code.
    out.sql = std::string(kPriceListBase) + "and produtos.codigo=:vcod";
    out.params.emplace_back("vcod", *code);
    return out;
  }
  out.sql = kPriceListBase;
  byKey(in.brand, " and produtos.marca=:vmarca", "vmarca", out);
  byKey(in.group, " and produtos.grupo=:vgrupo", "vgrupo", out);
  byKey(in.subgroup, " and produtos.subgrupo=:vsubgrupo", "vsubgrupo", out);
  if (in.onlyListed) out.sql += " and produtos.ctr2='S'";
  if (!in.notes.empty()) {
    out.sql += " and upper(produtos.obs2)" + pattern("vobs");
    out.params.emplace_back("vobs", db::likeParameter(in.notes, in.anywhere, kMaxPriceText));
  }
  out.params.emplace_back("vtexto", db::likeParameter(in.text, in.anywhere, kMaxPriceText));
  // Names and factory codes are compared in upper case, barcodes as typed, so the one text is
  // bound twice.
  out.params.emplace_back("vdigitado", db::likeParameter(in.text, in.anywhere, kMaxPriceText, false));
  const std::string upper = pattern("vtexto");
  const std::string asTyped = pattern("vdigitado");
  out.sql += " and (upper(produtos.nome)" + upper + " or upper(produtos.codfabrica)" + upper +
             " or produtos.codbarra2" + asTyped + " or produtos.codbarra1" + asTyped + ")";
  out.sql += orders().clause(in.order);
  return out;
}

}  // namespace lumenar::registrations
