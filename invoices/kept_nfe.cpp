#include "invoices/kept_nfe.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/routines/text_routines.h"
#include "invoices/nfe_handback.h"
#include "invoices/state_numbers.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

namespace fs = std::filesystem;

std::vector<StoredNfe> keptNfeOfNoInvoice(db::Transaction& tr, std::int64_t company, const fs::path& folder,
                                          std::string_view tpAmb) {
  std::vector<StoredNfe> out;
  db::Query c(tr, "keptcompany");
  c.setSql("select cnpj, serie from empresa where codigo=:e");
  c.setParam("e", company);
  c.open();
  if (c.isEmpty()) return out;
  const std::string cnpj = core::DigitsOnly(c.fieldByName("CNPJ").asString());
  const std::string serieDigits = core::DigitsOnly(c.fieldByName("SERIE").asString());
  const std::string serie = std::string(3 - std::min<std::size_t>(3, serieDigits.size()), '0') +
                            serieDigits.substr(serieDigits.size() > 3 ? serieDigits.size() - 3 : 0);
  c.close();
  if (cnpj.size() != 14) return out;
  // The company's own NF-e (model 55) of its series, by the file's name.
  std::set<std::string> candidates;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string key = keptFileKey(entry.path().filename().string());
    if (key.empty() || key.substr(6, 14) != cnpj || key.substr(20, 2) != "55" || key.substr(22, 3) != serie) continue;
    candidates.insert(key);
  }
  if (candidates.empty()) return out;
  // Known to the database: a key some invoice holds, whatever became of it
  // since, or a number recorded as the state's in this series and
  // environment (a test NF-e holds no production number).
  std::set<std::string> known;
  db::Query keys(tr, "keptkeys");
  keys.setForwardOnly(true);
  keys.setSql("select chave from notas where substring(chave from 7 for 14)=:cnpj");
  keys.setParam("cnpj", cnpj);
  for (keys.open(); !keys.eof(); keys.next()) known.insert(keys.fieldByName("CHAVE").asString());
  keys.close();
  const std::vector<HeldRange> held = heldRanges(tr, company, serie, tpAmb);
  for (const std::string& key : candidates) {
    if (known.contains(key)) continue;
    const std::int64_t number = keyNumber(key);
    if (std::any_of(held.begin(), held.end(),
                    [&](const HeldRange& r) { return number >= r.first && number <= r.last; }))
      continue;
    std::optional<StoredNfe> kept = storedNfe(folder, key);
    if (kept && kept->tpAmb == tpAmb) out.push_back(std::move(*kept));
  }
  std::sort(out.begin(), out.end(),
            [](const StoredNfe& a, const StoredNfe& b) { return keyNumber(a.chave) < keyNumber(b.chave); });
  return out;
}

}  // namespace lumenar::invoices
