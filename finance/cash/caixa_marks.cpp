// The per-terminal marks of the cash desk: one receivable with its order's
// sale lines (F2, "F2-Selec.", a double click), the whole list
// ("Selecionar"), and one payable (a double click on its list). A mark another
// terminal holds is taken over without a question, as the list's "Sel." column
// shows the cashier who held it; a row another attachment is changing refuses
// the mark and nothing of the unit stays. The SAT window makes its coupon of
// this terminal's marks, so a receivable's mark, set or cleared, is refused
// while an NF-e awaits the state for this terminal or for the title's order.
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/cash/formcaixa.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/payable_marks.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/codepage.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr const char* kInUse = "Pedido em uso por outro usuário !!";
constexpr std::size_t kEntryTerminal = 20;  // CAIXA.PEDINTERNO
// Rounds of read and conditional update before the mark gives up (only
// terminals changing the same mark over and over reach it).
constexpr int kMarkAttempts = 10;

// Orders 0 and 1 stand for titles without a sale of their own: their marks
// never reach sale lines.
bool hasSaleLines(std::int64_t pedido) { return pedido > 1; }


// A lock conflict met while marking one order's rows.
struct OrderInUse {
  std::int64_t pedido;
};

}  // namespace

forms::Dialogs& TFormcaixa::dialogs() { return session.app.dialogs(); }

