#include "sales/document/cancelaos.h"

#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "sales/document/quote_document.h"

namespace lumenar::sales {

namespace {
constexpr std::size_t kTerminalLength = 15;
}

std::string deletionKind(std::string_view documentTipo) {
  return documentTipo == tipo::kCompra ? "Orc.Compra" : "Orc.Venda";
}

void logDeletion(db::Transaction& tr, db::Query& document, const Deletion& who) {
  db::execute(tr,
              "insert into cancelaos (motivo, valor, dataos, datacancela, vendedor, cliente, usuario, numorc, "
              "terminal, tipo) values (:vmot, :vval, :vdtos, :vdtcan, :vvend, :vcli, :vusu, :vnum, :vterm, :vtipo)",
              {{"vmot", who.motivo ? db::Value{*who.motivo} : db::Value{}},
               {"vval", document.fieldByName("TOTALLIQ").value()},
               {"vdtos", document.fieldByName("DTORCA").value()},
               {"vdtcan", who.today},
               {"vvend", document.fieldByName("VENDEDOR").value()},
               {"vcli", document.fieldByName("CODCLI").value()},
               {"vusu", who.usuario},
               {"vnum", document.fieldByName("CODIGO").value()},
               {"vterm", utf8Substr(who.terminal, 0, kTerminalLength)},
               {"vtipo", deletionKind(document.fieldByName("TIPO").asString())}});
}

void deleteDocument(db::Transaction& tr, db::Query& document, const Deletion& who) {
  const db::Value numero = document.fieldByName("CODIGO").value();
  db::Savepoint unit(tr);
  db::execute(tr, "delete from itensorca where itensorca.orcamento=:vdorca", {{"vdorca", numero}});
  logDeletion(tr, document, who);
  db::execute(tr, "delete from orcamento where orcamento.codigo=:vdorca", {{"vdorca", numero}});
  unit.release();
}

}  // namespace lumenar::sales
