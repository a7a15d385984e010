#include "app/startup.h"

#include <filesystem>
#include <fstream>

#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "core/data/demo_data.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

namespace lumenar::app {

Program::Program()
    : state(std::make_unique<core::CoreState>()), conexao(std::make_unique<core::Tconexao>(*state)) {}

Program::~Program() = default;

void loadSettings() { Settings::instance().load(configDir() / "lumenar.conf"); }

std::string prepareDemo() {
  std::string database = core::Tconexao::kDesignDatabaseName;
  if (core::isMissingLocalDatabase(database)) {
    db::Credentials credentials = core::configuredCredentials();
    core::createFullDatabase(database, credentials);
    db::Database db("demo");
    db.setDatabaseName(database);
    db.setCredentials(credentials);
    db.open();
    core::loadDemoData(db.defaultTransaction());
    db.defaultTransaction().commit();
  }
  std::filesystem::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  if (!std::filesystem::exists(terminal)) {
    std::filesystem::create_directories(terminal.parent_path());
    std::ofstream out(terminal, std::ios::binary);
    out << utf8ToWin1252(database) << "\r\n" << "01-Vendas\r\n";
  }
  return database;
}

}  // namespace lumenar::app
