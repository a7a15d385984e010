/*
 * Connects the names of menu click handlers to the maintenance functions by filling
 * session.tableEntries. Nothing runs at installation: each entry holds a small closure that calls
 * its function when invoked. Functions that need only the session and those that also report
 * progress are kept in two tables, because their signatures differ.
 */
#include "core/maintenance/install.h"

#include "core/maintenance/bulk_corrections.h"
#include "core/maintenance/nfe_export.h"
#include "core/maintenance/order_checks.h"
#include "core/maintenance/purges.h"
#include "core/maintenance/quote_lines.h"
#include "core/maintenance/receivable_walks.h"
#include "core/maintenance/sale_line_repairs.h"

namespace lumenar::core::maintenance {

// The closures keep a reference to the session, so it must outlive the entries, but each loop
// entry holds its own copy of the progress factory.
void installMaintenanceUtilities(Session& session, std::function<Progress()> progress) {
  using Simple = void (*)(Session&);
  // A new utility needs one row here, and its name must match the key by which the entry is looked
  // up. A repeated name would replace the earlier entry.
  const std::pair<const char*, Simple> simple[] = {
      {"Ativarcompraspendentes1Click", activatePendingPurchases},
      {"Zerartabeladepreo1Click", setPriceLevel},
      {"Comissoporvendas1Click", copyInvoiceIcms},
      {"Acertode1Click", copySatIcms},
      {"AcertarcampoCodigoIPIemprodutos1Click", fillIpiCode},
      {"Acewr1Click", fillDefaultSupplier},
      {"ZerarcampodedeImpostosnocadastrodosprodutos1Click", clearTaxPercent},
      {"Bloqueartodososclientespravenda1Click", blockAllClients},
      {"InserirEmpresanositens1Click", fillLineDefaults},
      {"Acertodonumerodacarganopedidodevenda1Click", copyLoadNumbers},
      {"AbrirBDE1Click", fillPurchaseValues},
      {"Inserirnumerodanota1Click", fillInvoiceNumbers},
      {"AcertodaStTribdositensvendidos1Click", fixSoldTaxSituations},
      {"DefinirquetodosositenstemreduodeBasedeICMS1Click", raiseLineKeys},
      {"AcertatodosositensqueestoOramentospraVendas1Click", convertQuoteLines},
      {"Pedidosaconferir1Click", checkOrders},
  };
  // The function pointer is captured by copy, since the table is local and gone once this function
  // returns.
  for (const auto& [handler, utility] : simple)
    session.tableEntries[handler] = [&session, utility] { utility(session); };

  using Loop = void (*)(Session&, Progress&);
  const std::pair<const char*, Loop> loops[] = {
      {"CriarRegies1Click", createRegions},
      {"Criarcadastrodecidades1Click", createCities},
      {"AcertodaSTnocadastrodosprodutos1Click", fixTaxSituations},
      {"Acertodascondpagtodositensdospedidos1Click", fixLinePaymentConditions},
      {"Verificaseaempresacadastradanositensamesmadopedido1Click", fixLineCompanies},
      {"Recalcularcustodospedidos1Click", recomputeOrderCosts},
      {"DadosparaNFe1Click", exportNfeRegistrations},
      {"Excluircadastro1Click", purgeUnfinishedQuotes},
      {"Organizartabelas1Click", organizeTables},
      {"Excluirhistricodevendasantigas1Click", purgeSalesHistory},
      {"Itenssempedido1Click", listLinesWithoutOrder},
  };
  for (const auto& [handler, utility] : loops)
    session.tableEntries[handler] = [&session, utility, progress] {
      // Called at each run, not at installation, so every run gets its own Progress. It needs a
      // name because the utility takes it by non-const reference, and it lives until the utility
      // returns or throws.
      Progress bar = progress();
      utility(session, bar);
    };
}

}  // namespace lumenar::core::maintenance
