// A carrier's CT-e file as the payables window imports it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "finance/payables/cte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumenar::finance::readCte(std::string_view(reinterpret_cast<const char*>(data), size), "cte.xml");
  return 0;
}
