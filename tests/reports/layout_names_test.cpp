// Every report layout as the program builds it, the common page header of
// its subsystem included: no element name stands for two elements, so a
// handler or a caption that fills an element by name fills the one it means
// (a daily-sales line's emission date, not the page header's print date).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/layout_json.h"
#include "reports/financial/financial.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/stock/stock_report.h"
#include "tests/reports/layout_files.h"

namespace lumenar::reports {
namespace {

namespace fs = std::filesystem;

// The layout a file becomes in the program: the financial ones through their
// table entry, the stock and administrative ones under the stock header.
report::Layout built(const fs::path& file) {
  const std::string name = file.stem().string();
  const std::string subsystem = file.parent_path().parent_path().filename().string();
  if (subsystem == "financial") {
    for (const auto& table :
         {financial::commissionLayouts(), financial::listLayouts(), financial::supplierPendingLayouts(),
          financial::forecastLayouts(), financial::staffAccountLayouts(), financial::clientAccountLayouts(),
          financial::bankAccountLayouts(), financial::slipLayouts()})
      for (const financial::FinancialLayout& entry : table)
        if (name == entry.name) return financial::financialLayout(entry);
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  report::Layout layout = report::parseLayout(text.str());
  if (subsystem == "stock" || subsystem == "adm") stock::addStockHeader(layout, "Pág. ");
  return layout;
}

TEST(LayoutNames, NoElementNameStandsForTwoElements) {
  const std::vector<fs::path> files = test::layoutFiles();
  ASSERT_GT(files.size(), 100u);
  std::string faults;
  for (const fs::path& file : files) {
    report::Layout layout = built(file);
    std::map<std::string, std::vector<std::string>> bands;  // element name -> bands holding one
    layout.forEachBand([&](report::Band& band) {
      for (const report::Element& e : band.elements)
        if (!e.name.empty()) bands[e.name].push_back(band.name);
    });
    for (const auto& [element, in] : bands) {
      if (in.size() < 2) continue;
      faults += file.filename().string() + ": \"" + element + "\" in";
      for (const std::string& band : in) faults += " " + band;
      faults += "\n";
    }
  }
  EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace lumenar::reports
