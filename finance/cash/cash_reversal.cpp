#include "finance/cash/cash_reversal.h"

#include <vector>

#include "finance/cash/settle_common.h"
#include "finance/titles/cash_entry.h"
#include "platform/base/codepage.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kObs = 200;  // CONTAREC.OBS, CONTAPAG.OBS

// A settlement date not later than this is an empty one: the title is open.
// A receivable counts as settled only after 01/01/2000 (older dates are
// placeholders of imported data); a payable after 01/01/1900.
Date emptyDate(settle::Marked kind) {
  return kind == settle::Marked::Receivables ? makeDate(2000, 1, 1) : makeDate(1900, 1, 1);
}

struct MarkedTitle {
  std::int64_t codigo = 0, pedido = 0;
  Decimal valor;
  std::string obs;
  bool settled = false;
  CashEntry entry;  // the title's classification
};

std::vector<MarkedTitle> readMarked(db::Transaction& tr, settle::Marked kind, const db::Value& mark) {
  const settle::MarkedTable table = settle::tableOf(kind);
  db::Query q(tr, "estorno");
  q.setSql(std::string("select codigo, pedido, valor, obs, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, "
                       "condpagto, empresa, case when baixa > :vvazia then 1 else 0 end quitado from ") +
           table.name + " where " + table.mark + "=:vmarca order by codigo");
  q.setParam("vvazia", emptyDate(kind));
  q.setParam("vmarca", mark);
  q.open();
  std::vector<MarkedTitle> titles;
  for (; !q.eof(); q.next()) {
    MarkedTitle t;
    t.codigo = q.fieldByName("CODIGO").asInt64();
    t.pedido = q.fieldByName("PEDIDO").asInt64();
    t.valor = q.fieldByName("VALOR").asDecimal();
    t.obs = q.fieldByName("OBS").asString();
    t.settled = q.fieldByName("QUITADO").asInt64() == 1;
    t.entry.grupo = q.fieldByName("GRUPOCTA").asInt64();
    t.entry.conta = q.fieldByName("CTAGRUPO").asInt64();
    t.entry.subconta = q.fieldByName("SUBCTAGPO").asInt64();
    t.entry.banco = q.fieldByName("BANCOCART").asInt64();
    t.entry.carteira = q.fieldByName("CARTBANCO").asInt64();
    t.entry.pagto = q.fieldByName("CONDPAGTO").asInt64();
    t.entry.empresa = q.fieldByName("EMPRESA").asInt64();
    titles.push_back(std::move(t));
  }
  return titles;
}

CashEntry reversalEntry(settle::Marked kind, const MarkedTitle& t, const ReversalReason& reason,
                       const ReversalBy& by) {
  CashEntry e = t.entry;
  const std::string reference = std::to_string(t.pedido) + "/" + std::to_string(t.codigo);
  if (kind == settle::Marked::Receivables) {
    e.debito = t.valor;
    e.descricao = "Baixa efetuada cancelada " + reference + " " + reason.nome;
  } else {
    e.credito = t.valor;
    e.descricao = "Baixa Cta pagar cancelada " + reference;
  }
  e.cadastro = e.vencimento = e.baixa = by.now.date;
  e.registro = t.codigo;
  e.motivo = reason.codigo;
  e.pedinterno = by.terminal;
  e.obs = reversalStamp(by, reason);
  return e;
}

int reverseMarked(db::Transaction& tr, settle::Marked kind, const db::Value& mark, const ReversalReason& reason,
                  const ReversalBy& by) {
  const std::vector<MarkedTitle> titles = readMarked(tr, kind, mark);
  int reopened = 0;
  for (const MarkedTitle& t : titles) reopened += t.settled ? 1 : 0;
  if (reopened == 0) return 0;
  const std::string table = settle::tableOf(kind).name;
  const std::string unmark = std::string(settle::tableOf(kind).mark) + "=null";
  for (const MarkedTitle& t : titles) {
    if (!t.settled) {
      db::execute(tr, "update " + table + " set " + unmark + " where codigo=:vcod", {{"vcod", t.codigo}});
      continue;
    }
    // A reopened receivable no longer names who received it (CODCAIXA): its
    // money went back, so the cash desk may receive it again.
    const std::string cashier = kind == settle::Marked::Receivables ? "codcaixa=null, " : "";
    db::execute(tr, "update " + table + " set baixa=null, " + cashier + "obs=:vobs, " + unmark + " where codigo=:vcod",
                {{"vobs", utf8Substr(t.obs + reversalStamp(by, reason), 0, kObs)}, {"vcod", t.codigo}});
    insertCashEntry(tr, reversalEntry(kind, t, reason, by));
  }
  return reopened;
}

}  // namespace

std::string reversalStamp(const ReversalBy& by, const ReversalReason& reason) {
  return " Usuario " + std::to_string(by.userCode) + " Cancelado Baixa " + toBr(by.now.date) + " " +
         toIso(by.now.time) + " " + reason.nome;
}

int reverseMarkedReceivables(db::Transaction& tr, int terminalNumber, const ReversalReason& reason,
                             const ReversalBy& by) {
  return reverseMarked(tr, settle::Marked::Receivables, db::Value{std::int64_t{terminalNumber}}, reason, by);
}

int reverseMarkedPayables(db::Transaction& tr, std::string_view terminalName, const ReversalReason& reason,
                          const ReversalBy& by) {
  return reverseMarked(tr, settle::Marked::Payables, db::Value{std::string(terminalName)}, reason, by);
}

}  // namespace lumenar::finance
