// "Baixar" on "A Pagar": the payment of the payables this terminal marked.
// The classification dialog splits the money into entries; once it completed
// the payables are settled on the dialog's date when the portfolio it chose
// settles at once, each payable's OBS gets the stamp, and the marks are
// cleared, all in one unit (settle_common.h). Given up, nothing stays and the
// marks are kept. A payable paid in part (a cheque for some of it) is paid
// for what is left of it; one already paid in full and awaiting its
// portfolio (by this desk or bank movements) is refused by its number. A
// payment never touches the receivables.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_classifier.h"
#include "finance/cash/cash_lists.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/titles/cash_shares.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/codepage.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kObs = 200;  // CONTAPAG.OBS
constexpr const char* kMarkedPayables = " and contapag.seleciona=:vtermi order by fornecedor.nome,contapag.vencto";

// What is left to pay of each payable the terminal marked (all of it, or
// what cheques paying part of it left), and what those cheques paid.
struct LeftToPay {
  std::vector<TitleShare> shares;
  Decimal total = Decimal::fromScaled(0, 2), byBank = Decimal::fromScaled(0, 2);
};
LeftToPay leftToPay(db::Transaction& tr, const std::string& terminal) {
  LeftToPay left;
  for (const settle::MarkedNote& t : settle::markedNotes(tr, settle::Marked::Payables, terminal)) {
    const PayablePayment paid = payablePayment(tr, t.codigo, 0);
    left.shares.push_back({t.codigo, paid.remaining()});
    left.total += paid.remaining();
    left.byBank += paid.byBank;
  }
  return left;
}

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
    releaseSettledPayables(row);
    return;
  }
  if (start.received > 0) {
    dialogs().message(settle::alreadyPaidRefusal(tr, settle::Marked::Payables, terminal));
    return;
  }
  if (!pay(start)) {
    releaseSettledPayables(row);
    return;
  }
  dialogs().message("Baixa efetuada !!");
  reopenAt(qpagar, row);
}

// A payable another road settled while this terminal held its mark is never
// paid again, and "Pendentes" no longer lists it: its mark would only refuse
// the terminal's next payment.
void TFormcaixa::releaseSettledPayables(int row) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (settle::releaseSettledMarks(tr, settle::Marked::Payables, session.state.vterminal) == 0) return;
  tr.commitRetaining();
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
    const LeftToPay left = leftToPay(tr, terminal);
    const Decimal due = left.total;
    cash.vvalorlanc = due;
    qpagar.first();
    const std::optional<std::int64_t> entry = lancacaixa("deb");
    if (!entry) return false;
    const Classification c = classifier->classify(
        ClassifyRequest{.kind = SettlementKind::Payment, .entry = *entry, .total = due, .interest = Decimal()});
    if (!c.completed) return false;
    // A cheque saved for one of them meanwhile changes what is left.
    if (settle::lockMarkedRows(tr, settle::Marked::Payables, terminal) != start ||
        leftToPay(tr, terminal).byBank != left.byBank) {
      dialogs().message(settle::kSelectionChanged);
      return false;
    }
    const DeskStamp stamp{.user = session.state.authenticatedUserCode,
                          .settlesOn = c.settlesNow ? std::optional<Date>(cash.dtabx) : std::nullopt};
    if (const std::string refused =
            settleAtDesk(tr, TitleSide::Payable, settle::unitEntries(tr, *entry, c.lastEntry), left.shares, stamp);
        !refused.empty()) {
      dialogs().message(refused);
      return false;
    }
    const std::string note = settle::settlementStamp(settle::settler(tr, session.state.authenticatedUserCode),
                                                     Timestamp{today(), timeNow()});
    for (const settle::MarkedNote& t : settle::markedNotes(tr, settle::Marked::Payables, terminal))
      db::execute(tr, "update contapag set obs=:vobs, seleciona=null where codigo=:vcod",
                  {{"vobs", utf8Substr(t.obs + note, 0, kObs)}, {"vcod", t.codigo}});
    tr.commitRetaining();
    return true;
  });
}

}  // namespace lumenar::finance
