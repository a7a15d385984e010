#pragma once
// The handlers of the forecast layouts, attached by their table before the
// report runs.
#include <span>

#include "reports/financial/financial.h"

namespace lumenar::reports::financial {

void previsaoHandlers(report::Report& r, FinancialRun& fr);
void centrocustoHandlers(report::Report& r, FinancialRun& fr);
void previcompraHandlers(report::Report& r, FinancialRun& fr);
void fluxocaixaHandlers(report::Report& r, FinancialRun& fr);
void relpisHandlers(report::Report& r, FinancialRun& fr);
void impostoorcHandlers(report::Report& r, FinancialRun& fr);
void ccitensHandlers(report::Report& r, FinancialRun& fr);
void fatliquidoHandlers(report::Report& r, FinancialRun& fr);
void vdadiariaHandlers(report::Report& r, FinancialRun& fr);

// The forecast layouts' table entries.
std::span<const FinancialLayout> forecastLayouts();

}  // namespace lumenar::reports::financial
