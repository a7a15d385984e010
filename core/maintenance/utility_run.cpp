/*
 * Runs a utility's writes on a savepoint of the shared transaction and handles the dialogs and
 * progress bar around them. The body's result picks the ending: true commits, false rolls back
 * silently, and an exception is shown and reported as false. The overload with a bar and
 * runStatements go through the same function, so their callers need no commit or catch of their
 * own.
 */
#include "core/maintenance/utility_run.h"

#include <algorithm>
#include <exception>

#include "core/data/conexao.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {

void Progress::start(int max) {
  // A walk over nothing passes 0; the range still ends at 1.
  bar_.setRange(0, std::max(max, 1));
  bar_.setPosition(0);
  bar_.setVisible(true);
  label_.setVisible(true);
}

void Progress::at(int row) { bar_.setPosition(std::min(row, bar_.max())); }

void Progress::caption(std::string_view text) { label_.setCaption(text); }

void Progress::finish() {
  label_.setCaption(kProgressCaption);
  bar_.setPosition(0);
  bar_.setVisible(false);
  label_.setVisible(false);
}

bool runUtility(Session& session, const std::function<bool(db::Transaction&)>& body) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    // On an exception this guard is destroyed before the handler runs, so the unit has ended by
    // the time the error is shown.
    db::Savepoint unit(tr);
    if (!body(tr)) {
      unit.rollback();
      return false;
    }
    tr.commitRetaining();
    // The commit ends the savepoint too, so the guard is told once it has succeeded; a failed
    // commit skips this and reaches the handler.
    unit.endedByCommit();
    return true;
  } catch (const std::exception& e) {
    session.app.dialogs().showException(e);
    return false;
  }
}

bool runUtility(Session& session, Progress& progress, const std::function<bool(db::Transaction&)>& body) {
  const bool ran = runUtility(session, body);
  // Reached after a failed body too, since the call above turns its exception into false.
  progress.finish();
  return ran;
}

forms::Dialogs& dialogs(Session& session) { return session.app.dialogs(); }

std::optional<Date> askDate(Session& session, std::string_view caption, std::string_view prompt, std::string typed) {
  if (typed.empty()) typed = toBr(today());
  if (!dialogs(session).inputQuery(caption, prompt, typed)) return std::nullopt;
  const std::optional<Date> date = parseBr(typed);
  if (!date) dialogs(session).message("'" + typed + "' não é uma data válida (dd/mm/aaaa)");
  return date;
}

bool runStatements(Session& session, const std::vector<Step>& steps, std::string_view done) {
  const bool ran = runUtility(session, [&](db::Transaction& tr) {
    for (const Step& step : steps) db::execute(tr, step.sql, step.params);
    return true;
  });
  if (ran && !done.empty()) dialogs(session).message(done);
  return ran;
}

}  // namespace lumenar::core::maintenance
