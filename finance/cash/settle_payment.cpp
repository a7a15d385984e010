// "Baixar" on "A Pagar": the payment of the payables this terminal marked.
// The classification dialog splits the money into entries; once it completed
// the payables are settled on the dialog's date when the portfolio it chose
// settles at once, each payable's OBS gets the stamp, and the marks are
// cleared, all in one unit (settle_common.h). Given up, nothing stays and the
// marks are kept. A payment never touches the receivables.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_classifier.h"
#include "finance/cash/cash_lists.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "platform/base/codepage.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kObs = 200;  // CONTAPAG.OBS
constexpr const char* kMarkedPayables = " and contapag.seleciona=:vtermi order by fornecedor.nome,contapag.vencto";

}  // namespace

void TFormcaixa::baixarPagar() {
  if (!canMarkByName() || !canSignEntries() || !classifierReady()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string& terminal = session.state.vterminal;
  cash.vconfirma = "s";
  cash.voperacao = "deb";
  const int row = qpagar.recNo();
  qsoma.close();
  qsoma.setParam("vtermi", terminal);
  qsoma.open();
  openList(qpagar, std::string(kPayablesFrom) + kMarkedPayables, {{"vtermi", terminal}});
  const settle::MarkedRows start = settle::markedRows(tr, settle::Marked::Payables, terminal);
  if (start.count == 0) dialogs().message("Não selecionado registro");
  if (start.count == 0 || start.total.isZero() || start.settled > 0) {
    dialogs().message(settle::kAlreadySettled);
    return;
  }
  if (!pay(start)) return;
  dialogs().message("Baixa efetuada !!");
  reopenAt(qpagar, row);
}

bool TFormcaixa::pay(const settle::MarkedRows& start) {
  core::Tconexao& d = session.conexao;
  db::Transaction& tr = d.IB_TVKTAB;
  const std::string& terminal = session.state.vterminal;
  const auto reread = [&] {
    reopenAt(qpagar, 1);
    if (d.caixa.active()) d.caixa.refresh();
  };
  return settle::runUnit(tr, dialogs(), reread, [&] {
    cash.vvalorlanc = start.total;
    qpagar.first();
    const std::optional<std::int64_t> entry = lancacaixa("deb");
    if (!entry) return false;
    const Classification c = classifier->classify(
        ClassifyRequest{.kind = SettlementKind::Payment, .entry = *entry, .total = start.total, .interest = Decimal()});
    if (!c.completed) return false;
    if (settle::lockMarkedRows(tr, settle::Marked::Payables, terminal) != start) {
      dialogs().message(settle::kSelectionChanged);
      return false;
    }
    const std::string note = settle::settlementStamp(settle::settler(tr, session.state.authenticatedUserCode),
                                                     Timestamp{today(), timeNow()});
    const std::string settles = c.settlesNow ? "baixa=:vbai," : "";
    for (const settle::MarkedNote& t : settle::markedNotes(tr, settle::Marked::Payables, terminal)) {
      db::NamedValues p{{"vobs", utf8Substr(t.obs + note, 0, kObs)}, {"vcod", t.codigo}};
      if (c.settlesNow) p.emplace_back("vbai", cash.dtabx);
      db::execute(tr, "update contapag set " + settles + "obs=:vobs, seleciona=null where codigo=:vcod", p);
    }
    tr.commitRetaining();
    return true;
  });
}

}  // namespace lumenar::finance
