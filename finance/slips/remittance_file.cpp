#include "finance/slips/remittance_file.h"

#include "finance/slips/cnab240.h"
#include "finance/slips/cnab400.h"

namespace lumenar::finance::slips {
namespace {

constexpr std::int64_t kLastRemittance = 9999999;

}  // namespace

bool remittanceOffered(std::string_view bank, std::string_view layout) {
  if (layout == kCnab400) return cnab400Offered(bank);
  if (layout == kFebraban240) return febraban240Offered(bank);
  return false;
}

std::string remittanceRefusal(std::string_view bank, std::string_view layout) {
  return "O arquivo remessa " + std::string(layout.empty() ? "sem formato" : layout) + " do banco " +
         std::string(bank.empty() ? "sem número" : bank) +
         " não está disponível nesta versão: há CNAB400 dos bancos 237 e 341 e FEBRABAN240 dos bancos 001, 033, "
         "104, 237, 341, 748 e 756.";
}

RemittanceFile writeRemittanceFile(std::string_view layout, const RemittanceAccount& account,
                                   const RemittanceHeader& header, const std::vector<RemittanceTitle>& titles) {
  if (!remittanceOffered(account.bank, layout)) {
    RemittanceFile out;
    out.refusal = remittanceRefusal(account.bank, layout);
    return out;
  }
  return layout == kCnab400 ? writeCnab400(account, header, titles) : writeFebraban240(account, header, titles);
}

std::int64_t nextRemittance(std::int64_t last) {
  const std::int64_t next = last + 1;
  return next > kLastRemittance || next < 1 ? 1 : next;
}

}  // namespace lumenar::finance::slips
