#include "invoices/key_company.h"

#include "core/routines/text_routines.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

std::optional<KeyCompany> companyOfKey(db::Transaction& tr, std::string_view key, std::int64_t preferred) {
  if (key.size() != 44) return std::nullopt;
  const std::string cnpj(key.substr(6, 14));
  db::Query q(tr, "keycompany");
  q.setSql("select codigo,nome,cnpj from empresa order by codigo");
  std::optional<KeyCompany> found;
  for (q.open(); !q.eof(); q.next()) {
    if (core::DigitsOnly(q.fieldByName("CNPJ").asString()) != cnpj) continue;
    KeyCompany c{q.fieldByName("CODIGO").asInt64(), q.fieldByName("NOME").asString()};
    if (!found || c.codigo == preferred) found = c;
    if (c.codigo == preferred) break;
  }
  return found;
}

KeyCompany companyByCode(db::Transaction& tr, std::int64_t codigo) {
  const db::Value nome = db::selectValue(tr, "select nome from empresa where codigo=:c", {{"c", codigo}});
  return {codigo, db::isNull(nome) ? std::string() : db::toText(nome)};
}

std::string companyText(const KeyCompany& c) {
  return "empresa " + std::to_string(c.codigo) + (c.nome.empty() ? std::string() : " - " + c.nome);
}

}  // namespace lumenar::invoices