std::string TFormcaixa::userFlag(std::string_view column) {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

int TFormcaixa::terminalNo() const { return terminalNumber(session.state.vterminal).value_or(0); }

bool TFormcaixa::canMarkByNumber() {
  const std::string refusal = terminalNumberRefusal(session.state.vterminal);
  if (refusal.empty()) return true;
  dialogs().message(refusal);
  return false;
}

bool TFormcaixa::canMarkForFiscalDocument(std::span<const OrderTitle> titles) {
  const std::string refusal = fiscalHoldRefusal(session.conexao.IB_TVKTAB, session.state.vterminal, titles);
  if (refusal.empty()) return true;
  dialogs().message(refusal);
  return false;
}

bool TFormcaixa::canMarkByName() {
  const std::string refusal = payableMarkRefusal(session.state.vterminal);
  if (refusal.empty()) return true;
  dialogs().message(refusal);
  return false;
}

bool TFormcaixa::canSignEntries() {
  const std::string& t = session.state.vterminal;
  if (utf8Length(t) <= kEntryTerminal) return true;
  dialogs().message("O nome do terminal \"" + t +
                    "\" tem mais de 20 caracteres e não cabe nos lançamentos do "
                    "caixa. Encurte o nome do terminal.");
  return false;
}

bool TFormcaixa::listHasRow(db::Query& q) { return q.active() && !q.isEmpty() && q.recNo() > 0; }

void TFormcaixa::reopenAt(db::Query& q, int recNo) {
  q.close();
  q.open();
  if (recNo > 0 && !q.isEmpty()) q.setRecNo(recNo);
}

void TFormcaixa::refreshSelectedTotal() {
  qsomar.close();
  qsomar.setParam("vtermi", std::int64_t{terminalNo()});
  qsomar.open();
}

// The update names the holder just read: when another terminal marked or
// unmarked the title meanwhile, nothing changes and the toggle is decided
// again on the new holder.
void TFormcaixa::seleped() {
  if (!listHasRow(qreceber) || !canMarkByNumber()) return;
  core::Tconexao& d = session.conexao;
  const std::int64_t codigo = qreceber.fieldByName("CODIGO").asInt64();
  const std::int64_t pedido = qreceber.fieldByName("PEDIDO").asInt64();
  const OrderTitle title{codigo, pedido};
  if (!canMarkForFiscalDocument({&title, 1})) return;
  const int row = qreceber.recNo();
  const std::int64_t mine = terminalNo();
  for (int attempt = 0; attempt < kMarkAttempts; ++attempt) {
    const db::Value fresh =
        db::selectValue(d.IB_TVKTAB, "select coalesce(selecionai, 0) from contarec where codigo=:c", {{"c", codigo}});
    if (db::isNull(fresh)) break;  // gone since the list was read
    const std::int64_t held = db::toInt64(fresh);
    const bool marking = held != mine;
    db::Value mark;  // null unmarks
    if (marking) mark = mine;
    try {
      db::Savepoint unit(d.IB_TVKTAB);
      if (db::execute(d.IB_TVKTAB,
                      "update contarec set selecionai=:m where codigo=:c and coalesce(selecionai, 0)=:held",
                      {{"m", mark}, {"c", codigo}, {"held", held}}) == 0) {
        unit.rollback();
        continue;
      }
      if (hasSaleLines(pedido))
        db::execute(d.IB_TVKTAB, "update itenspedido set selecionai=:m where pedido=:p", {{"m", mark}, {"p", pedido}});
      d.IB_TVKTAB.commitRetaining();
      unit.endedByCommit();
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      dialogs().message(kInUse);
    }
    break;
  }
  reopenAt(qreceber, row);
  refreshSelectedTotal();
}

void TFormcaixa::BitBtn15Click() {
  if (!listHasRow(qreceber)) return;
  const bool unmark = qreceber.fieldByName("SELECIONAI").asInt64() != 0;
  if (!dialogs().confirm(std::string("Deseja realmente ") + (unmark ? "DESMARCAR" : "SELECIONAR") + " tudo ?")) return;
  if (!unmark && !canMarkByNumber()) return;
  const std::int64_t mine = terminalNo();
  core::Tconexao& d = session.conexao;

  const int row = qreceber.recNo();
  std::vector<OrderTitle> titles;
  qreceber.disableControls();
  for (qreceber.first(); !qreceber.eof(); qreceber.next())
    titles.push_back({qreceber.fieldByName("CODIGO").asInt64(), qreceber.fieldByName("PEDIDO").asInt64()});
  qreceber.enableControls();
  // Unmarking too: the marks of an invoice awaiting its write-back are its own.
  if (!canMarkForFiscalDocument(titles)) {
    reopenAt(qreceber, row);
    return;
  }

  // Every listed row, whoever held it: marking takes other terminals' rows
  // over, unmarking frees them.
  db::Value mark;  // null unmarks
  if (!unmark) mark = mine;
  try {
    db::Savepoint unit(d.IB_TVKTAB);
    for (const OrderTitle& t : titles) {
      try {
        const std::int64_t touched = db::execute(d.IB_TVKTAB, "update contarec set selecionai=:m where codigo=:c",
                                                 {{"m", mark}, {"c", t.codigo}});
        if (touched > 0 && hasSaleLines(t.pedido))
          db::execute(d.IB_TVKTAB, "update itenspedido set selecionai=:m where pedido=:p",
                      {{"m", mark}, {"p", t.pedido}});
      } catch (const db::DbError& e) {
        if (e.isLockConflict()) throw OrderInUse{t.pedido};
        throw;
      }
    }
    d.IB_TVKTAB.commitRetaining();
    unit.endedByCommit();
  } catch (const OrderInUse& busy) {
    dialogs().message(std::string(kInUse) + " Pedido " + std::to_string(busy.pedido) + ": nenhum título foi alterado.");
  }
  reopenAt(qreceber, row);
  refreshSelectedTotal();
}

// As seleped, on the payable's text mark (togglePayableMark).
void TFormcaixa::gridpagarDblClick() {
  if (!listHasRow(qpagar) || !canMarkByName()) return;
  const int row = qpagar.recNo();
  const PayableToggle done =
      togglePayableMark(session.conexao.IB_TVKTAB, qpagar.fieldByName("CODIGO").asInt64(), session.state.vterminal);
  if (done == PayableToggle::InUse) dialogs().message(kInUse);
  reopenAt(qpagar, row);
}

}  // namespace lumenar::finance
