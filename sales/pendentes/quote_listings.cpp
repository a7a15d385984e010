/*
 * Builds two select statements as text with named values, plus a run of month labels. Each builder
 * starts from a fixed select whose where clause is left open, and every later filter adds an " and
 * ..." fragment together with the value it names. Nothing runs here: the caller gets the SQL and
 * its parameters as one BuiltQuery.
 */
#include "sales/pendentes/quote_listings.h"

namespace lumenar::sales {

namespace {

// Index 0 doubles as the fallback for an order outside 0..4; a new entry also needs the bound in
// quoteListing raised.
constexpr const char* kListingOrders[] = {"cliente,o.dtorca,vendedor", "o.codigo", "o.dtorca,cliente,vendedor",
                                          "o.codigo desc", "vendedor,cliente,o.dtorca"};

// Both filters can apply at once under different parameter names, so a chosen seller other than
// the user's own leaves no rows.
void sellerAndOwn(std::string& sql, db::NamedValues& params, std::optional<std::int64_t> seller,
                  std::optional<std::int64_t> own) {
  if (seller) {
    sql += " and o.vendedor=:vvend";
    params.emplace_back("vvend", *seller);
  }
  if (own) {
    sql += " and o.vendedor=:vown";
    params.emplace_back("vown", *own);
  }
}

}  // namespace

BuiltQuery quoteListing(const QuoteSearch& s, bool byReservation) {
  BuiltQuery q;
  q.sql =
      "select o.codigo, case when o.vo='C' then f.nome else c.nome end cliente, v.nome vendedor, o.rcp, o.dtorca, "
      "o.obs, o.obs2, coalesce((select sum(i.unitario*i.qtde) from itensorca i where i.orcamento=o.codigo), 0) total "
      "from orcamento o left join clientes c on c.codigo=o.codcli left join fornecedor f on f.codigo=o.codcli "
      "left join vendedor v on v.cod=o.vendedor where 1=1";
  // "is distinct from" keeps documents whose letter is null, which "<>" would drop.
  if (!s.purchases) q.sql += " and o.vo is distinct from 'C'";
  sellerAndOwn(q.sql, q.params, s.seller, s.ownSeller);
  // A start date alone leaves the range open upwards, unlike quoteSearch, where it means that one
  // day.
  if (s.from) {
    q.sql += " and o.dtorca>=:vdti";
    q.params.emplace_back("vdti", *s.from);
  }
  if (s.to) {
    q.sql += " and o.dtorca<=:vdtf";
    q.params.emplace_back("vdtf", *s.to);
  }
  const int order = s.order >= 0 && s.order < 5 ? s.order : 0;
  q.sql += std::string(" order by ") + (byReservation ? "o.rcp," : "") + kListingOrders[order];
  return q;
}

BuiltQuery itemTotals(bool purchases, bool detailed, std::optional<std::int64_t> ownSeller) {
  BuiltQuery q;
  q.sql =
      "select itensorca.codigo, itensorca.orcamento, itensorca.produto, itensorca.qtde, itensorca.unitario, "
      "itensorca.total, itensorca.dtentrega, itensorca.vd, itensorca.obs, itensorca.empresa, produtos.nome, "
      "produtos.unidade, marca.nome nmar from itensorca join produtos on produtos.codigo=itensorca.produto "
      "left join marca on marca.codigo=produtos.marca join orcamento o on o.codigo=itensorca.orcamento where ";
  q.sql += purchases ? "itensorca.vd='C'" : "itensorca.vd is distinct from 'C' and o.vo is distinct from 'C'";
  sellerAndOwn(q.sql, q.params, std::nullopt, ownSeller);
  q.sql += detailed ? " order by itensorca.dtentrega,produtos.nome,produtos.codigo"
                    : " order by produtos.nome,produtos.codigo";
  return q;
}

std::array<std::string, 4> monthLabels(int month) {
  std::array<std::string, 4> labels;
  // The month goes to zero base before the remainder, so 12 gives 11 % 12 + 1 = 12 and the next
  // label 12 % 12 + 1 = 1.
  for (int i = 0; i < 4; ++i) labels[i] = "Mes " + std::to_string((month - 1 + i) % 12 + 1);
  return labels;
}

}  // namespace lumenar::sales
