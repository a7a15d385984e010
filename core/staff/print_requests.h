#pragma once
// What the staff window hands to the windows of the reports and finance
// subsystems that print for it (Session::reports, Session::finance).
#include <cstdint>
#include <string>

#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::core {

// The commission report of one collaborator by settlement: the text and
// parameters (vrecpg, vini, vfim, vvend, vdtvda) for the reports window's
// commission query, and the caption of its title label titcomiquita.
struct CommissionReportRequest {
  std::string sql;
  db::NamedValues params;
  std::string title;
};

// The general staff list on the suppliers-list layout: a query whose columns
// are named as that layout reads them, and the caption of its title titfor.
struct StaffListingRequest {
  std::string sql;
  std::string title;
};

// One receipt: the reference lines lref1..lref4, the amount in words lvalor1,
// and what the layout's value and name fields print.
struct ReceiptRequest {
  std::string lref1;
  std::string lref2;
  std::string lref3;
  std::string lref4;
  std::string lvalor1;
  Decimal value;
  std::string name;
};

// A finance listing run by the reports window (the receivables listing, the
// per-seller summary): its query and bound parameters, the report's title and
// the field its group breaks on (empty: no group).
struct FinanceReportRequest {
  std::string sql;
  db::NamedValues params;
  std::string title;
  std::string groupField;
};

// The package labels of a sale (etqentrega): one label per scratch row the
// terminal wrote to GRAFICO (USUARIO = the terminal name), addressed to the
// client, with the freight caption lbctafrete and the count voletqent ("/ 3").
struct DeliveryLabelRequest {
  std::string terminal;
  std::int64_t cliente = 0;
  std::string lbctafrete;
  std::string voletqent;
  // The receivables list's current title (CONTAREC.CODIGO): its invoice,
  // load and slip date go on every label. 0: none.
  std::int64_t contarec = 0;
};

}  // namespace lumenar::core
