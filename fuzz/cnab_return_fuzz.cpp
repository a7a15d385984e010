// A bank's return file as the receivables window reads it: the first byte
// picks the layout, the rest is the file, against a few listed titles.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "finance/slips/bank_return.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::finance::slips;
  if (size == 0) return 0;
  const ReturnLayout layout = data[0] % 2 == 0 ? ReturnLayout::Bradesco : ReturnLayout::BancoDoBrasil;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<ReturnTitle> listed = {{57, "00000000057"}, {58, "58"}, {59, "0000005"}, {60, " 12345678 "}};
  readReturnFile(file, layout, listed);
  return 0;
}
