#pragma once
// The steps of the demo load, in the order loadDemoData runs them. Each step fills
// the keys of the rows that later steps refer to.
#include <cstdint>
#include <string_view>

#include "platform/db/transaction.h"

namespace lumenar::core::demo {

// The administrator's user name, also written as the user of the opening stock lines.
inline constexpr std::string_view kAdminName = "Administrador";
// The administrator's staff card, read at the counter to authorise a lower price.
inline constexpr std::string_view kSupervisorCard = "9000000000018";

struct CodeKeys {
  std::int64_t roleManager = 0, roleSeller = 0, roleCashier = 0, roleRepresentative = 0;  // Tvd
  std::int64_t consumerClass = 0, builderClass = 0, resellerClass = 0;                    // Tcl
  std::int64_t manufacturerClass = 0, distributorClass = 0;                               // Tfo
  std::int64_t sectorCentro = 0, sectorCambui = 0, sectorValinhos = 0;                    // Set
  std::int64_t routeCampinas = 0, routeValinhos = 0;                                      // Rot
};

struct FinanceKeys {
  std::int64_t storeBank = 0, bank = 0;                                                       // BANCO
  std::int64_t storePortfolio = 0, bankPortfolio = 0;                                         // CARTEIRA
  std::int64_t cash = 0, days30 = 0, days30to90 = 0, downPayment30 = 0, stockAdjustment = 0;  // CONDPAGTO
  std::int64_t purchase = 0;  // CONDPAGTO offered by the purchase window (BLOQUEADO 'C')
};

struct DemoKeys {
  CodeKeys codes;
  FinanceKeys finance;
  std::int64_t mainCompany = 0, sisterCompany = 0;
  std::int64_t admin = 0, seller = 0, cashier = 0, representative = 0;
  std::int64_t carrier = 0;
  std::int64_t cementSupplier = 0, hardwareSupplier = 0, paintSupplier = 0;
  std::int64_t walkInClient = 0;  // the client of counter sales
};

void loadCodeTables(db::Transaction& tr, DemoKeys& keys);                     // CANCELAMOTIVO
void loadFinance(db::Transaction& tr, DemoKeys& keys);                        // BANCO, CARTEIRA, CONDPAGTO
void loadCompanies(db::Transaction& tr, DemoKeys& keys);                      // EMPRESA, CONFIGURA
void loadStaff(db::Transaction& tr, DemoKeys& keys, int passwordIterations);  // VENDEDOR
void loadPartners(db::Transaction& tr, DemoKeys& keys);                       // TRANSPORTADORA, FORNECEDOR, CLIENTES
void loadProducts(db::Transaction& tr, const DemoKeys& keys);                 // GRUPOPRO.., PRODUTOS, ITENSPEDIDO
void loadCash(db::Transaction& tr, const DemoKeys& keys);  // GRUPOCTA.., CONTAREC, CONTAPAG, CAIXA
void loadReceivables(db::Transaction& tr, const DemoKeys& keys);              // SEQVENDA, CONTAREC
void loadPurchases(db::Transaction& tr, const DemoKeys& keys);  // FORNECEDOR, SEQCOMPRA, ITENSCOMPRA, CONTAPAG
void loadBankMovements(db::Transaction& tr, const DemoKeys& keys);  // BANCO, CARTEIRA, RETORNOBCO, BANCARIO
void loadReportSamples(db::Transaction& tr, const DemoKeys& keys);  // PRODUTOS levels, CONTAREC, CONTAPAG, CHEQUEREC
// VENDEDOR.O053, CANCELAMOTIVO "Stp", ITENSPEDIDO invoiced, ORCAMENTO quote and purchase order
void loadReportPanelSamples(db::Transaction& tr, const DemoKeys& keys);
// CANCELAMOTIVO "Cso", "Bci", "Stp", "Stc"; the products' CSOSN, ICMS base, PIS and Cofins
void loadFiscalCodes(db::Transaction& tr, const DemoKeys& keys);

}  // namespace lumenar::core::demo
