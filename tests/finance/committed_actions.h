#pragma once
// A window action that writes, walked through the three ways it may end:
// another workstation holds a row it needs ("Registro em uso por outro
// usuário", nothing written), the commit fails on the way to the server
// (nothing written, here or for anyone), or it is done, and then another
// workstation sees all of it at once, before the window closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::finance::test {

enum class Ending { InUse, CommitFails, Done };

struct CommittedAction {
  const char* name;
  const char* probe;  // a query whose answer the action changes
  const char* held;   // another workstation's uncommitted write to a row the action needs
  // Scripts the dialogs the ending shows, then acts through the window.
  std::function<void(Ending)> run;
};

inline void expectCommittedAsOneUnit(const CommittedAction& a, const std::string& databaseFile, db::Transaction& tr,
                                     forms::ScriptedDialogs& dialogs) {
  SCOPED_TRACE(a.name);
  db::Database other("outro");
  other.setDatabaseName(databaseFile);
  other.open();
  db::Transaction& elsewhere = other.defaultTransaction();
  const auto seen = [&](db::Transaction& t) { return db::toText(db::selectValue(t, a.probe)); };
  const std::string before = seen(tr);

  db::execute(elsewhere, a.held);
  a.run(Ending::InUse);
  dialogs.verifyAllConsumed();
  EXPECT_EQ(seen(tr), before) << "a row another workstation holds: nothing written";
  elsewhere.rollback();

  tr.failNextCommit();
  a.run(Ending::CommitFails);
  dialogs.verifyAllConsumed();
  EXPECT_EQ(seen(tr), before) << "a failed commit leaves nothing half-written";
  EXPECT_EQ(seen(elsewhere), before);

  a.run(Ending::Done);
  dialogs.verifyAllConsumed();
  EXPECT_NE(seen(elsewhere), before) << "another workstation sees it before the window closes";
  EXPECT_EQ(seen(elsewhere), seen(tr));
}

// The last box an ending shows: the in-use message, the failed commit's
// error box, or the action's own message when it is done (none when empty).
inline void expectEnding(forms::ScriptedDialogs& dialogs, Ending e, const std::string& done = {}) {
  if (e == Ending::InUse)
    dialogs.expectMessage("Registro em uso por outro usuário");
  else if (e == Ending::CommitFails)
    dialogs.expectError();
  else if (!done.empty())
    dialogs.expectMessage(done);
}

}  // namespace lumenar::finance::test
