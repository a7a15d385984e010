#pragma once
// "Calcular" against the database: reads the draft (by key, under lock), its
// company, nature of operation, client, code texts and lines, computes them
// (invoices/tax_computation.h) and writes every line and the invoice's totals
// in one unit. A refused run writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "invoices/tax_computation.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct TaxRunRequest {
  std::int64_t draftKey = 0;
  int terminal = 0;         // the marks of the invoice lines
  std::int64_t client = 0;  // the desk's client (dclientes)
  OperationType type = OperationType::Normal;
  bool oDesp = false, definedIcms = false, definedIcmsSt = false;
  bool o077 = false;
  bool ownCompanyLines = false;  // O078: only lines of the invoice's company
  // The invoice lines' order (the desk's vordemitensnf, one of its fixed
  // orders): the discount and the freight go to the lines in this order.
  std::string linesOrder = "i.codigo";
};

struct TaxRunOutcome {
  bool written = false;
  std::string refusal;
  std::vector<std::string> notices;
  DifalParams difal{};
  int lineCount = 0;
};

TaxRunOutcome runTaxes(db::Transaction& tr, const TaxRunRequest& request);

}  // namespace lumenar::invoices
