#include "finance/cash/cash_reversal.h"

#include <vector>

#include "finance/cash/settle_common.h"
#include "finance/titles/cash_giveback.h"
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
  std::string obs;
  bool settled = false;
};

std::vector<MarkedTitle> readMarked(db::Transaction& tr, settle::Marked kind, const db::Value& mark) {
  const settle::MarkedTable table = settle::tableOf(kind);
  db::Query q(tr, "estorno");
  q.setSql(std::string("select codigo, pedido, obs, case when baixa > :vvazia then 1 else 0 end quitado from ") +
           table.name + " where " + table.mark + "=:vmarca order by codigo");
  q.setParam("vvazia", emptyDate(kind));
  q.setParam("vmarca", mark);
  q.open();
  std::vector<MarkedTitle> titles;
  for (; !q.eof(); q.next())
    titles.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("PEDIDO").asInt64(),
                      q.fieldByName("OBS").asString(), q.fieldByName("QUITADO").asInt64() == 1});
  return titles;
}

GiveBackBy givenBackBy(settle::Marked kind, const MarkedTitle& t, const ReversalReason& reason, const ReversalBy& by) {
  const std::string reference = std::to_string(t.pedido) + "/" + std::to_string(t.codigo);
  GiveBackBy g;
  g.descricao = kind == settle::Marked::Receivables
                    ? std::string(kDeskReceiptReversal) + reference + " " + reason.nome
                    : std::string(kPaymentReversal) + reference;
  g.motivo = reason.codigo;
  g.obs = reversalStamp(by, reason);
  g.day = by.now.date;
  g.terminal = by.terminal;
  return g;
}

int reverseMarked(db::Transaction& tr, settle::Marked kind, const db::Value& mark, const ReversalReason& reason,
                  const ReversalBy& by) {
  const std::vector<MarkedTitle> titles = readMarked(tr, kind, mark);
  // A title is reversed when it is settled or when money of it is still in
  // the cash (a sale at the counter or a receipt into a portfolio the bank
  // settles later leaves the title open with its entry).
  std::vector<bool> reverses;
  int reopened = 0;
  for (const MarkedTitle& t : titles) {
    reverses.push_back(t.settled || !heldEntries(tr, settle::sideOf(kind), t.codigo).empty());
    reopened += reverses.back() ? 1 : 0;
  }
  if (reopened == 0) return 0;
  const bool receivables = kind == settle::Marked::Receivables;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const MarkedTitle& t = titles[i];
    if (!reverses[i]) {
      db::execute(tr,
                  receivables ? "update contarec set selecionai=null where codigo=:vcod"
                              : "update contapag set seleciona=null where codigo=:vcod",
                  {{"vcod", t.codigo}});
      continue;
    }
    // A reopened title no longer names who settled it (CODCAIXA): its money
    // went back, so it may be settled again.
    reopenTitle(tr, settle::sideOf(kind), t.codigo, givenBackBy(kind, t, reason, by));
    db::execute(tr,
                receivables ? "update contarec set obs=:vobs, selecionai=null where codigo=:vcod"
                            : "update contapag set obs=:vobs, seleciona=null where codigo=:vcod",
                {{"vobs", utf8Substr(t.obs + reversalStamp(by, reason), 0, kObs)}, {"vcod", t.codigo}});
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
