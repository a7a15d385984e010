#pragma once
// The program's start sequence: settings, the data module and its connection,
// the login window as the main window; the windows that live for the whole
// run come in their fixed order at the menu's first opening.
#include <memory>
#include <string>

namespace lumenar::forms {
class Application;
class Dialogs;
}  // namespace lumenar::forms
namespace lumenar::core {
class Tconexao;
struct CoreState;
struct Session;
}  // namespace lumenar::core
namespace lumenar::sales {
struct SalesState;
}
namespace lumenar::finance {
struct FinanceState;
}
namespace lumenar::registrations {
struct RegistrationsState;
}
namespace lumenar::invoices {
struct InvoicesState;
}
namespace lumenar::sat {
struct SatState;
}
namespace lumenar::reports {
struct ReportsState;
}

namespace lumenar::app {

class Program {
 public:
  // Creates the data module (connecting it as terminal.txt says; a failure goes
  // to the application's error box), the login window and what it reaches;
  // the other long-lived windows at the menu's first opening.
  explicit Program(forms::Application& app);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The database file is held by another program on this computer: the
  // start said so, once, and the program ends without the login.
  bool startRefused() const { return startRefused_; }

  core::CoreState& state() { return *state_; }
  core::Tconexao& conexao() { return *conexao_; }
  core::Session& session() { return *session_; }
  // Made at the menu's first opening.
  sales::SalesState& salesState() { return *salesState_; }

  // The long-lived windows beyond the login's, once per run: the menu's
  // first opening builds them; a caller that needs them before builds them
  // now.
  void buildWindows();

 private:

  std::unique_ptr<core::CoreState> state_;
  std::unique_ptr<core::Tconexao> conexao_;
  std::unique_ptr<core::Session> session_;
  std::unique_ptr<sales::SalesState> salesState_;
  std::unique_ptr<registrations::RegistrationsState> registrations_;
  std::unique_ptr<finance::FinanceState> financeState_;
  std::unique_ptr<invoices::InvoicesState> invoicesState_;
  std::unique_ptr<sat::SatState> satState_;
  std::unique_ptr<reports::ReportsState> reportsState_;
  bool startRefused_ = false;
  bool windowsBuilt_ = false;
};

// A local database named in terminal.txt that does not exist: the user sees
// where, and is asked "Criar um banco novo neste local?"; Yes asks for the
// administrator's password twice and creates a database usable at once
// (new_database.h), with the terminal named in terminal.txt. Nothing is
// created on No or Cancel, nor where the folder itself is missing.
void offerNewDatabase(forms::Dialogs& dialogs, const std::string& databasePath, const std::string& terminal);

// Loads the settings file from the config folder, and fixes the data root
// for the run in its one spelling (normalisedPath).
void loadSettings();

// Writes the demo companies' logos (c:\txt1\logo1.jpg, logo2.jpg) when missing.
// Throws FileWriteError (a link leading out of the data root among them).
void writeDemoLogos();

// Writes c:\txt1\terminal.txt naming the database and terminal "01-Vendas",
// when missing. Throws FileWriteError.
void writeDemoTerminal(const std::string& database);

// Creates the demo database at the design-time place and a terminal.txt that
// names it, when they are missing. Returns the database path.
std::string prepareDemo();

}  // namespace lumenar::app
