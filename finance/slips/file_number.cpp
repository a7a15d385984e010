#include "finance/slips/file_number.h"

namespace lumenar::finance::slips {
namespace {

std::string zeroFilled(const std::string& digits, std::size_t width) {
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

// The number's form by bank while the free field does not hand it out.
std::string bankForm(const SlipAccount& a, const std::string& stored) {
  if (a.bank == "237") return zeroFilled(stored, 11);
  if (a.bank == "341") return zeroFilled(stored, 8);
  if (a.bank == "104") return "14" + zeroFilled(stored, 15);
  if (a.bank == "001") {
    const std::string convenio = a.beneficiary;
    if (convenio.size() == 7) return convenio + zeroFilled(stored, 10);
    if (convenio.size() == 6 || convenio.size() == 4) return convenio + zeroFilled(stored, 11 - convenio.size());
  }
  return stored;
}

}  // namespace

FileNumber fileNumber(const SlipAccount& account, const std::string& stored) {
  return {bankForm(account, stored), freeField(account, stored).nossoNumeroDigit};
}

}  // namespace lumenar::finance::slips
