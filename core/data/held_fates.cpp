#include "core/data/held_fates.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/kept_xml_files.h"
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

// The text of the first element `name` inside `part`; empty when absent.
std::string_view element(std::string_view part, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
  const std::size_t at = part.find(open);
  const std::size_t end = at == std::string_view::npos ? at : part.find(close, at);
  return end == std::string_view::npos ? std::string_view() : part.substr(at + open.size(), end - at - open.size());
}

// The code of the first answer of the kind (the state's "infProt" of an
// NF-e, "retEvento" of an event) in the kept file that names the key and
// passes `wanted`.
template <typename Wanted>
std::string answerFate(const std::string& xml, std::string_view answer, const std::string& key, Wanted wanted) {
  const std::string open = "<" + std::string(answer);
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const std::size_t end = xml.find("</" + std::string(answer), at);
    const std::string_view part = std::string_view(xml).substr(at, end == std::string::npos ? end : end - at);
    const std::string_view code = element(part, "cStat");
    if (element(part, "chNFe") == key && wanted(part, code)) return std::string(code);
  }
  return {};
}

// What the files the workstation keeps of the key say became of it: a
// cancellation the state registered overrules the NF-e's own protocol.
std::string keptFate(KeptXmlFiles& kept, std::int64_t company, const std::string& key) {
  if (!kept.keepsAnyOf(company, key)) return {};
  const auto cancellation = [](std::string_view part, std::string_view code) {
    return element(part, "tpEvento") == "110111" && (code == "135" || code == "155");
  };
  std::vector<std::string> events{key + "-caneve.xml"};
  for (int seq = 1; seq <= 20; ++seq)
    events.push_back(key + "_110111_" + (seq < 10 ? "0" : "") + std::to_string(seq) + "-procEventoNFe.xml");
  for (const std::string& name : events)
    if (std::string fate = answerFate(kept.text(company, name), "retEvento", key, cancellation); !fate.empty())
      return fate;
  const auto ownFate = [](std::string_view, std::string_view code) {
    return fateAmong(code, kAuthorisedFates) || fateAmong(code, kDeniedFates);
  };
  for (const char* suffix : {"-den.xml", "-nfe.xml"})
    if (std::string fate = answerFate(kept.text(company, key + suffix), "infProt", key, ownFate); !fate.empty())
      return fate;
  return {};
}

}  // namespace

void recordHeldFates(db::Transaction& tr) {
  std::vector<std::pair<std::string, std::string>> found;  // key, fate
  {
    KeptXmlFiles kept;
    db::Query q(tr, "destinos");
    q.setForwardOnly(true);
    q.setSql("select empresa, chave, motivo from nfenumeros where cstat is null and char_length(trim(chave))=44");
    for (q.open(); !q.eof(); q.next()) {
      const std::string key = q.fieldByName("CHAVE").asString();
      std::string fate = fateIn(q.fieldByName("MOTIVO").asString());
      if (fate.empty()) fate = keptFate(kept, q.fieldByName("EMPRESA").asInt64(), key.substr(key.find_first_not_of(' '), 44));
      if (!fate.empty()) found.emplace_back(key, std::move(fate));
    }
  }
  for (const auto& [key, fate] : found)
    db::execute(tr, "update nfenumeros set cstat=:s where chave=:c and cstat is null", {{"s", fate}, {"c", key}});
  tr.commit();
}

}  // namespace lumenar::core
