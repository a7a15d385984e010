#pragma once
// The financial lists' tests: a sum read by SQL in the layouts' money mask,
// and a page model compared with its reviewed text reference.
#include <filesystem>
#include <string>

#include "platform/report/export.h"
#include "reports/financial/financial.h"
#include "tests/reports/financial_fixture.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {

class FinancialListTest : public FinancialTest {
 protected:
  std::string total(const std::string& sql) {
    return financial::masked(financial::kMoney, db::toDecimal(value(sql), 4));
  }
  static void expectReference(const report::PageModel& m, const char* name) {
    report::TextGrid grid;
    grid.charWidth = report::kUnitsPerInch / 18;
    grid.lineHeight = report::kUnitsPerInch / 8;
    lumenar::test::expectMatchesReference(report::toPlainText(m, grid),
                                          std::filesystem::path(FINANCIAL_TEST_DATA) / (std::string(name) + ".txt"),
                                          std::string("financial-") + name + ".actual.txt");
  }
};

}  // namespace lumenar::reports::test
