/*
 * Puts a terminal's number into SELECIONAI of contarec and itenspedido rows and takes it out
 * again. toggleOrderMark chooses the direction from the row the user acted on and leaves the
 * updates to writeMark; the savepoint around them ends in a retaining commit, so receivables and
 * lines change together. A lock conflict there comes back as InUse, while unmarkReceivable lets
 * every error through to its caller. The toggle does not ask terminalMarkRefusal itself, so a
 * caller has to ask it first.
 */
#include "invoices/order_marks.h"

#include <string>

#include "finance/titles/fiscal_hold.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/terminal_marks.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// The open lines of the order: no invoice yet.
constexpr const char* kOpenLines = " and (itenspedido.nota=0 or itenspedido.nota is null)";

void writeMark(db::Transaction& tr, const OrderMark& m, bool marking) {
  const std::int64_t me = m.terminal;
  const std::string receivables = m.titulo ? "contarec.codigo=:vsc" : "contarec.pedido=:vsc";
  const std::int64_t scope = m.titulo ? *m.titulo : m.pedido;
  const std::string purchases = m.single ? " and itenspedido.vd<>'C'" : "";
  if (marking) {
    db::execute(tr, "update contarec set contarec.selecionai=:me where " + receivables,
                {{"me", me}, {"vsc", scope}});
    // Order 1 holds every company's stock adjustments, never a sale's lines.
    if (m.pedido == finance::kStockAdjustmentOrder) return;
    db::execute(tr,
                "update itenspedido set selecionai=:me,imprime='S',unitario2=unitario,total2=total,qtde2=qtde where "
                "itenspedido.pedido=:p" + purchases + kOpenLines,
                {{"me", me}, {"p", m.pedido}});
    return;
  }
  db::execute(tr, "update contarec set contarec.selecionai=null where " + receivables + " and contarec.selecionai=:me",
              {{"me", me}, {"vsc", scope}});
  // Copying the sale's values again drops whatever was changed in the working copies since the
  // mark. The test on selecionai must stay, or another terminal's lines would lose their mark and
  // their working values.
  db::execute(tr,
              "update itenspedido set selecionai=null,imprime=:vimp,unitario2=unitario,total2=total,qtde2=qtde where "
              "itenspedido.pedido=:p and itenspedido.selecionai=:me" + purchases + kOpenLines,
              {{"me", me}, {"p", m.pedido}, {"vimp", m.single ? db::Value{} : db::Value{std::string("S")}}});
}

}  // namespace

std::string terminalMarkRefusal(db::Transaction& tr, std::string_view terminal) {
  std::string refusal = finance::terminalNumberRefusal(terminal);
  if (!refusal.empty()) return refusal;
  const std::string name(terminal);
  // The first two characters of the name stand as the terminal number, so "03 CAIXA" and "03
  // BALCAO" would share marks. Trimming the stored name keeps padding from making a terminal its
  // own rival.
  const db::Value other = db::selectValue(
      tr,
      "select first 1 nome from cancelamotivo where tipo='Ter' and substring(nome from 1 for 2)=:n and "
      "trim(nome)<>:me order by nome",
      {{"n", name.substr(0, 2)}, {"me", name}});
  if (!db::isNull(other))
    return "O terminal " + name + " tem o mesmo número do terminal " + db::toText(other) +
           ": renomeie um deles para selecionar pedidos.";
  // Its marks belong to an issued invoice until the state has answered for it.
  return finance::fiscalHoldRefusal(tr, terminal, {}, finance::FiscalDocument::DeskInvoice);
}

MarkOutcome toggleOrderMark(db::Transaction& tr, const OrderMark& m) {
  // With terminal 3, a rowMark of 0 or 7 marks and a rowMark of 3 unmarks.
  const bool marking = m.rowMark != m.terminal;
  try {
    db::Savepoint unit(tr);
    writeMark(tr, m, marking);
    tr.commitRetaining();
    // The commit has already ended the savepoint, so unit is told and has nothing left to undo.
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    return MarkOutcome::InUse;
  }
  return marking ? MarkOutcome::Marked : MarkOutcome::Unmarked;
}

void unmarkReceivable(db::Transaction& tr, std::int64_t receivable, int terminal) {
  db::Savepoint unit(tr);
  db::execute(tr, "update contarec set selecionai=null where contarec.codigo=:vcod and contarec.selecionai=:me",
              {{"vcod", receivable}, {"me", std::int64_t{terminal}}});
  tr.commitRetaining();
  unit.endedByCommit();
}

void clearTerminalMarks(db::Transaction& tr, int terminal) { finance::releaseTerminalMarks(tr, terminal); }

}  // namespace lumenar::invoices
