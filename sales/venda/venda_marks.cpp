// The delivery marks of the quote's lines (to deliver by transport, to wait
// for the arrival notice, back to picked up), the "Entregar" sub-tabs that
// list the lines by letter, and the deposit mark of tab "Dep.". Every update
// names this quote, so a mark never reaches another document's lines.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/item_lines.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

// Narrows nothing, because kSetLetter already limits the update to :vorca. It has to be non-empty
// text, since an empty scope tells the callers to update nothing.
constexpr const char* kAllLines = "and itensorca.orcamento>0";
// Ends in a space so that a scope starting with "and" can be glued on. The callers give vdt and
// vree, and updateLines adds vorca.
constexpr const char* kSetLetter =
    "update itensorca set itensorca.dtentrega=:vdt,itensorca.ree=:vree where itensorca.orcamento=:vorca ";

}  // namespace

// Turns the user's answer into the tail of a where clause. Yes gives allLines; no gives the
// current line alone, for example "and itensorca.codigo=57". An answer of no without a current
// line gives an empty string, on which callers skip the update.
std::string TFormvenda::markScope(std::string_view mark, std::string_view allLines) {
  if (session.app.dialogs().confirm("Definir " + std::string(mark) + " em todos os itens ?"))
    return std::string(allLines);
  const std::int64_t line = currentLine();
  return line == 0 ? std::string() : "and itensorca.codigo=" + std::to_string(line);
}

// Runs one update and commits it. vorca is added to the parameters here, so the statement passed
// in must use :vorca and the caller must not supply it. False means the database refused and the
// user has already seen why.
bool TFormvenda::updateLines(const std::string& sql, std::vector<std::pair<std::string, db::Value>> params) {
  core::Tconexao& dm = session.conexao;
  // Edits still open in the grid are posted before the update touches the same rows.
  core::postPending(dm.itensorcamento);
  params.emplace_back("vorca", headerCode());
  try {
    db::Savepoint unit(dm.IB_TVKTAB);
    db::execute(dm.IB_TVKTAB, sql, params);
    unit.release();
    dm.IB_TVKTAB.commitRetaining();
  } catch (const db::DbError& e) {
    session.app.dialogs().message(db::unitFailureText(e));
    return false;
  }
  reopenShownItems();
  return true;
}

void TFormvenda::reopenShownItems() {
  if (pgitens.activePage() != &tsentregar) {
    reopenItems();
    return;
  }
  const forms::TabSheet* sub = pgentrega.activePage();
  // Any sub-tab other than the two named here, including none, lists letter "T".
  const char* letter = sub == &tsaviso ? "F" : sub == &tsretira ? "R" : "T";
  // The position is kept by row number, not by line code. When the mark just set moves a line out
  // of this list, the same position can hold another line afterwards.
  const int row = qitensorca.recNo();
  qitensorca.close();
  // The order is joined in as text because a column name cannot be a query parameter; the letter
  // and the document number can.
  qitensorca.setSql(std::string(kItemLinesSelect) + "and (itensorca.ree=:vree2) ORDER BY " + sales.vordemitens);
  qitensorca.paramByName("vporca").setAsInteger(headerCode());
  qitensorca.paramByName("vree2").setAsString(letter);
  qitensorca.open();
  if (row > 0) qitensorca.setRecNo(row);
}

// Proposes tomorrow and asks for the date before the scope, so a cancelled box or an unreadable
// date leaves the lines as they were.
void TFormvenda::btentregasClick() {
  if (currentLine() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string typed = toBr(addDays(today(), 1));
  if (!dialogs.inputQuery("Dta.Entrega", qitensorca.fieldByName("NOME1").asString(), typed)) return;
  const std::optional<Date> date = parseBr(typed);
  if (!date) {
    dialogs.message("'" + typed + "' não é uma data válida");
    return;
  }
  const std::string scope = markScope("Transporte", kAllLines);
  if (!scope.empty()) updateLines(kSetLetter + scope, {{"vdt", *date}, {"vree", std::string("T")}});
}

void TFormvenda::btavisoClick() {
  if (currentLine() == 0) return;
  const std::string scope = markScope("Aguardar Aviso", kAllLines);
  if (!scope.empty()) updateLines(kSetLetter + scope, {{"vdt", today()}, {"vree", std::string("F")}});
}

// Here "all lines" means those marked "T", so lines waiting for notice keep their letter.
// Answering no changes just the current line.
void TFormvenda::dbentregarDblClick() {
  if (currentLine() == 0) return;
  const std::string scope = markScope("Retira", "and itensorca.orcamento>0 and itensorca.REE='T'");
  if (!scope.empty()) updateLines(kSetLetter + scope, {{"vdt", today()}, {"vree", std::string("R")}});
}

void TFormvenda::dbaguardarDblClick() {
  if (currentLine() == 0) return;
  const std::string scope = markScope("Retira", "and itensorca.orcamento>0 and itensorca.REE='F' ");
  if (!scope.empty()) updateLines(kSetLetter + scope, {{"vdt", today()}, {"vree", std::string("R")}});
}

void TFormvenda::pgentregaChange() {
  core::postPending(session.conexao.itensorcamento);
  reopenShownItems();
}

// The line's mark flips between "S" and a blank.
void TFormvenda::dbdepDblClick() {
  const std::int64_t line = currentLine();
  if (line == 0) return;
  // Any text other than "S" counts as unmarked and becomes "S".
  const std::string mark = qitensorca.fieldByName("DEPOSITO").asString() != "S" ? "S" : " ";
  updateLines("update itensorca set itensorca.deposito=:vest where itensorca.codigo=:vcod and itensorca.orcamento=:vorca",
              {{"vest", mark}, {"vcod", line}});
}

// Every line takes the opposite of the current line's mark.
void TFormvenda::dbdepTitleClick(const forms::GridColumn& column) {
  if (column.fieldName != "DEPOSITO" || currentLine() == 0) return;
  // One value is worked out from the current line and written to all of them, not flipped line by
  // line. With marks S, blank, S and the cursor on the blank one, all three end as S.
  const std::string mark = qitensorca.fieldByName("DEPOSITO").asString() != "S" ? "S" : " ";
  updateLines("update itensorca set itensorca.deposito=:vest where itensorca.orcamento=:vorca", {{"vest", mark}});
}

}  // namespace lumenar::sales
