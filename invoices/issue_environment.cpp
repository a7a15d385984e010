// The environment an invoice is numbered and sent in: the company's NF-e
// settings name it before the NF-e window opens; the window records the
// one it made the NF-e for.
#include <filesystem>

#include "core/invoice_environment.h"
#include "invoices/emission.h"
#include "platform/base/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

std::string issueEnvironment(db::Transaction& tr, std::int64_t company) {
  const db::Value form = db::selectValue(tr, "select nnf2 from empresa where codigo=:e", {{"e", company}});
  if (!db::isNull(form) && db::toInt64(form) == kPaperForm) return core::kProduction;
  const std::filesystem::path file = companySettingsFile(company);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return core::kProduction;
  // The NF-e component's own default when the key is missing.
  const std::string ambiente = IniFile(file).ReadString("NFE", "Ambiente", core::kHomologation);
  return ambiente == core::kHomologation ? core::kHomologation : core::kProduction;
}

void recordEnvironment(db::Transaction& tr, std::int64_t invoiceKey, std::string_view tpAmb) {
  db::execute(tr, "update notas set tpamb=:t where codigo=:k and coalesce(tpamb,'')<>:t",
              {{"t", std::string(tpAmb)}, {"k", invoiceKey}});
}

}  // namespace lumenar::invoices
