#pragma once
// The program's start sequence: settings, the data module and its connection,
// then the windows (created as they come to exist).
#include <memory>
#include <string>

namespace lumenar::core {
class Tconexao;
struct CoreState;
}  // namespace lumenar::core

namespace lumenar::app {

struct Program {
  std::unique_ptr<core::CoreState> state;
  std::unique_ptr<core::Tconexao> conexao;
  Program();
  ~Program();
};

// Loads the settings file from the config folder.
void loadSettings();

// Creates the demo database at the design-time place and a terminal.txt that
// names it, when they are missing. Returns the database path.
std::string prepareDemo();

}  // namespace lumenar::app
