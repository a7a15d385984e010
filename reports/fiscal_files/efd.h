#pragma once
// The accountant's EFD text file of one company and period, in the layout
// version in force for the period: block 0 (the company, its accountant, the
// participants of its receivables and of its invoices, the units and items
// the file names, natures of operation, accounts and cost centres), block C
// (each invoice of the company with its item lines; an NF-e cancelled as its
// key alone) and block 9. The records follow the public EFD ICMS/IPI field
// tables; every value is checked against its field before the file is written.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/base/datetime.h"
#include "reports/fiscal_files/record_file.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::fiscal {

struct EfdInput {
  std::int64_t company = 0;
  Date from{}, to{};
  char codFin = '0', perfil = 'A', ativ = '1', indMov = '0';
  std::string itemOrder = "i.produto";  // ORDER BY over itenspedido i, produtos p
  Date today{};
  StatementSeen statements;  // each statement the file runs
};

// An invoice whose state has no "Est" code: the Part's message.
class EfdStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user's O049 as the ORDER BY of the invoice lines (aliases i and p).
std::string efdItemOrder(std::string_view o049);

// The whole file; throws FileRefused or EfdStopped. progress(position, max).
RecordFile buildEfd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress = {});

// The access key of an invoice: the stored key when its check digit holds,
// else built from the 43 digits and the modulo-11 check digit.
std::string efdAccessKey(std::string_view stored, std::string_view stateCode, Date emissao, std::string_view cnpj,
                         std::string_view serie, std::int64_t nota);

}  // namespace lumenar::reports::fiscal
