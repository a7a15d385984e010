/*
 * Carries the steps a window takes around a list that belongs to the data module and is shared
 * through the session. Database errors in posting and searching become a message and a false
 * result, on which the caller has to stop. A search replaces the list's SQL and closeList() puts
 * the design text back, so the two belong together. countersAccepted() has to run while the row is
 * still being edited, before postList(), because it may rewrite its fields.
 */
#include "finance/banks/bank_list.h"

#include <algorithm>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/session.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/page_control.h"
#include "platform/forms/storable_text.h"

namespace lumenar::finance {
namespace {

// The LIKE clause and its parameter must be built with the same length, so both take it from here.
constexpr std::size_t kBankNameLength = 50;

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Compares two digit strings as numbers.
bool lessThan(const std::string& a, const std::string& b) {
  // Leading zeros go first, so "000" and an empty text both count as zero. Then the longer text is
  // the larger number, and equal lengths compare as text: "0099" is less than "100" because 2
  // digits are fewer than 3. No integer type limits the length.
  const auto strip = [](const std::string& s) {
    const auto p = s.find_first_not_of('0');
    return p == std::string::npos ? std::string() : s.substr(p);
  };
  const std::string x = strip(a), y = strip(b);
  return x.size() != y.size() ? x.size() < y.size() : x < y;
}

}  // namespace

bool postList(core::Session& session, db::DataSet& list) {
  try {
    core::postPending(list);
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    return false;
  }
  return true;
}

bool searchByName(core::Session& session, db::DataSet& list, std::string_view table, std::string_view typed,
                  const db::OrderBy& order, std::string_view caption) {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!forms::searchTextAccepted(dialogs, session.conexao.TVKTAB, typed)) return false;
  // Posting precedes the close, so a refused row stays in edit and the list keeps its rows and its
  // SQL.
  if (!postList(session, list)) return false;
  try {
    list.close();
    // The table name is joined into the text and must come from code; what the user typed travels
    // only as a parameter. If the open fails, the list stays closed and currentCode() gives 0.
    list.setSql("select * from " + std::string(table) + " where upper(nome)" + db::likeClause("vnome", kBankNameLength) +
                order.clause(caption));
    list.paramByName("vnome").setValue(db::likeParameter(typed, true, kBankNameLength));
    list.open();
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  return true;
}

void closeList(core::Session& session, db::DataSet& list) {
  // The commit comes before the early return, so it happens even when no search has changed the
  // text.
  session.conexao.IB_TVKTAB.commitRetaining();
  const std::string design = session.conexao.designSql(list);
  if (design.empty() || list.sql().text() == design) return;
  // Read before close(), so that a list that was closed is not opened by the reset.
  const bool wasOpen = list.active();
  list.close();
  list.setSql(design);
  if (wasOpen) list.open();
}

std::int64_t currentCode(db::DataSet& list) {
  return list.active() && !list.isEmpty() ? list.fieldByName("CODIGO").asInt64() : 0;
}

bool userMay(core::Session& session, std::string_view flag) {
  // Without the functions object the answer is no, and so it is for a lowercase "s".
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

bool deletionAllowed(core::Session& session) {
  if (userMay(session, "O002")) return true;
  session.app.dialogs().message("Opção não permitida");
  return false;
}

void showRecordPage(forms::Form& window, forms::PageControl& pages, forms::TabSheet& record) {
  pages.setActivePage(&record);
  if (forms::Control* name = window.findControl("dbNOME")) name->setFocus();
}

void placeButtons(std::initializer_list<std::pair<forms::Button*, const char*>> buttons, int top, int width,
                  int step) {
  int left = 4;
  for (const auto& [button, caption] : buttons) {
    // The step runs from left edge to left edge, so the gap is step minus width: 92 and 97 leave
    // 5.
    button->setCaption(caption);
    button->setBounds(left, top, width, 26);
    left += step;
  }
}

bool countersAccepted(core::Session& session, db::DataSet& list, std::span<const DigitColumn> digits,
                      const char* counter) {
  // In these two states no edit is pending, so there is nothing to check.
  if (list.state() == db::DataSetState::Browse || list.state() == db::DataSetState::Inactive) return true;
  forms::Dialogs& dialogs = session.app.dialogs();
  for (const DigitColumn& d : digits) {
    db::Field& f = list.fieldByName(d.column);
    const std::string value = trimmed(f.asString());
    // An empty value passes, a blank between digits does not. Outer blanks are trimmed in the
    // field itself, since the later comparison expects bare digits; the counter must therefore be
    // among the digit columns.
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      dialogs.message(std::string(d.caption) + ": informe somente números.");
      return false;
    }
    if (value != f.asString()) f.setAsString(value);
  }
  // A row being inserted has no stored counter to compare with.
  if (list.state() != db::DataSetState::Edit) return true;
  db::Field& f = list.fieldByName(counter);
  // Asks the table, not the loaded row, which already holds the typed value.
  const std::string stored = trimmed(db::toText(
      db::selectValue(session.conexao.IB_TVKTAB,
                      "select " + std::string(counter) + " from " + list.tableName() + " where codigo=:c",
                      {{"c", list.fieldByName("CODIGO").asInt64()}})));
  // An equal number passes unasked: with "0120" stored, "120" goes through and "119" asks. Either
  // answer returns true, so the other edits are still saved.
  if (!lessThan(f.asString(), stored)) return true;
  if (!dialogs.confirm("O novo contador é menor que o atual: números de boletos já emitidos podem se repetir. "
                       "Confirma ?"))
    f.setAsString(stored);
  return true;
}

}  // namespace lumenar::finance
