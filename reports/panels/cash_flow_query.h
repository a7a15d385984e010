#pragma once
// The cash flow of a base year as data: one statement over receivables
// (revenues) or payables (expenses) giving per cost centre, nature and
// application the sum of each month and of the year, by emission, due or
// settlement date, titles without a classification under "Sem classificação".
// The year's first and last days and the company are bound; the basis column
// is one of three fixed names.
#include <cstdint>
#include <optional>
#include <string>

#include "reports/layout_run.h"
#include "reports/panels/forecast_query.h"

namespace lumenar::reports {

struct CashFlowInput {
  int year = 0;
  DateBasis basis = DateBasis::Emissao;  // flx01 emission, flx02 due date, flx03 settlement
  std::optional<std::int64_t> company;
  bool expenses = false;
};

// The base year typed, when it is four digits; nothing otherwise.
std::optional<int> cashFlowYear(const std::string& typed);
LayoutQuery buildCashFlowQuery(const CashFlowInput& in);
// "Planilha de Receitas do ano de 2024  Realizado" (or Despesas, Previsto, Confirmado).
std::string cashFlowTitle(const CashFlowInput& in);

}  // namespace lumenar::reports
