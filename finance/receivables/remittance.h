#pragma once
// "Remessa": the open listed titles of one portfolio go to its bank in the
// layout the portfolio names (TIPOREMESSA "CNAB400" or "FEBRABAN240"), in a
// file under c:\boleto named "R" + company + "-ddmm-nn.REM", with the error
// list c:\erros1.txt of what the bank will miss.
//
// Life of a remittance: the portfolio's row is locked before its remittance
// number (REMESSA, 1 after 9999999) and sequence (ARQUIVO) are read and
// raised; the titles are numbered as their slips are (a title keeps its nosso
// número); the file is written hidden, its name and number recorded
// (REMESSAARQ) and each written title stamped with both (ARQREM, NUMREM). All
// of this is one unit. The file takes its name only after the unit committed;
// a run killed before that leaves a hidden file that the next run publishes
// (its record is there, however old for a file written again) or removes (it
// is not): by the record, as later runs may have stamped the same titles with
// their own names. A refusal, a file
// that cannot be written or a database failure leaves counters, stamps,
// records and files as they were. A file name is never given to another
// remittance while a title carries it, however old: the name has no year.
//
// A title goes to the bank once: titles already stamped with a file are
// written again in that very file, under its name and number (the counters
// stay), with every open title that remittance carried; titles of different
// files, or sent and never sent, are refused together, and so are titles
// whose stamp cannot tell which of two remittances of one name sent them.
// "Cancelar Remessa" clears the stamps, so the titles go again in a new file.
// The titles written lose this terminal's mark, so the next remittance takes
// only what is marked after it.
//
// A movement other than the entry chosen in "Carteira" (remittance_movement.h)
// is a remittance of its own, numbered, named and recorded the same way, for
// titles the bank registered; it leaves their stamps as they are.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "finance/receivables/slip_issue.h"
#include "platform/base/datetime.h"
#include "platform/base/staged_file.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

inline constexpr const char* kRemittanceFolder = "c:\\boleto";
inline constexpr const char* kRemittanceErrors = "c:\\erros1.txt";

struct RemittanceOutcome {
  std::string refusal;               // nothing was written
  std::vector<std::string> notices;  // the slips' notices (postal codes), in order
  std::string file;                  // the file's name, without folder
  std::filesystem::path path;
  std::vector<std::string> errors;   // the error list's lines
  int written = 0;                   // titles in the file
  std::int64_t number = 0;           // the remittance number the file carries
  bool rewritten = false;            // an earlier file written again under its name and number
  std::string movement;              // " (movimento 02: pedido de baixa)" when "Carteira" chose it
  std::string publishFailure;        // committed, but the file waits for the next run to take its name
  std::string errorListFailure;      // why the error list could not be written
};

// The titles in list order; settled ones are left out. `now` stamps the file's
// header. terminal: the number whose marks the written titles lose (0: none).
RemittanceOutcome writeRemittance(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                  const SlipPageOptions& page, Timestamp now, int terminal = 0);

// writeRemittance's two steps: the committed unit with its file still hidden,
// then the file given its name and the error list written.
struct PreparedRemittance {
  RemittanceOutcome outcome;
  std::optional<StagedFile> file;  // none when refused
};
PreparedRemittance prepareRemittance(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                     const SlipPageOptions& page, Timestamp now, int terminal = 0);
RemittanceOutcome publishRemittance(PreparedRemittance prepared);

// Publishes the remittance files that runs killed after their commit (or
// whose name was blocked when they were to take it) left hidden in the slip
// folder, and removes those of runs that did not commit. A hidden file is a
// committed run's when a record holds its name, at any age (a file written
// again keeps its old record), and no new remittance could have taken the
// name. Run at the program's start, by every "Remessa" before it numbers
// anything, and by "Cancelar Remessa" before the titles lose the name that
// tells a rewrite's file apart.
// Returns the committed files still hidden because their names cannot be
// given now (something else holds them): each run tells them.
std::vector<std::filesystem::path> recoverRemittanceFiles(db::Transaction& tr);
// The same at the program's start: a failure (the database out of reach)
// leaves the files for the next run.
void recoverRemittanceFilesAtStart(db::Transaction& tr) noexcept;

// "Cancelar Remessa"'s first step: the hidden files published where they can
// be, and why the listed titles keep their stamps when a remittance of theirs
// still waits hidden for its name; empty when they may lose them. Cleared,
// the stamps would leave that file's fate to the age of its record.
std::string cancelRemittanceRefusal(db::Transaction& tr, const std::vector<std::int64_t>& titles);

// "ddmm" of a day, as the names of the slip folder's files carry it.
std::string dayMonth(Date d);

// The message after a remittance: the file with its path, and whether the error list is empty.
std::string remittanceOutcomeMessage(const RemittanceOutcome& r);

}  // namespace lumenar::finance
