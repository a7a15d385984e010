#pragma once
// The handlers of the commission layouts, one function a layout, attached by
// the layout table before the report runs.
#include "reports/financial/financial.h"

namespace lumenar::reports::financial {

void comissaoHandlers(report::Report& r, FinancialRun& fr);
void comissaodtHandlers(report::Report& r, FinancialRun& fr);
void inadimplenciaHandlers(report::Report& r, FinancialRun& fr);
void comissaoitensHandlers(report::Report& r, FinancialRun& fr);
void comissaoitens2Handlers(report::Report& r, FinancialRun& fr);
void comissaoitensdescHandlers(report::Report& r, FinancialRun& fr);
void liberadoitensHandlers(report::Report& r, FinancialRun& fr);
void comidifitensHandlers(report::Report& r, FinancialRun& fr);
void comiitenspgHandlers(report::Report& r, FinancialRun& fr);
void comidtbaipgHandlers(report::Report& r, FinancialRun& fr);
void reldescontosHandlers(report::Report& r, FinancialRun& fr);
void acumulavendHandlers(report::Report& r, FinancialRun& fr);

}  // namespace lumenar::reports::financial
