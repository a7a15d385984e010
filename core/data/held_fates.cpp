#include "core/data/held_fates.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/nfe_fates.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

// The first "NNN - " of the words whose NNN is a fate; empty when none is.
std::string fateIn(std::string_view words) {
  for (std::size_t at = words.find(" - "); at != std::string_view::npos; at = words.find(" - ", at + 1)) {
    if (at < 3) continue;
    const std::string_view code = words.substr(at - 3, 3);
    const bool alone = at == 3 || words[at - 4] == ' ';
    if (alone && (fateAmong(code, kAuthorisedFates) || fateAmong(code, kDeniedFates) ||
                  fateAmong(code, kCancelledFates)))
      return std::string(code);
  }
  return {};
}

}  // namespace

void recordHeldFates(db::Transaction& tr) {
  std::vector<std::pair<std::string, std::string>> found;  // key, fate
  {
    db::Query q(tr, "destinos");
    q.setForwardOnly(true);
    q.setSql("select chave, motivo from nfenumeros where cstat is null and char_length(trim(chave))=44");
    for (q.open(); !q.eof(); q.next())
      if (std::string fate = fateIn(q.fieldByName("MOTIVO").asString()); !fate.empty())
        found.emplace_back(q.fieldByName("CHAVE").asString(), std::move(fate));
  }
  for (const auto& [key, fate] : found)
    db::execute(tr, "update nfenumeros set cstat=:s where chave=:c and cstat is null", {{"s", fate}, {"c", key}});
  tr.commit();
}

}  // namespace lumenar::core
