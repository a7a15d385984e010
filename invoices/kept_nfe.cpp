#include "invoices/kept_nfe.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/routines/text_routines.h"
#include "invoices/nfe_handback.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

}  // namespace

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
  std::vector<std::string> candidates;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 52 || !(name.ends_with("-nfe.xml") || name.ends_with("-den.xml"))) continue;
    const std::string key = name.substr(0, 44);
    if (!validAccessKey(key) || key.substr(6, 14) != cnpj || key.substr(20, 2) != "55" || key.substr(22, 3) != serie)
      continue;
    candidates.push_back(key);
  }
  if (candidates.empty()) return out;
  // Known to the database: a key some invoice holds, whatever became of it
  // since, or a number recorded as the state's.
  std::set<std::string> known;
  db::Query keys(tr, "keptkeys");
  keys.setForwardOnly(true);
  keys.setSql("select chave from notas where substring(chave from 7 for 14)=:cnpj");
  keys.setParam("cnpj", cnpj);
  for (keys.open(); !keys.eof(); keys.next()) known.insert(keys.fieldByName("CHAVE").asString());
  keys.close();
  std::vector<std::pair<std::int64_t, std::int64_t>> held;
  db::Query ranges(tr, "keptheld");
  ranges.setSql("select nnfini, nnffin from nfenumeros where empresa=:e");
  ranges.setParam("e", company);
  for (ranges.open(); !ranges.eof(); ranges.next())
    held.emplace_back(ranges.fieldByName("NNFINI").asInt64(), ranges.fieldByName("NNFFIN").asInt64());
  ranges.close();
  std::set<std::string> seen;  // a key kept both authorised and denied counts once
  for (const std::string& key : candidates) {
    if (known.contains(key) || !seen.insert(key).second) continue;
    const std::int64_t number = keyNumber(key);
    if (std::any_of(held.begin(), held.end(), [&](const auto& r) { return number >= r.first && number <= r.second; }))
      continue;
    std::optional<StoredNfe> kept = storedNfe(folder, key);
    if (kept && kept->tpAmb == tpAmb) out.push_back(std::move(*kept));
  }
  std::sort(out.begin(), out.end(),
            [](const StoredNfe& a, const StoredNfe& b) { return keyNumber(a.chave) < keyNumber(b.chave); });
  return out;
}

}  // namespace lumenar::invoices
