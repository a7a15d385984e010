#include "core/data/invoice_environments.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/kept_xml_files.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

// The first tpAmb of a kept NF-e (its ide's; the protocol after it says the
// same); empty when neither file is kept or names one.
std::string keptEnvironment(KeptXmlFiles& kept, std::int64_t company, const std::string& key) {
  for (const char* suffix : {"-nfe.xml", "-den.xml"}) {
    const std::string xml = kept.text(company, key + suffix);
    const std::size_t at = xml.find("<tpAmb>");
    if (at == std::string::npos) continue;
    const char value = at + 7 < xml.size() ? xml[at + 7] : ' ';
    if (value == '1' || value == '2') return std::string(1, value);
  }
  return {};
}

}  // namespace

void recordInvoiceEnvironments(db::Transaction& tr) {
  // Only a kept homologation NF-e is told one by one; every other row with a
  // key counted as production's, and one statement says so.
  std::vector<std::int64_t> homologation;
  {
    KeptXmlFiles kept;
    db::Query q(tr, "ambientes");
    q.setForwardOnly(true);
    q.setSql("select codigo, empresa, chave from notas where tpamb is null and char_length(trim(chave))=44");
    for (q.open(); !q.eof(); q.next())
      if (keptEnvironment(kept, q.fieldByName("EMPRESA").asInt64(), q.fieldByName("CHAVE").asString()) == "2")
        homologation.push_back(q.fieldByName("CODIGO").asInt64());
  }
  for (const std::int64_t code : homologation)
    db::execute(tr, "update notas set tpamb='2' where codigo=:k and tpamb is null", {{"k", code}});
  db::execute(tr, "update notas set tpamb='1' where tpamb is null and char_length(trim(chave))=44");
  tr.commit();
}

namespace {

// The SQL condition that an invoice of the row's number and company, of the
// environment given, stands (not cancelled, not a draft).
std::string standing(const char* row, const char* environment) {
  return std::string("exists (select 1 from notas n where n.nota=") + row + ".nota and n.empresa=" + row +
         ".empresa and coalesce(n.tpamb,'1')='" + environment + "' and coalesce(n.cancelada,'') not in ('S','X'))";
}

}  // namespace

void recordLinkEnvironments(db::Transaction& tr) {
  // A database that never kept a homologation invoice has nothing to tell.
  if (db::isNull(db::selectValue(tr, "select first 1 1 from notas where tpamb='2'"))) {
    tr.commit();
    return;
  }
  const std::string keyOfHomologation =
      "exists (select 1 from notas n where n.nota=c.nota and n.empresa=c.empresa and n.chave=c.chavenfe and "
      "n.tpamb='2' and coalesce(n.cancelada,'')<>'X')";
  const std::string keyOfAny =
      "exists (select 1 from notas n where n.nota=c.nota and n.empresa=c.empresa and n.chave=c.chavenfe and "
      "coalesce(n.cancelada,'')<>'X')";
  db::execute(tr, "update contarec c set c.tpambnota='2' where c.nota>0 and c.tpambnota is null and (" +
                      keyOfHomologation + " or (not " + keyOfAny + " and not " + standing("c", "1") + " and " +
                      standing("c", "2") + "))");
  db::execute(tr,
              "update itenspedido i set i.tpambnota='2' where i.nota>0 and i.tpambnota is null and (exists (select 1 "
              "from contarec c where c.pedido=i.pedido and c.nota=i.nota and c.empresa=i.empresa and "
              "c.tpambnota='2') or (not exists (select 1 from contarec c where c.pedido=i.pedido and c.nota=i.nota "
              "and c.empresa=i.empresa) and not " +
                  standing("i", "1") + " and " + standing("i", "2") + "))");
  tr.commit();
}

}  // namespace lumenar::core
