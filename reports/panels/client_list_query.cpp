/*
 * Turns the listing's input into one SELECT over clients, with the sales total computed by a
 * subquery per client. Where a filter is placed decides its effect: inside the subquery it narrows
 * the total, outside it narrows the clients.
 */
#include "reports/panels/client_list_query.h"

#include <tuple>

#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace client_list_detail {

// "6" is the position of the total in the select list, after codigo, nome, fantasia, fone and
// cadastro; a column added before it would change what these two orders sort by.
constexpr Choice kClientOrders[] = {{"1-Código", "c.codigo"},
                                    {"2-Alfabética", "c.nome"},
                                    {"3-Fantasia", "c.fantasia"},
                                    {"4-Valor Crescente", "6"},
                                    {"5-Valor Decrescente", "6 desc"}};

constexpr const char* kStatusLetters[] = {"A", "R", "N", "I"};

}  // namespace client_list_detail

namespace cld = client_list_detail;

std::vector<std::string> clientListOrders() { return choiceCaptions(cld::kClientOrders); }

std::optional<AdmQuery> clientListQuery(const ClientListInput& in) {
  const std::optional<std::string> order = choiceClause(cld::kClientOrders, in.ordering);
  if (!order) return std::nullopt;
  AdmQuery q;
  q.params = {{"vdtclii", in.from}, {"vdtclif", in.to}};
  q.sql = "select c.codigo,c.nome,c.fantasia,c.fone,c.cadastro, coalesce( (select SUM(r.valor) from contarec r where "
          "r.codcli = c.CODIGO and r.emissao>=:vdtclii and r.emissao<=:vdtclif";
  // Placed inside the sum, so a client without receivables of this company or seller stays listed
  // with 0.
  keyCondition(q.sql, q.params, in.company, "r.empresa", "vemp");
  if (!in.sellerOfClient) keyCondition(q.sql, q.params, in.seller, "r.vendedor", "vvend");
  q.sql += " ),0) Valor from clientes c where c.codigo>0";
  keyCondition(q.sql, q.params, in.clientType, "c.tipo", "vtipo");
  if (in.sellerOfClient) keyCondition(q.sql, q.params, in.seller, "c.vendedor", "vvend");
  for (const auto& [text, column, name] : {std::tuple{&in.city, "c.cidade", "vcida"}, std::tuple{&in.state, "c.estado", "vest"}}) {
    if (text->empty()) continue;
    q.sql += std::string(" and ") + column + "=:" + name;
    q.params.emplace_back(name, *text);
  }
  // Each ticked status adds a term ending in "or", and the fixed 'X' term closes the chain even
  // when none is ticked. With the first and third ticked: (c.bloqueio=:vbl1 or c.bloqueio=:vbl3 or
  // c.bloqueio='X').
  q.sql += " and (";
  for (std::size_t i = 0; i < in.statuses.size(); ++i) {
    if (!in.statuses[i]) continue;
    const std::string name = "vbl" + std::to_string(i + 1);
    q.sql += "c.bloqueio=:" + name + " or ";
    q.params.emplace_back(name, std::string(cld::kStatusLetters[i]));
  }
  q.sql += "c.bloqueio='X') order by " + *order;
  return q;
}

}  // namespace lumenar::reports
