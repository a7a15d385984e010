#pragma once
// What the sold-items browser hands the report windows, aggregated by
// Session (Session::reports.relitens and Session::reports.acerto).
#include <string>

#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::core {

// The browser's list as searched: its statement and bound values, so the
// layout reads the same rows in the same order.
struct SoldItemsListing {
  std::string sql;
  db::NamedValues params;
};

// The price conference: the list compared with one price table. For each line
// the layout shows VALOR<table> of the product and (UNITARIO − VALOR<table>) ×
// QTDE, adding it to *difference (the sales state's vdifconferencia, zero
// before the print).
struct PriceConferencePrint {
  SoldItemsListing list;
  int table = 0;            // 1 to 6 (vtabconferencia)
  std::string title;        // titacerto: "Conferência de preços " + seller + period
  std::string tableLabel;   // ltabacerto: "Tabela " + table
  Decimal* difference = nullptr;
};

}  // namespace lumenar::core
