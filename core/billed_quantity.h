#pragma once
// How much an invoice line bills. A sale line keeps the quantity ordered
// (QTDE) and the invoice's working copy of it (QTDE2), which the documents
// desk fills when it marks the line and the user may cut below the order. A
// line whose copy was never stored (null, or 0 as an unmarked line keeps it:
// lines marked by the receivables window, invoices of older databases and
// of the demo) bills what was ordered, as the invoice register's repair
// "qtde2=qtde where qtde2=0 or qtde2 is null" sets it. Every reader of what
// an invoice bills selects this one expression: "Calcular", the NF-e and its
// DANFE, the paper invoice, the desk's and the register's lines, the
// accountant's files notas1 and notas2, the EFD's items and its PIS and
// COFINS by quantity.
#include <string>
#include <string_view>

namespace lumenar::core {

// The column the readers take the billed quantity under.
inline constexpr const char* kBilledQuantity = "QTDEFATURADA";

// The SQL condition that the sale line of the alias has no billed quantity
// of its own.
inline std::string billedQuantityMissing(std::string_view line) {
  const std::string l(line);
  return "(" + l + ".qtde2 is null or " + l + ".qtde2=0)";
}

// The SQL expression of the quantity the sale line of the alias bills.
inline std::string billedQuantity(std::string_view line) {
  const std::string l(line);
  return "iif(" + billedQuantityMissing(line) + "," + l + ".qtde," + l + ".qtde2)";
}

// The expression as a column of a select list, named kBilledQuantity.
inline std::string billedQuantityColumn(std::string_view line) { return billedQuantity(line) + " " + kBilledQuantity; }

}  // namespace lumenar::core
