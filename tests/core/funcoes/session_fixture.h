#pragma once
// A core session over a fresh copy of the test database: the data module
// connected to it, scripted dialogs and the application, as the start
// sequence hands them to every core window; and another program's session
// on the same file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::core::test {

// Another program process on the same database (a second workstation, or a
// second window on this computer): its own data module, dialogs and
// application.
struct OtherProgram {
  CoreState state;
  Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  Session session{.app = app, .conexao = conexao, .state = state};

  explicit OtherProgram(const std::string& database) {
    conexao.TVKTAB.setDatabaseName(database);
    conexao.TVKTAB.open();
  }
};

class SessionTest : public ::testing::Test {
 protected:
  lumenar::test::TestDatabase file;
  CoreState state;
  Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  Session session{.app = app, .conexao = conexao, .state = state};

  void SetUp() override { attach(); }
  // Opens the data module on the test's database; a test of several program
  // processes opens it through its server instead.
  virtual void attach() {
    conexao.TVKTAB.setDatabaseName(file.path());
    conexao.TVKTAB.open();
  }

  void exec(std::string_view sql, const db::NamedValues& params = {}) { db::execute(conexao.IB_TVKTAB, sql, params); }
  db::Value value(std::string_view sql, const db::NamedValues& params = {}) {
    return db::selectValue(conexao.IB_TVKTAB, sql, params);
  }
  std::string text(std::string_view sql, const db::NamedValues& params = {}) { return db::toText(value(sql, params)); }
};

}  // namespace lumenar::core::test
