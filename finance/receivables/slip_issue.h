#pragma once
// Issuing bank slips for the listed titles: the account settings of their
// portfolio (the checks come first and stop the run before any number is
// drawn) and one slip document per title, or per client and due date.
//
// Life of a slip's number: a title keeps the nosso número it already has;
// one without takes the next number of its portfolio's or bank's counter,
// whose row stays locked until the run commits, so two workstations never
// share a number. All numbers and stamps of a run are one unit, committed
// before anything is printed or sent; a title left out (no postal code, a
// value or number the bank's layout cannot hold) consumes no number.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/slips/slip_document.h"
#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The controls of the page "Boletos" the run reads.
struct SlipPageOptions {
  bool anexa = true;        // "Anexo"
  bool recibo = true;       // "Recibo"
  int layoutIndex = 0;      // combolayout
  std::string margin = "10";
  std::string confcod;      // the personalised receipt's HTML
  bool grouping = false;    // opimpbol "Agrupar vencimentos iguais"
  std::array<bool, 5> obs{true, true, true, true, true};
  bool carteira = false;    // "Carteira"
  std::string carteiraText; // opccarteira: "description= XX"
};

// Remittance: the documents of a remittance file (no e-mail checks).
// Movement: those of an instruction on titles the bank registered
// (remittance_movement.h): nothing is numbered or stamped, and the caller has
// checked which titles may go.
enum class SlipRun { Print, Email, Remittance, Movement };

struct SlipIssue {
  std::string refusal;                        // the run stopped before numbering anything
  std::vector<std::string> notices;           // in the order met (postal codes, addresses)
  std::vector<std::string> leftOut;           // "title n: reason", unnumbered
  std::vector<std::string> withoutAddress;    // e-mail run: payers not sent
  std::optional<slips::SlipAccountSettings> account;  // with its documents
};

inline constexpr const char* kOtherPortfolios =
    "Os títulos listados são de carteiras diferentes: emita os boletos de uma carteira por vez.";

// "empresa 2 (Loja Centro)", as a refusal of titles of two companies names
// each; the code alone when the company has no row. A portfolio serves one
// company's titles: the slips and the remittance carry its name and CNPJ.
std::string companyNamed(db::Transaction& tr, std::int64_t empresa);

// Thrown by a run's last step to undo the whole run with its message.
class SlipRunRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The titles in list order (grouping expects those of one client and due date
// next to each other). Commits the numbers and stamps it wrote. lastStep, when
// given, runs inside the same unit after the documents were built (a
// remittance writes its file there); its SlipRunRefused undoes the run.
SlipIssue issueSlips(db::Transaction& tr, const std::vector<std::int64_t>& titles, SlipRun run,
                     const SlipPageOptions& page, Date day,
                     const std::function<void(SlipIssue&)>& lastStep = {});

}  // namespace lumenar::finance
