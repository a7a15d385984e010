#pragma once
// "Remessa": the open listed titles of one bank-237 portfolio go to the bank
// in a CNAB 400 remittance file under c:\boleto, named "R" + company + "-ddmm-nn.REM"
// (a title sent before brings back the name of its earlier file), with the
// error list c:\erros1.txt of what the bank will miss.
//
// Life of a remittance: the titles are numbered as their slips are (a title
// keeps its nosso número), the portfolio's remittance number (REMESSA, 1 after
// 9999999) and sequence (ARQUIVO) advance, each written title is stamped with
// the file's name (ARQREM), and the file appears whole under a free name. All
// of this is one unit: a refusal, a file that cannot be written or a database
// failure leaves counters, stamps and files as they were. "Cancelar Remessa"
// clears the stamps only, so the titles go again in the next file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "finance/receivables/slip_issue.h"
#include "platform/base/datetime.h"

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
  bool newFile = false;              // the file was created by this run
};

// The titles in list order; settled ones are left out.
RemittanceOutcome writeRemittance(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                  const SlipPageOptions& page, Date day);

// "ddmm" of a day, as the names of the slip folder's files carry it.
std::string dayMonth(Date d);

// The message after a remittance: whether the error list is empty.
std::string remittanceOutcomeMessage(const RemittanceOutcome& r);

}  // namespace lumenar::finance
