// The address service's answer to a postal code, as the clients window reads
// it: a query string, percent-decoded, in UTF-8 or the shop's code page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registrations/clients/cep_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumenar::registrations::readCepReply(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
