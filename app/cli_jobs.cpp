/*
 * Carries out the two console jobs, creating a database and resetting a user's password, and turns
 * each outcome into an exit status. Both go from cheap checks to lasting work: is there a source
 * for the password, is the target usable, then the password itself, and only then the database.
 * Nobody is made to type a password for a job already known to be impossible.
 */
#include "app/cli_jobs.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/admin_password.h"
#include "core/data/database_setup.h"
#include "core/data/migrations.h"
#include "core/data/new_database.h"
#include "core/data/terminal_file.h"
#include "platform/base/stop_signals.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/forms/error_text.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;

// Gives back 1 so that a caller can print and return in one statement; the password branches
// ignore it and return the input's own exit code.
int fail(const std::string& text) {
  std::cerr << "lumenar: " << text << "\n";
  return 1;
}

// The engine's failure in the words of the error box, with its own after.
int failWith(const std::exception& e) {
  const forms::ErrorText t = forms::describeError(e);
  return fail(t.details.empty() ? t.text : t.text + "\n" + t.details);
}

// 2 when the password can come from nowhere; nullopt when it can.
std::optional<int> noPasswordSource(const CommandLine& cl) {
  // A named file is enough to pass here. It is read only later, by readAdminPassword, so an
  // unreadable one ends with 1, not 2.
  if (!cl.passwordFile.empty() || canPromptForPassword()) return std::nullopt;
  std::cerr << "lumenar: a senha do administrador não pode ser digitada aqui (sem terminal, ou em segundo plano); "
               "use --admin-password-file ARQUIVO.\n";
  return 2;
}

}  // namespace

int createDatabaseJob(const CommandLine& cl) {
  if (std::optional<int> status = noPasswordSource(cl)) return *status;
  if (core::isLocalDatabase(cl.database)) {
    fs::path file;
    try {
      // Made absolute so that a bare name such as "loja.db" gets a parent folder; its own
      // parent_path() would be empty and fail the folder check below.
      file = fs::absolute(db::Database::checkedName(cl.database));
    } catch (const db::DbError& e) {
      return fail(std::string(e.what()) + " Nenhum banco foi criado.");
    }
    if (fs::exists(file)) return fail("o arquivo " + file.string() + " já existe; nenhum banco foi criado.");
    if (!fs::is_directory(file.parent_path()))
      return fail("a pasta " + file.parent_path().string() + " não existe; crie-a antes de criar o banco.");
  }
  const PasswordInput input = readAdminPassword(cl.passwordFile);
  if (!input.password) {
    // The error is empty after a stop at the prompt: nothing is printed, and SIGINT (2) gives 130.
    if (!input.error.empty()) fail(input.error);
    return input.exitCode;
  }
  core::NewDatabase setup;
  setup.adminPassword = *input.password;
  try {
    core::createShopDatabase(cl.database, core::configuredCredentials(), setup,
                             [] { return stop::requested() != 0; });
  } catch (const core::CreationInterrupted&) {
    // A stop gets its own status here instead of the 1 of other failures: SIGTERM (15) gives 143.
    std::cerr << "lumenar: criação interrompida; nenhum banco foi criado.\n";
    return 128 + stop::requested();
  } catch (const std::exception& e) {
    return failWith(e);
  }
  std::cout << "Banco criado: " << cl.database << "\n"
            << "Entre com o usuário 1 - " << core::kAdministratorName << ", no terminal " << setup.terminal
            << ", com a senha escolhida.\n";
  return 0;
}

int resetPasswordJob(const CommandLine& cl) {
  if (std::optional<int> status = noPasswordSource(cl)) return *status;
  const std::optional<core::TerminalFile> terminal = core::readTerminalFile(core::startupTerminalPaths());
  if (!terminal) return fail("arquivo terminal.txt não encontrado; não há banco de dados para alterar.");
  const PasswordInput input = readAdminPassword(cl.passwordFile);
  if (!input.password) {
    if (!input.error.empty()) fail(input.error);
    return input.exitCode;
  }
  try {
    db::Database database("reset");
    database.setDatabaseName(terminal->databasePath);
    database.setCredentials(core::configuredCredentials());
    database.open();
    // Migrated before the reset, so the password is written to a schema this program knows.
    core::migrateDatabase(database);
    db::Transaction& tr = database.defaultTransaction();
    if (!core::resetUserPassword(tr, cl.userCode, *input.password))
      return fail("não há usuário com o código " + std::to_string(cl.userCode) + " no banco " +
                  terminal->databasePath + ".");
    // Reached only when the user was found; the success message waits for this commit.
    tr.commit();
  } catch (const std::exception& e) {
    return failWith(e);
  }
  std::cout << "Senha do usuário " << cl.userCode << " alterada no banco " << terminal->databasePath << ".\n";
  return 0;
}

}  // namespace lumenar::app
