#include "finance/titles/desk_receipt.h"

#include <set>

#include "finance/titles/receivable_title.h"
#include "platform/base/capped_list.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;

}  // namespace

std::vector<std::int64_t> receivedAtDesk(db::Transaction& tr, std::span<const std::int64_t> titles) {
  std::set<std::int64_t> received;
  db::selectForKeys(
      tr,
      "select codigo from contarec where codigo in (:keys) and contarec.codcaixa > 0 and " + std::string(kOpenTitle),
      titles, [&](db::Query& q) { received.insert(q.fieldByName("CODIGO").asInt64()); });
  std::vector<std::int64_t> out;
  for (std::int64_t t : titles)
    if (received.erase(t)) out.push_back(t);
  return out;
}

std::string receivedAtDeskRefusal(const std::vector<std::int64_t>& titles) {
  if (titles.empty()) return {};
  // The titles are the ones marked on the list: a long refusal names a few
  // and counts the rest.
  CappedList named(kTitlesNamed);
  for (std::int64_t t : titles) named.add(std::to_string(t));
  const std::string list = named.joined();
  if (titles.size() == 1)
    return "O título " + list +
           " já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem vai "
           "em remessa. Nenhum título foi emitido: desmarque-o e emita os demais.";
  return "Os títulos " + list +
         " já foram recebidos no caixa e ficam em aberto até a compensação da carteira: não recebem boleto nem vão "
         "em remessa. Nenhum título foi emitido: desmarque-os e emita os demais.";
}

}  // namespace lumenar::finance
