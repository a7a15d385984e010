#include "finance/slips/file_number.h"

namespace lumenar::finance::slips {

FileNumber fileNumber(const SlipAccount& account, const std::string& stored) {
  const FreeField f = freeField(account, stored);
  if (!f.ok() || f.nossoNumero.empty()) return {stored, ""};
  return {f.nossoNumero, f.nossoNumeroDigit};
}

}  // namespace lumenar::finance::slips
