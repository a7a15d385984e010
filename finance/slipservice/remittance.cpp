#include "finance/slipservice/remittance.h"

#include <cstdio>
#include <set>

#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance::slipservice {
namespace {

constexpr int kMaxSameSecond = 999;

bool isRemittance(const SlipItem& item) {
  return item.erro.find_first_not_of(" \t\r\n") == std::string::npos &&
         item.remessa.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string stampOf(Timestamp t) {
  char s[40];
  std::snprintf(s, sizeof s, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(t.date.year()),
                static_cast<unsigned>(t.date.month()), static_cast<unsigned>(t.date.day()), t.time.hour % 100,
                t.time.minute % 100, t.time.second % 100);
  return s;
}

}  // namespace

RemittanceOutcome saveRemittance(db::Transaction& tr, const SlipResult& r, const std::vector<std::int64_t>& listed,
                                 const std::map<std::string, std::string>& idToNosso, Timestamp now) {
  RemittanceOutcome out;
  const std::filesystem::path folder = mapPath(R"(c:\boleto)");
  createFolders(folder);
  const std::string stamp = stampOf(now);
  // Only an item that carries a remittance is one: an item the service
  // refused (its error said, or no text) leaves no file and marks no title
  // as sent to the bank.
  std::vector<const SlipItem*> made;
  for (const SlipItem& item : r.items)
    if (isRemittance(item)) made.push_back(&item);
  for (const SlipItem* item : made) {
    const auto name = [&stamp](int i) { return "Remessa" + stamp + (i == 0 ? "" : "-" + std::to_string(i + 1)) + ".txt"; };
    const std::optional<std::filesystem::path> file = publishNewFile(folder, item->remessa, name, kMaxSameSecond);
    if (!file) throw FileWriteError(folder / name(0), EEXIST);
    out.files.push_back(*file);
  }
  // Which listed receivable each item names, by nosso número.
  std::map<std::string, std::int64_t> byNosso;
  for (std::int64_t code : listed) {
    const std::string nosso = db::toText(
        db::selectValue(tr, "select trim(coalesce(nossonumero, '')) from contarec where codigo=:c", {{"c", code}}));
    if (!nosso.empty()) byNosso.emplace(nosso, code);
  }
  std::set<std::int64_t> done;
  db::Savepoint unit(tr);
  for (const SlipItem* item : made)
    for (const std::string& id : item->idsIntegracao) {
      const auto nosso = idToNosso.find(id);
      if (nosso == idToNosso.end()) continue;
      const auto title = byNosso.find(nosso->second);
      if (title == byNosso.end() || !done.insert(title->second).second) continue;
      db::execute(tr, "update contarec set contarec.arqrem=:a, contarec.numrem=null, contarec.dtboleto=:d "
                  "where contarec.codigo=:c",
                  {{"a", stamp}, {"d", now.date}, {"c", title->second}});
    }
  // The remittance's record, one per portfolio of the titles it stamped: what
  // tells a return that the bank received them (a title the bank numbers is
  // found by its code only then), as for the program's own remittance files.
  db::execute(tr,
              "insert into remessaarq (arquivo, data, carteira) select distinct :a, cast(:d as date), cartbanco from "
              "contarec where arqrem=:a2 and not exists (select 1 from remessaarq r where r.arquivo=:a3 and "
              "r.carteira is not distinct from contarec.cartbanco)",
              {{"a", stamp}, {"d", now.date}, {"a2", stamp}, {"a3", stamp}});
  tr.commitRetaining();
  unit.endedByCommit();
  out.stamped = static_cast<int>(done.size());
  for (std::int64_t code : listed)
    if (!done.contains(code)) out.unstamped.push_back(code);
  return out;
}

std::vector<std::filesystem::path> saveLowRemittances(const SlipResult& r) {
  std::vector<std::filesystem::path> files;
  int n = 0;
  for (const SlipItem& item : r.items) {
    ++n;
    const std::filesystem::path file =
        mapPath(n == 1 ? std::string(R"(c:\remessa.txt)") : R"(c:\remessa-)" + std::to_string(n) + ".txt");
    createFolders(file.parent_path());
    writeFileAtomically(file, item.remessa);
    files.push_back(file);
  }
  return files;
}

}  // namespace lumenar::finance::slipservice
