// The client list an outside program writes for the clients window's import:
// each line of the file read into its fixed columns, its document masked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/control_text.h"
#include "registrations/clients/client_import_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= file.size();) {
    const std::size_t end = std::min(file.find('\n', at), file.size());
    const lumenar::registrations::ImportedClient c =
        lumenar::registrations::readImportLine(lumenar::oneLine(file.substr(at, end - at)));
    lumenar::registrations::maskedDocument(c.document);
    at = end + 1;
  }
  return 0;
}
