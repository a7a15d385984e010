#pragma once
// The shelf labels of the product window (models 1-3 and 6-18, one label per
// row of its label query) and the production labels of the production panel
// (one label page per order, item type and volume).
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "reports/stock/requests.h"

namespace lumenar::reports::stock {

// The layout of a shelf-label model; empty for a number without one (4 and 5
// are label-printer files, sent by the product window itself).
std::string shelfLabelLayout(int model);

// The code a label's barcode prints: CODBARRA1 unless empty or "SEM GTIN",
// then CODBARRA4, then CODIGO.
std::string barcodeSource(const std::string& codbarra1, const std::string& codbarra4, const std::string& codigo);
// Model 8's coded price: month and year of registration, "00", the price in
// cents left-filled to five digits ("0324" "00" "01250").
std::string codedPrice(const std::string& mmyy, const std::string& cents);

// Codes Code 128 subset A cannot hold print as text in the bars' place; the
// names of their products go to unreadable (in label order).
report::Report shelfLabelsReport(const ProductLabelsRequest& request, const std::string& companyName,
                                 std::shared_ptr<std::vector<std::string>> unreadable);

struct CompanyBlock {
  std::string nome, endereco, cidade, estado, fone, site, cnpj;
};
report::Report productionLabelsReport(const ProductionLabelsRequest& request, const CompanyBlock& company);

}  // namespace lumenar::reports::stock
