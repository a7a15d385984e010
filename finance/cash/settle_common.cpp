#include "finance/cash/settle_common.h"

#include <algorithm>

#include "core/login/login_text.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/title_settlement.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance::settle {

TitleSide sideOf(Marked table) { return table == Marked::Receivables ? TitleSide::Receivable : TitleSide::Payable; }

MarkedTable tableOf(Marked table) {
  return table == Marked::Receivables ? MarkedTable{"contarec", "selecionai"} : MarkedTable{"contapag", "seleciona"};
}

std::string configSwitch(db::Transaction& tr, std::string_view column) {
  // The column comes from our own code ("O080"), never from input.
  return core::login::trimmed(
      db::toText(db::selectValue(tr, "select first 1 " + std::string(column) + " from configura")));
}

Settler settler(db::Transaction& tr, std::int64_t userCode) {
  return Settler{userCode,
                 db::toText(db::selectValue(tr, "select nome from vendedor where cod=:c", {{"c", userCode}}))};
}

std::string settlementStamp(const Settler& who, const Timestamp& now) {
  return " Usuario " + std::to_string(who.code) + " " + who.name + " Baixa " + toBr(now.date) + " " + toIso(now.time);
}

MarkedRows markedRows(db::Transaction& tr, Marked table, const db::Value& mark) {
  db::Query q(tr, "marcados");
  const MarkedTable t = tableOf(table);
  // Both sides by one rule: an open title whose money already moved (desk_receipt.h).
  const std::string received = "count(iif(" + paidAwaitingSql(sideOf(table)) + ", 1, null))";
  q.setSql(std::string("select count(*) n, coalesce(sum(valor), 0) total, "
                       "count(iif(" + standingDateSql("baixa") + ", 1, null)) baixados, ") +
           received + " recebidos from " + t.name + " where " + t.mark + "=:m");
  q.setParam("m", mark);
  q.open();
  return MarkedRows{q.fieldByName("N").asInt64(), q.fieldByName("TOTAL").asDecimal(),
                    q.fieldByName("BAIXADOS").asInt64(), q.fieldByName("RECEBIDOS").asInt64()};
}

MarkedRows lockMarkedRows(db::Transaction& tr, Marked table, const db::Value& mark) {
  lockDeskMarks(tr, sideOf(table), mark);
  return markedRows(tr, table, mark);
}

std::int64_t releaseSettledMarks(db::Transaction& tr, Marked table, const db::Value& mark) {
  return releaseSettledDeskMarks(tr, sideOf(table), mark);
}

std::vector<MarkedNote> markedNotes(db::Transaction& tr, Marked table, const db::Value& mark) {
  const MarkedTable t = tableOf(table);
  db::Query q(tr, "notas");
  q.setSql(std::string("select codigo, obs from ") + t.name + " where " + t.mark + "=:m order by codigo");
  q.setParam("m", mark);
  std::vector<MarkedNote> rows;
  for (q.open(); !q.eof(); q.next())
    rows.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("OBS").asString()});
  return rows;
}

std::string alreadyPaidRefusal(db::Transaction& tr, Marked table, const db::Value& mark) {
  std::vector<std::int64_t> codes;
  for (const MarkedNote& t : markedNotes(tr, table, mark)) codes.push_back(t.codigo);
  const TitleSide side = table == Marked::Receivables ? TitleSide::Receivable : TitleSide::Payable;
  return paidAwaitingRefusal(side, paidAwaiting(tr, side, codes));
}

std::vector<std::int64_t> unitEntries(db::Transaction& tr, std::int64_t first, std::int64_t last) {
  db::Query q(tr, "lancamentos");
  q.setSql(
      "select c.codigo from caixa c join caixa f on f.codigo=:f where c.codigo between :f and :l and "
      "c.registro=f.registro and c.pedinterno=f.pedinterno order by c.codigo");
  q.setParam("f", first);
  q.setParam("l", std::max(first, last));
  std::vector<std::int64_t> codes;
  for (q.open(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  return codes;
}

bool runUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& reread,
             const std::function<bool()>& body) {
  db::Savepoint unit(tr);
  bool done = false;
  try {
    done = body();
    if (done)
      unit.endedByCommit();
    else
      unit.rollback();
  } catch (const db::DbError& e) {
    unit.rollback();
    reread();
    if (!e.isLockConflict()) throw;
    dialogs.message(kSelectionChanged);
    return false;
  } catch (...) {
    unit.rollback();
    reread();
    throw;
  }
  reread();
  return done;
}

}  // namespace lumenar::finance::settle
