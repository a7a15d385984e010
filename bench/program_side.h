#pragma once
// The program's side of a benchmark: a fresh database file, the data module
// connected to it and a session over a headless application, as the windows
// under measure expect them.
#include <filesystem>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/database.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {

// A database of its own, filled as the program's, for isql-fb to read: the
// engine of this process holds the program's file.
struct IsqlCopy {
  test::TestDatabase file;

  template <class Fill>
  explicit IsqlCopy(Fill&& fill) {
    db::Database other("isql-side");
    other.setDatabaseName(file.path());
    other.open();
    fill(other.defaultTransaction());
    other.defaultTransaction().commit();
    other.close();
  }
};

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

  // isql-fb's copy of the program's file, as the program committed it: the
  // connection is closed while the file is copied (the embedded engine lets
  // one process hold a file) and opened again. Call it once the shop is
  // filled, before windows open queries; gives the copy's path.
  const std::string& copyForIsql() {
    conexao.TVKTAB.close();
    std::filesystem::copy_file(file.path(), isqlFile.path(), std::filesystem::copy_options::overwrite_existing);
    conexao.TVKTAB.open();
    return isqlFile.path();
  }
  test::TestDatabase isqlFile;

  // The user logged in as the start sequence leaves it: the login window
  // with the configuration open and the user's rights loaded (the caller
  // links core_login and core_funcoes).
  void logIn(std::int64_t user) {
    state.authenticatedUserCode = user;
    auto& login = app.createForm<core::TFormlogin>(session);
    session.Formlogin = &login;
    login.config.open();
    auto& funcoes = app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = &funcoes;
    funcoes.LoadUserByCode(user);
  }
};

}  // namespace lumenar::bench
