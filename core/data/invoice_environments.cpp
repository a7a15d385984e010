#include "core/data/invoice_environments.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

// The first tpAmb of a kept NF-e (its ide's; the protocol after it says the
// same); empty when neither file is kept or names one.
std::string keptEnvironment(std::int64_t company, const std::string& key) {
  const std::filesystem::path folder = storedXmlFolder(static_cast<int>(company));
  for (const char* suffix : {"-nfe.xml", "-den.xml"}) {
    std::ifstream in(folder / (key + suffix), std::ios::binary);
    if (!in) continue;
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t at = xml.find("<tpAmb>");
    if (at == std::string::npos) continue;
    const char value = at + 7 < xml.size() ? xml[at + 7] : ' ';
    if (value == '1' || value == '2') return std::string(1, value);
  }
  return {};
}

}  // namespace

void recordInvoiceEnvironments(db::Transaction& tr) {
  std::vector<std::pair<std::int64_t, std::string>> rows;  // code, environment
  {
    db::Query q(tr, "ambientes");
    q.setForwardOnly(true);
    q.setSql("select codigo, empresa, chave from notas where tpamb is null and char_length(trim(chave))=44");
    for (q.open(); !q.eof(); q.next()) {
      const std::string kept = keptEnvironment(q.fieldByName("EMPRESA").asInt64(), q.fieldByName("CHAVE").asString());
      rows.emplace_back(q.fieldByName("CODIGO").asInt64(), kept.empty() ? "1" : kept);
    }
  }
  for (const auto& [code, environment] : rows)
    db::execute(tr, "update notas set tpamb=:t where codigo=:k and tpamb is null", {{"t", environment}, {"k", code}});
  tr.commit();
}

}  // namespace lumenar::core
