#pragma once
// The program's side of a benchmark: a fresh database file, the data module
// connected to it and a session over a headless application, as the windows
// under measure expect them.
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {

struct ProgramSide {
  test::TestDatabase file;
  core::CoreState state;
  core::Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::Session session{.app = app, .conexao = conexao, .state = state};

  ProgramSide() {
    conexao.TVKTAB.setDatabaseName(file.path());
    conexao.TVKTAB.open();
  }
};

}  // namespace lumenar::bench
