#include "sales/itensvda/sold_items.h"

#include "core/layout/whole_number_edit.h"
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

SoldItemsSql soldItemsSql(const SoldItemsSearch& s) {
  SoldItemsSql b;
  b.sql =
      "select itenspedido.*, produtos.nome nprod, produtos.unidade, clientes.nome ncli, vendedor.nome nvend, "
      "clientes.contato, clientes.fone from itenspedido join produtos on itenspedido.produto=produtos.codigo join "
      "clientes on itenspedido.codcli=clientes.codigo join vendedor on itenspedido.vendedor=vendedor.cod join "
      "condpagto on itenspedido.codpagto=condpagto.codigo where 1=1";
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
  return d->rescaled(3);
}

Settlement partialSettlement(const Decimal& qtde, const Decimal& devolucao, const Decimal& x) {
  if (x <= Decimal()) return {std::nullopt, "A quantidade deve ser maior que zero"};
  if (x > qtde) return {std::nullopt, "Valor digitado é maior que o pedido"};
  if (x + devolucao > qtde)
    return {std::nullopt, "Valor digitado somado com a devolução/troca anterior é maior que o pedido"};
  return {devolucao + x, nullptr};
}

}  // namespace lumenar::sales
