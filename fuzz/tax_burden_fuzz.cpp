// The tax-burden table arqimp.imp: its lines read from disk and checked, the
// NCMs of a few products looked up and their rates read for both origins.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "platform/base/file_read.h"
#include "registrations/products/tax_burden.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::registrations;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("lumenar-fuzz-arqimp-" + std::to_string(::getpid()) + ".imp");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::unordered_set<std::string> ncms = {"25232910", "32091000", "00000000", "99999999"};
  try {
    const TaxBurdenFile file(path, ncms);
    if (file.problem().empty()) {
      for (const std::string& ncm : ncms) {
        if (const TaxBurdenLine* at = file.lineOf(ncm)) {
          burdenRate(at->text, true);
          burdenRate(at->text, false);
        }
      }
    }
  } catch (const lumenar::FileReadError&) {
    // A file mixing UTF-8 and Windows-1252 lines is refused, as the import refuses it.
  }
  for (const char* tributo : {"000", "160", "", "8"}) nationalOrigin(tributo);
  std::filesystem::remove(path);
  return 0;
}
