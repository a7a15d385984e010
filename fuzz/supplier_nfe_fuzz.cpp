// A supplier's NF-e file as the purchase window's "Imp.XML" reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registrations/purchases/supplier_invoice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumenar::registrations::readSupplierInvoice(std::string_view(reinterpret_cast<const char*>(data), size), "nfe.xml");
  return 0;
}
