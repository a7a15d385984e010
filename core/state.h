#pragma once
// Values of the application core that windows hand to each other, kept in one
// place instead of unit-level globals. Later windows add their own members.
#include <string>

namespace lumenar::core {

struct CoreState {
  std::string vcaminhobd;  // database path, line 1 of terminal.txt
  std::string vterminal;   // terminal name, line 2 of terminal.txt; replaced at login
};

}  // namespace lumenar::core
