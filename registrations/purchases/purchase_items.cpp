#include "registrations/purchases/purchase_items.h"

#include <algorithm>
#include <map>

#include "platform/db/sql_text.h"

namespace lumenar::registrations {

BoundSql purchaseItemsSql(const PurchaseItemsSearch& s) {
  constexpr std::size_t kNameChars = 50;
  BoundSql b;
  b.sql =
      "select itenscompra.*, produtos.codbarra1, produtos.valor1, produtos.setor, produtos.nome nprod, "
      "produtos.unidade, produtos.custo custopro, produtos.precotabela, fornecedor.nome nfor, vendedor.nome ncompra, "
      "marca.nome nmarca from itenscompra left join produtos on itenscompra.produto=produtos.codigo left join "
      "fornecedor on itenscompra.fornecedor=fornecedor.codigo left join vendedor on itenscompra.comprador=vendedor.cod "
      "left join marca on produtos.marca=marca.codigo where 1=1";
  if (s.period) {
    b.sql += " and itenscompra.datacompra>=:vini and itenscompra.datacompra<=:vfim";
    b.params.emplace_back("vini", s.period->first);
    b.params.emplace_back("vfim", s.period->second);
  }
  if (s.pedido) {
    b.sql += " and itenscompra.pedido=:vped";
    b.params.emplace_back("vped", *s.pedido);
  }
  if (!s.text.empty()) {
    b.sql += " and (produtos.nome" + db::likeClause("vnome", kNameChars) + " or fornecedor.nome" +
             db::likeClause("vnome", kNameChars) + ")";
    b.params.emplace_back("vnome", db::likeParameter(s.text, s.anywhere, kNameChars, false));
  }
  switch (s.filter) {
    case PriceFilter::None: break;
    case PriceFilter::TablePrice: b.sql += " and produtos.precotabela<>itenscompra.unitario"; break;
    case PriceFilter::Cost: b.sql += " and produtos.custo<>itenscompra.unitario"; break;
    case PriceFilter::Remarked: b.sql += " and produtos.etiqueta=9999"; break;
  }
  if (s.produto) {
    b.sql += " and itenscompra.produto=:vprod";
    b.params.emplace_back("vprod", *s.produto);
  }
  b.sql += " order by produtos.nome, itenscompra.codigo";
  return b;
}

std::vector<ListedItem> itemsToReprice(const std::vector<ListedItem>& listed, bool tablePrice,
                                       const std::function<Decimal(std::int64_t produto)>& current) {
  std::vector<std::int64_t> order;
  std::map<std::int64_t, ListedItem> newest;
  for (const ListedItem& item : listed) {
    if (!tablePrice && item.pedido < 2) continue;
    auto it = newest.find(item.produto);
    if (it == newest.end()) {
      order.push_back(item.produto);
      newest.emplace(item.produto, item);
      continue;
    }
    const auto key = [](const ListedItem& i) { return std::pair{i.datacompra.value_or(Date{}), i.codigo}; };
    if (key(item) > key(it->second)) it->second = item;
  }
  std::vector<ListedItem> out;
  for (std::int64_t produto : order) {
    const ListedItem& item = newest.at(produto);
    const auto cents = [](const Decimal& d) { return d.rescaled(2); };
    if (cents(item.unitario) != cents(current(produto))) out.push_back(item);
  }
  return out;
}

}  // namespace lumenar::registrations
