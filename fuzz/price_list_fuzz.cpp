// A supplier's price list: the first byte picks the layout (0 to 7), the rest
// is the file; every line is cut by the layout, layout 2 converted from its
// ";" fields, and layout 0's factor looked up in the same file, read back
// from disk a line at a time as the import reads it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_read.h"
#include "registrations/products/price_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::registrations;
  if (size == 0) return 0;
  const int layout = data[0] % kPriceLayouts;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lumenar-fuzz-prices-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file, std::ios::binary) << text;
  FactorTable factors;
  try {
    factors = FactorTable(file, kMaxPriceListBytes);
  } catch (const lumenar::FileReadError&) {
    // A file mixing UTF-8 and Windows-1252 lines is refused, as the import refuses it.
  }
  PriceLayout spans{};
  spans = presetPriceLayout(layout, spans);
  for (const std::string& l : lines) {
    std::string fixed = l;
    if (layout == kSeparatedLayout) {
      if (!separatedLineProblem(l).empty()) continue;
      fixed = separatedToFixed(l);
    }
    std::string reason;
    readPriceLine(fixed, spans, reason);
    listPrice(l);
    if (layout == kFactorLayout) factors.of(fixed.substr(0, 3));
  }
  std::filesystem::remove(file);
  return 0;
}
