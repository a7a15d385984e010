// The tax-burden table arqimp.imp: its lines checked, the NCMs of a few
// products looked up and their rates read for both origins.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "registrations/products/tax_burden.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::registrations;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  if (!taxBurdenLinesProblem(lines).empty()) return 0;
  const std::unordered_set<std::string> ncms = {"25232910", "32091000", "00000000", "99999999"};
  const TaxBurdenFile file(lines, ncms);
  for (const std::string& ncm : ncms) {
    if (const auto at = file.lineOf(ncm)) {
      burdenRate(file.line(*at), true);
      burdenRate(file.line(*at), false);
    }
  }
  for (const char* tributo : {"000", "160", "", "8"}) nationalOrigin(tributo);
  return 0;
}
