#pragma once
// How a sale line (ITENSPEDIDO) or a receivable (CONTAREC) belongs to an
// invoice: the invoice's number, its company and the environment its NF-e
// went to the state in, kept on the row as TPAMBNOTA when the emission
// linked it. Homologation NF-e N and production NF-e N of one company are two
// invoices (core/invoice_environment.h), each owning its own sale's rows:
// cancelling, repairing or moving one frees or moves only its rows, and the
// register, the accountant's files and the EFD read only its rows. A linked
// row without an environment is production's, as its invoice counts when
// NOTAS.TPAMB is empty (a paper invoice, a number typed by hand, a row the
// migration found no homologation invoice for). Every statement that links a
// row to an invoice, or reads or frees an invoice's rows, builds its
// condition here.
#include <string>
#include <string_view>

#include "core/invoice_environment.h"

namespace lumenar::core {

// The column of ITENSPEDIDO and CONTAREC that keeps the environment of the
// invoice the row is linked to.
inline constexpr const char* kLinkEnvironment = "TPAMBNOTA";

// The SQL value of the environment of the invoice the row of the alias is
// linked to.
inline std::string linkEnvironmentOf(std::string_view row) {
  return "coalesce(" + std::string(row) + ".tpambnota,'" + kProduction + "')";
}

// The SQL condition that the row of `row` belongs to the invoice of the
// NOTAS alias `invoice`.
inline std::string linkedToInvoice(std::string_view row, std::string_view invoice) {
  const std::string r(row), n(invoice);
  return "(" + r + ".nota=" + n + ".nota and " + r + ".empresa=" + n + ".empresa and " + linkEnvironmentOf(row) +
         "=" + environmentOf(invoice) + ")";
}

// The SQL condition that the row of `row` belongs to the invoice of the
// parameters: its number, its company and its environment ("1" or "2").
inline std::string linkedTo(std::string_view row, std::string_view nota = ":vnota", std::string_view empresa = ":vemp",
                            std::string_view environment = ":vamb") {
  const std::string r(row);
  return "(" + r + ".nota=" + std::string(nota) + " and " + r + ".empresa=" + std::string(empresa) + " and " +
         linkEnvironmentOf(row) + "=" + std::string(environment) + ")";
}

// The SET assignment that records the environment of the invoice a row is
// linked to (the value: a parameter, or a column of the invoice's row).
inline std::string linkEnvironmentSet(std::string_view row, std::string_view environment) {
  return std::string(row) + ".tpambnota=" + std::string(environment);
}

}  // namespace lumenar::core
