// A bank's return file as the receivables window reads it: the first byte
// picks the bank, the rest is the file (CNAB 400 or 240, by its first line),
// against a few listed titles.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "finance/slips/bank_return.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::finance::slips;
  if (size == 0) return 0;
  static constexpr std::string_view kBanks[] = {"237", "001", "033", "104", "341", "748", "756", "999"};
  const std::string_view bank = kBanks[data[0] % std::size(kBanks)];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<ReturnTitle> listed = {{57, "00000000057"}, {58, "58"}, {59, "0000005"}, {60, " 12345678 "}};
  readReturnFile(file, bank, listed);
  return 0;
}
