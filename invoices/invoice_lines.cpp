#include "invoices/invoice_lines.h"

#include "invoices/draft_invoice.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

constexpr const char* kLineFilters[] = {"", " and i.status=2", " and i.status=3", " and i.vd<>'D'",
                                        " and i.status=1", " and i.status=7"};

// QTDE2 x UNITARIO2 at four places, then to the two of TOTAL2.
Decimal lineTotal(const Decimal& qtde, const Decimal& unitario) {
  return qtde.mulDiv(unitario, Decimal::fromInt(1), 4).rescaled(2);
}

}  // namespace

const char* lineFilter(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kLineFilters)) ? kLineFilters[index] : "";
}

void dropLines(db::Transaction& tr, int terminal, std::optional<std::int64_t> line) {
  db::Savepoint unit(tr);
  if (line)
    db::execute(tr,
                "update itenspedido set selecionai=null,qtde2=0 where selecionai=:vterm and codigo=:vcod",
                {{"vterm", std::int64_t{terminal}}, {"vcod", *line}});
  else
    db::execute(tr, "update itenspedido set selecionai=null,qtde2=0 where selecionai=:vterm and qtde>0",
                {{"vterm", std::int64_t{terminal}}});
  tr.commitRetaining();
  unit.endedByCommit();
}

bool addLine(db::Transaction& tr, int terminal, std::int64_t product) {
  db::Query first(tr, "firstreceivable");
  first.setSql(std::string("select first 1 contarec.vendedor,contarec.codcli,contarec.orcamento,contarec.pedido,"
                           "contarec.empresa,contarec.condpagto") +
               kMarkedReceivables);
  first.setParam("vtermi", std::int64_t{terminal});
  first.open();
  if (first.isEmpty()) return false;
  const auto col = [&](const char* name) { return first.fieldByName(name).value(); };
  db::Savepoint unit(tr);
  db::execute(tr,
              "insert into itenspedido (datavenda,vendedor,entregador,vd,codcli,orcamento,pedido,empresa,codpagto,"
              "produto,ree,selecionai,imprime) values (:vdata,:vvend,:vvend,'N',:vcli,:vorc,:vped,:vemp,:vcond,:vpro,"
              "'R',:vtermi,'S')",
              {{"vdata", today()},
               {"vvend", col("VENDEDOR")},
               {"vcli", col("CODCLI")},
               {"vorc", col("ORCAMENTO")},
               {"vped", col("PEDIDO")},
               {"vemp", col("EMPRESA")},
               {"vcond", col("CONDPAGTO")},
               {"vpro", product},
               {"vtermi", std::int64_t{terminal}}});
  tr.commitRetaining();
  unit.endedByCommit();
  return true;
}

ParsedLine parseLine(const std::string& qtde2, const std::string& unitario2) {
  ParsedLine out;
  const std::optional<Decimal> q = Decimal::parse(qtde2);
  if (!q) {
    out.refusal = "Quantidade inválida: digite um número.";
    return out;
  }
  const std::optional<Decimal> u = Decimal::parse(unitario2);
  if (!u) {
    out.refusal = "Preço unitário inválido: digite um número.";
    return out;
  }
  out.values = LineValues{q->rescaled(3), u->rescaled(4)};
  return out;
}

LineOutcome saveLine(db::Transaction& tr, int terminal, std::int64_t line, const LineValues& v) {
  db::Savepoint unit(tr);
  db::Query q(tr, "line");
  q.setSql("select qtde from itenspedido where codigo=:vcod and selecionai=:vterm with lock");
  q.setParam("vcod", line);
  q.setParam("vterm", std::int64_t{terminal});
  q.open();
  if (q.isEmpty()) {
    unit.rollback();
    return LineOutcome::Gone;
  }
  const Decimal ordered = q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
  q.close();
  LineOutcome outcome = LineOutcome::Saved;
  if (!ordered.isZero()) {
    Decimal qtde2 = v.qtde2;
    if (qtde2 > ordered) {
      qtde2 = ordered;
      outcome = LineOutcome::Capped;
    }
    db::execute(tr, "update itenspedido set qtde2=:q,unitario2=:u,total2=:t where codigo=:vcod",
                {{"q", qtde2}, {"u", v.unitario2}, {"t", lineTotal(qtde2, v.unitario2)}, {"vcod", line}});
  } else {
    const Decimal total = lineTotal(v.qtde2, v.unitario2);
    db::execute(tr,
                "update itenspedido set qtde2=:q,unitario2=:u,total2=:t,qtde=:q,unitario=:u,total=:t where "
                "codigo=:vcod",
                {{"q", v.qtde2}, {"u", v.unitario2}, {"t", total}, {"vcod", line}});
  }
  tr.commitRetaining();
  unit.endedByCommit();
  return outcome;
}

void restorePrices(db::Transaction& tr, int terminal) {
  db::Savepoint unit(tr);
  db::execute(tr, "update itenspedido set unitario2=unitario,total2=total,qtde2=qtde where selecionai=:vtermi",
              {{"vtermi", std::int64_t{terminal}}});
  tr.commitRetaining();
  unit.endedByCommit();
}

}  // namespace lumenar::invoices
