#pragma once
// The accountant's EFD text file of one company and calendar month, in the
// layout version in force for the month: block 0 (the company, its
// accountant, the participants, units, items and natures the records name,
// accounts and cost centres), block C and block 9. Block C holds each invoice
// of the company: a regular one with its analytical sums per ICMS situation,
// CFOP and rate (C190), and its item lines (C170) unless it is an NF-e of its
// own issue, which the state already holds whole; a cancelled or denied NF-e
// as its identification and key alone, an invalidated number as its
// identification alone. The records follow the public EFD ICMS/IPI field
// tables; every value is checked against its field before the file is written.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/fiscal_files/record_file.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::fiscal {

// The user's O049 as the ORDER BY of the invoice lines (aliases i and p).
std::string efdItemOrder(std::string_view o049);

struct EfdInput {
  std::int64_t company = 0;
  Date from{}, to{};
  char codFin = '0', perfil = 'A', ativ = '1';
  std::string itemOrder = efdItemOrder("");  // ORDER BY over itenspedido i, produtos p
  Date today{};
  StatementSeen statements;  // each statement the file runs
};

// An invoice whose state has no "Est" code: the file stops with its message.
class EfdStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reason a period is not one calendar month (the 1st up to its last day),
// or nothing when it is.
std::optional<std::string> efdPeriodRefused(Date from, Date to);

// An NF-e of the period the file could not write, and why: an authorised
// one the database knows only by its key, whose XML this workstation does
// not keep (the accountant writes it from the XML kept elsewhere).
struct EfdLeftOut {
  std::int64_t number = 0;
  std::string key, why;
};
// "NF-e 7 (chave …): why." for each.
std::vector<std::string> efdLeftOutLines(const std::vector<EfdLeftOut>& left);

// Writes the file into out as its records are made (saveRecords); throws
// FileRefused or EfdStopped. progress(position, max). The NF-e it left out.
std::vector<EfdLeftOut> writeEfd(db::Transaction& tr, const EfdInput& in, RecordFile& out,
                                 const std::function<void(int, int)>& progress = {});
// The whole file in memory.
RecordFile buildEfd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress = {});

}  // namespace lumenar::reports::fiscal
