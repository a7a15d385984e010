/*
 * Builds the search statement of the sold-items browser and decides whether typed numbers,
 * settlements and changes to a sold line are acceptable. Nothing here keeps state or writes to the
 * database; the two refusal functions only query it through the caller's transaction. Problems
 * come back as values: an empty optional, an error text or a refusal, where an empty string or
 * null pointer means the caller may go on.
 */
#include "sales/itensvda/sold_items.h"

#include <algorithm>

#include "core/layout/whole_number_edit.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/db/sql_text.h"

namespace lumenar::sales {
namespace {

// The condition each kind entry adds; the last ("Geral") none.
constexpr const char* kKindConditions[] = {
    " and itenspedido.vd='V'", " and itenspedido.vd='D'",       " and itenspedido.vd='B'",
    " and itenspedido.vd='T'", " and itenspedido.vd='M'",       " and condpagto.receita='S'",
    " and condpagto.receita='N'"};
constexpr std::size_t kNameChars = 60;

}  // namespace

// The constant condition 1=1 lets each filter append its own " and ...", with its parameter added
// beside it. The joins are inner, so a line whose product, client, seller or payment condition has
// no record is not found.
SoldItemsSql soldItemsSql(const SoldItemsSearch& s) {
  SoldItemsSql b;
  b.sql =
      "select itenspedido.*, produtos.nome nprod, produtos.unidade, clientes.nome ncli, vendedor.nome nvend, "
      "clientes.contato, clientes.fone from itenspedido join produtos on itenspedido.produto=produtos.codigo join "
      "clientes on itenspedido.codcli=clientes.codigo join vendedor on itenspedido.vendedor=vendedor.cod join "
      "condpagto on itenspedido.codpagto=condpagto.codigo where 1=1";
  // Kind 1 adds vd='D'; 7, or any index outside the table, adds nothing.
  if (s.kind >= 0 && s.kind < static_cast<int>(std::size(kKindConditions))) b.sql += kKindConditions[s.kind];
  if (s.vendedor) {
    b.sql += " and itenspedido.vendedor=:vvend";
    b.params.emplace_back("vvend", *s.vendedor);
  }
  // An order asked for by number is searched whatever its date.
  if (s.period && !s.pedido) {
    b.sql += " and itenspedido.datavenda>=:vini and itenspedido.datavenda<=:vfim";
    b.params.emplace_back("vini", s.period->first);
    b.params.emplace_back("vfim", s.period->second);
  }
  if (s.produto) {
    b.sql += " and itenspedido.produto=:vprod";
    b.params.emplace_back("vprod", *s.produto);
  }
  if (s.pedido) {
    b.sql += " and itenspedido.pedido=:vped";
    b.params.emplace_back("vped", *s.pedido);
  }
  if (!s.text.empty()) {
    // The clause appears twice in the statement but names one parameter, which is bound once.
    const std::string like = db::likeClause("vnome", kNameChars);
    b.sql += " and (produtos.nome" + like + " or clientes.nome" + like + ")";
    b.params.emplace_back("vnome", db::likeParameter(s.text, s.anywhere, kNameChars, false));
  }
  b.sql += " order by produtos.nome, itenspedido.codigo";
  return b;
}

TypedNumber typedWholeNumber(std::string_view typed) {
  if (typed.find_first_not_of(' ') == std::string_view::npos) return {};
  if (auto n = core::wholeNumber(typed)) return {n, {}};
  return {std::nullopt, "'" + std::string(typed) + "' não é um valor inteiro válido"};
}

std::optional<Decimal> typedQuantity(std::string_view typed) {
  const std::optional<Decimal> d = Decimal::parse(typed);
  if (!d) return std::nullopt;
  // Extra places are rounded, not refused, so "0,0004" becomes zero here and is turned down later
  // by partialSettlement.
  return d->rescaled(3);
}

// With qtde 10 and devolucao 4, an x of 11 fails the second check and 7 the third, since 7 + 4
// exceeds 10; 6 passes and settles the line in full.
Settlement partialSettlement(const Decimal& qtde, const Decimal& devolucao, const Decimal& x) {
  if (x <= Decimal()) return {std::nullopt, "A quantidade deve ser maior que zero"};
  if (x > qtde) return {std::nullopt, "Valor digitado é maior que o pedido"};
  if (x + devolucao > qtde)
    return {std::nullopt, "Valor digitado somado com a devolução/troca anterior é maior que o pedido"};
  return {devolucao + x, nullptr};
}

// Checks the whole sale before the line's own invoice number, so the text names the widest reason
// first.
std::string soldGoodsRefusal(db::Transaction& tr, std::int64_t pedido, std::int64_t nota, std::int64_t cupom) {
  const finance::OrderTitle order{0, pedido};
  if (std::string held = finance::fiscalDeletionRefusal(tr, {&order, 1}); !held.empty()) return held;
  const finance::SaleDocuments d = finance::saleDocuments(tr, pedido);
  if (cupom > 0 || d.cupom > 0 || !d.chave.empty())
    return "O pedido " + std::to_string(pedido) +
           " tem documento fiscal (cupom S@T ou NF-e): o produto, a quantidade, o tipo e os valores dos seus itens "
           "não são alterados.";
  if (nota > 0)
    return "O item tem a nota fiscal " + std::to_string(nota) +
           ": o produto, a quantidade, o tipo e os valores não são alterados.";
  return {};
}

std::string soldQuantityRefusal(db::Transaction& tr, std::int64_t produto, const std::optional<Decimal>& qtde) {
  if (!qtde) return "Informe a quantidade do item.";
  if (*qtde <= Decimal()) return "A quantidade deve ser maior que zero: uma devolução é um item do tipo D.";
  const db::Value declared =
      db::selectValue(tr, "select coalesce(decimais, 0) from produtos where codigo=:vcod", {{"vcod", produto}});
  // The coalesce already covers a null column, so a null here means no product row; it counts as 0
  // places and allows whole quantities only.
  const std::int64_t places = std::clamp<std::int64_t>(db::isNull(declared) ? 0 : db::toInt64(declared), 0, 3);
  // Rounding to the allowed places must leave the value unchanged: at one place 1.50 passes, while
  // 1.25 does not.
  if (qtde->rescaled(static_cast<int>(places)) != *qtde)
    return places == 0 ? std::string("Este produto não é vendido fracionado: informe uma quantidade inteira.")
                       : "A quantidade deste produto tem no máximo " + std::to_string(places) +
                             (places == 1 ? " casa decimal." : " casas decimais.");
  return {};
}

}  // namespace lumenar::sales
