#include "core/data/demo_data.h"

#include "core/data/demo_steps.h"

namespace lumenar::core {

void loadDemoData(db::Transaction& tr, int passwordIterations) {
  demo::DemoKeys keys;
  demo::loadCodeTables(tr, keys);
  demo::loadFinance(tr, keys);
  demo::loadCompanies(tr, keys);
  demo::loadStaff(tr, keys, passwordIterations);
  demo::loadPartners(tr, keys);
  demo::loadProducts(tr, keys);
  demo::loadCash(tr, keys);
  demo::loadReceivables(tr, keys);
  demo::loadPurchases(tr, keys);
  demo::loadBankMovements(tr, keys);
  demo::loadReportSamples(tr, keys);
  demo::loadReportPanelSamples(tr, keys);
  demo::loadFiscalCodes(tr, keys);
  tr.commitRetaining();
}

}  // namespace lumenar::core
