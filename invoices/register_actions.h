#pragma once
// What the invoice register changes in the database, each action one unit on
// the shared transaction, acting on its invoice by key. The window asks its
// questions first; these functions only check what may have changed since.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// One NOTAS row as the register's actions read it.
struct RegisterInvoice {
  std::int64_t codigo = 0, nota = 0, empresa = 0, cliente = 0;
  std::string cancelada, nome, chave, protocolo;
  std::string environment;  // of its NF-e: "1" production (a paper invoice's too), "2" homologation
  Decimal valoricmssub;
  bool valid() const { return cancelada != "S" && cancelada != "X"; }
  bool draft() const { return cancelada == "X"; }
  bool authorisedNfe() const { return !chave.empty() && !protocolo.empty(); }
};

std::optional<RegisterInvoice> readRegisterInvoice(db::Transaction& tr, std::int64_t codigo);

enum class RegisterOutcome { Done, Gone, AlreadyCancelled, Draft, NotCancelled, NumberIssued };

// Cancels a valid invoice: its client's CALCIVA surcharge taken off the first
// instalment by due date, its lines and receivables (those of its own
// environment: core/invoice_link.h) freed of its number, its row marked "S".
// Key and protocol stay. Not committed.
RegisterOutcome cancelInvoice(db::Transaction& tr, std::int64_t codigo);
// Deletes a cancelled invoice's or a draft's NOTAS row alone. Not committed.
RegisterOutcome deleteInvoice(db::Transaction& tr, std::int64_t codigo);

// The number a valid invoice of the company carries, when one does.
bool numberIssued(db::Transaction& tr, std::int64_t company, std::int64_t nota);
// Removes every terminal's draft and, with a company and number, takes that
// number off the company's receivables and sale lines that no standing
// invoice of their environment owns. Not committed.
void repairNumbering(db::Transaction& tr, std::optional<std::int64_t> company, std::optional<std::int64_t> nota);

// "Itens": every line's invoiced quantity from its sold one where it is missing.
void repairQuantities(db::Transaction& tr);
// The working copies of one invoice's lines, where any is missing.
void repairWorkingCopies(db::Transaction& tr, std::int64_t company, std::int64_t nota, const std::string& environment);

// Moves a non-draft invoice's lines (its number in its own company and
// environment) to another company. Not committed.
void moveInvoiceLines(db::Transaction& tr, std::int64_t nota, std::int64_t from, std::int64_t to,
                      const std::string& environment);

// The user's seller and nature filters, kept in his CODIGOS row (VENDEDOR,
// CONTAGPO); 0 clears one. Not committed.
void saveRegisterFilters(db::Transaction& tr, std::int64_t user, std::int64_t seller, std::int64_t nature);
// The filter company, kept in the user's CODIGOS row as the other panels keep it.
void saveRegisterCompany(db::Transaction& tr, std::int64_t user, std::int64_t company);

// The consistency check over the listed invoices.
struct CheckedInvoice {
  std::int64_t codigo = 0, nota = 0, empresa = 0;
  std::string nome;
  std::string environment = "1";
};
struct ConsistencyResult {
  std::vector<std::string> lines;          // "0000012 NOME" .., then "Fim das verificações"
  std::vector<std::int64_t> withoutNumber;  // CODIGO of rows without number or company
};
ConsistencyResult checkReceivables(db::Transaction& tr, const std::vector<CheckedInvoice>& invoices);

}  // namespace lumenar::invoices
