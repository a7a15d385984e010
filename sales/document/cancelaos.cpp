#include "sales/document/cancelaos.h"

#include <vector>

#include "platform/base/codepage.h"
#include "platform/db/key_list.h"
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

void deleteDocument(db::Transaction& tr, db::Query& document, const Deletion& who) {
  const std::int64_t numero = document.fieldByName("CODIGO").asInt64();
  deleteDocuments(tr, std::span<const std::int64_t>(&numero, 1), who, std::nullopt);
}

std::int64_t deleteDocuments(db::Transaction& tr, std::span<const std::int64_t> codes, const Deletion& who,
                             std::optional<std::int64_t> onlyMarkedBy) {
  db::Savepoint unit(tr);
  std::int64_t deleted = 0;
  for (std::size_t first = 0; first < codes.size(); first += db::kKeysPerStatement) {
    const std::span<const std::int64_t> batch = codes.subspan(first, std::min(db::kKeysPerStatement, codes.size() - first));
    // Locked and the rule read again; only what passes is logged and deleted.
    db::Query q(tr, "deletaorcs");
    std::string sql = "select codigo from orcamento where codigo in " + db::keyListParams(batch.size());
    if (onlyMarkedBy) sql += " and vendedor=:vvend and liberado=:vterm";
    q.setSql(sql + " with lock");
    for (std::size_t i = 0; i < batch.size(); ++i) q.paramByName("vkey" + std::to_string(i)).setAsInteger(batch[i]);
    if (onlyMarkedBy) {
      q.paramByName("vvend").setAsInteger(*onlyMarkedBy);
      q.paramByName("vterm").setAsString(who.terminal);
    }
    q.open();
    std::vector<std::int64_t> kept;
    for (; !q.eof(); q.next()) kept.push_back(q.fieldByName("CODIGO").asInt64());
    q.close();
    if (kept.empty()) continue;
    db::executeForKeys(tr, "delete from itensorca where itensorca.orcamento in (:keys)", kept);
    if (who.logged)
      db::executeForKeys(
          tr,
          "insert into cancelaos (motivo, valor, dataos, datacancela, vendedor, cliente, usuario, numorc, terminal, "
          "tipo) "
          "select cast(:vmot as integer), totalliq, dtorca, cast(:vdtcan as date), vendedor, codcli, "
          "cast(:vusu as integer), codigo, cast(:vterm as varchar(15)), "
          "iif(tipo = cast(:vcompra as varchar(1)), cast(:vkcompra as varchar(20)), cast(:vkvenda as varchar(20))) "
          "from orcamento where codigo in (:keys) order by codigo",
          kept,
          {{"vmot", who.motivo ? db::Value{*who.motivo} : db::Value{}},
           {"vdtcan", who.today},
           {"vusu", who.usuario},
           {"vterm", utf8Substr(who.terminal, 0, kTerminalLength)},
           {"vcompra", std::string(tipo::kCompra)},
           {"vkcompra", deletionKind(tipo::kCompra)},
           {"vkvenda", deletionKind("")}});
    deleted += db::executeForKeys(tr, "delete from orcamento where orcamento.codigo in (:keys)", kept);
  }
  unit.release();
  return deleted;
}

}  // namespace lumenar::sales
