// The old system's supplier file (fornec.txt) as the suppliers window
// imports it: each line read into its code and columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registrations/suppliers/supplier_file_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= file.size();) {
    const std::size_t end = std::min(file.find('\n', at), file.size());
    lumenar::registrations::readSupplierLine(file.substr(at, end - at));
    at = end + 1;
  }
  return 0;
}
