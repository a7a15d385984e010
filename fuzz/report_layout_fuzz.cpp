// A report layout file (JSON) as the report engine loads it: refused with
// LayoutError, or read whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/report/layout_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    lumenar::report::parseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const lumenar::report::LayoutError&) {
  }
  return 0;
}
