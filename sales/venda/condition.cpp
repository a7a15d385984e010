/*
 * Reads one payment condition by its code into a plain struct, with a single query on the caller's
 * transaction.
 */
#include "sales/venda/condition.h"

#include "platform/db/query.h"

namespace lumenar::sales {

std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "condicao");
  q.setSql(
      "select codigo,parcelas,intervalo,dias1pagto,ppv,diasem,oppag01,juros,destacajuros,oppag09,nome,banco,carteira,"
      "bloqueado,valormaximo from condpagto where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // The values fill Condition by position, so their order must stay that of its fields. PPV
  // becomes true for "S" and false for other text; the other flags stay text.
  return Condition{q["CODIGO"].asInt64(),       q["PARCELAS"].asInteger(),  q["INTERVALO"].asInteger(),
                   q["DIAS1PAGTO"].asInteger(), q["PPV"].asString() == "S", q["DIASEM"].asString(),
                   q["OPPAG01"].asString(),     q["JUROS"].asFloat(),       q["DESTACAJUROS"].asString(),
                   q["OPPAG09"].asString(),     q["NOME"].asString(),       q["BANCO"].asInt64(),
                   q["CARTEIRA"].asInt64(),     q["BLOQUEADO"].asString(),  q["VALORMAXIMO"].asDecimal()};
}

}  // namespace lumenar::sales
