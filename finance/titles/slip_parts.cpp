/*
 * Finds the titles that a slip's payment added beside the title it settled, and takes them back.
 * Two queries collect them as code and value, one for the surplus and one for the open rests; then
 * they are deleted and the rests' total goes onto the title. The result keeps what was removed, so
 * that text() can still tell the user about rows that are gone.
 */
#include "finance/titles/slip_parts.h"

#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// The statement must take the title as :t and return CODIGO and VALOR.
std::vector<SlipPart> partsOf(db::Transaction& tr, const std::string& sql, std::int64_t title) {
  std::vector<SlipPart> out;
  db::Query q(tr, "partes");
  q.setSql(sql);
  q.setParam("t", title);
  for (q.open(); !q.eof(); q.next())
    out.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("VALOR").asDecimal()});
  return out;
}

std::string money(const Decimal& d) { return d.rescaled(2).formatBr(2); }

}  // namespace

// An empty slip number matches nothing, otherwise all the client's titles without a slip would
// count as one. A null portfolio compares equal to 0.
const char* sameSlipFrom() {
  return "from contarec r join contarec t on t.codigo=:t where r.codigo<>t.codigo and r.codcli=t.codcli and "
         "coalesce(r.cartbanco, 0)=coalesce(t.cartbanco, 0) and ((coalesce(t.nossonumero, '')<>'' and "
         "r.nossonumero=t.nossonumero) or (coalesce(t.nossonumbanco, '')<>'' and r.nossonumbanco=t.nossonumbanco))";
}

std::string SlipPartsTaken::text() const {
  std::string out;
  for (const SlipPart& s : surpluses)
    out += " O título " + std::to_string(s.title) + " (" + money(s.value) +
           "), da diferença que o banco pagou a mais, foi excluído.";
  for (const SlipPart& r : rests)
    out += " O título " + std::to_string(r.title) + " (" + money(r.value) +
           "), do saldo em aberto do mesmo boleto, voltou para este título.";
  return out;
}

// Must run while the title still has its BAIXA: the surplus is found by that day, and a title
// already reopened would match none.
SlipPartsTaken takeBackSlipParts(db::Transaction& tr, std::int64_t title) {
  SlipPartsTaken out;
  // The surplus is born settled on the title's day, after it, with its
  // client, portfolio and due date (addSettledDifference), one for each
  // payment; the sale it copied may have been edited since.
  out.surpluses = partsOf(
      tr,
      std::string("select first 1 d.codigo, d.valor from contarec d join contarec t on t.codigo=:t where "
                  "d.codigo>t.codigo and d.obs='") +
          kSurplusObs +
          "' and d.baixa=t.baixa and t.baixa > '1900-01-01' and coalesce(d.codcaixa, 0)=0 and "
          "d.codcli is not distinct from t.codcli and d.cartbanco is not distinct from t.cartbanco and "
          "d.vencto is not distinct from t.vencto order by d.codigo",
      title);
  out.rests = partsOf(tr,
                      std::string("select r.codigo, r.valor ") + sameSlipFrom() +
                          " and r.codigo>t.codigo and (r.baixa is null or r.baixa <= '1900-01-01') and "
                          "coalesce(r.codcaixa, 0)=0 and coalesce(r.selecionai, 0)=0 order by r.codigo",
                      title);
  Decimal folded = Decimal::fromScaled(0, 2);
  for (const SlipPart& r : out.rests) folded += r.value.rescaled(2);
  for (const auto* parts : {&out.surpluses, &out.rests})
    for (const SlipPart& p : *parts) db::execute(tr, "delete from contarec where codigo=:c", {{"c", p.title}});
  // Only rests add to the value. A title of 60,00 with a rest of 40,00 returns to 100,00, while a
  // surplus is deleted without being added.
  if (!out.rests.empty())
    db::execute(tr, "update contarec set valor=valor+:v where codigo=:c", {{"v", folded}, {"c", title}});
  return out;
}

}  // namespace lumenar::finance
