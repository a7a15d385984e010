#pragma once
// Values of the application core that windows hand to each other, kept in one
// place instead of unit-level globals. Later windows add their own members.
#include <cstdint>
#include <string>

namespace lumenar::core {

struct CoreState {
  std::string vcaminhobd;   // database path, line 1 of terminal.txt
  std::string vterminal;    // terminal name, line 2 of terminal.txt; replaced at login
  std::string vtipomotivo;  // type code of the code list TFormmotivo edits
  int vregempresa = 0;      // row number of the chosen company in the company list
  // The company the user logged into, by its code: its row number above shifts
  // when companies are added or deleted (core/company/login_company.h).
  std::int64_t loginCompanyCode = 0;
  std::string vlogo;        // the current company's logo path, empty when the file is missing
  std::string vmsgaberta = "n";  // "s" while the internal-messages window is open
  // Modes the main menu hands to the pending-quotes window, one letter each:
  // who opened it, the list mode and the document kind.
  std::string vorigempendente;
  std::string vmodopendente;
  std::string vtipoorca;
  // Set by the login window. Picture paths are Windows paths, opened through mapPath.
  std::string vbarcod;        // "c:\txt1\BarCod<company>.jpg" when it exists, else the logo's path
  std::string workstationId;  // this computer, as written to NREGPC of the terminal it logs in on
  // The user whose password the login verified, the session user until the
  // next successful login (fusuario holds his row). No window takes the user
  // from the login window's user box, which only names a candidate.
  std::int64_t authenticatedUserCode = 0;
  std::string authenticatedUserText;  // "code - name", shown and printed as the operator
  // From a successful login until the session ends (the menu closed, the
  // program stopped, the connection lost): vterminal is then the terminal
  // this workstation marked, and only the next successful login changes it.
  bool sessionOpen = false;
  // Which check the tables hub's order-check report prints: "p" (orders
  // without sale lines) or "i" (sale lines without receivables).
  std::string vtipochecagem;
};

}  // namespace lumenar::core
