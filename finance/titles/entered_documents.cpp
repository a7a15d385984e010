/*
 * Looks up and records which purchase entry a supplier's document key belongs to. A caller asks
 * enteredDocument first, and after entering the document calls recordEnteredDocument in the same
 * transaction, so that the entry and its record are kept or undone together.
 */
#include "finance/titles/entered_documents.h"

#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

std::optional<EnteredDocument> enteredDocument(db::Transaction& tr, std::string_view key) {
  db::Query q(tr, "docentrada");
  // A record counts only while a purchase item or a payable still carries its number; otherwise
  // the key reads as never entered.
  q.setSql(
      "select d.pedido, d.orcamento from docentrada d where d.chave=:vchave and (exists (select 1 from itenscompra i "
      "where i.pedido=d.pedido) or exists (select 1 from contapag p where p.pedido=d.pedido))");
  q.setParam("vchave", std::string(key));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  EnteredDocument d;
  d.pedido = q.fieldByName("PEDIDO").isNull() ? 0 : q.fieldByName("PEDIDO").asInt64();
  if (!q.fieldByName("ORCAMENTO").isNull()) d.orcamento = q.fieldByName("ORCAMENTO").asInt64();
  return d;
}

void recordEnteredDocument(db::Transaction& tr, std::string_view key, std::string_view model, std::int64_t pedido,
                           std::optional<std::int64_t> orcamento, Date day) {
  // Matching on the key overwrites a stale record instead of failing on the duplicate.
  db::execute(tr,
              "update or insert into docentrada (chave, modelo, pedido, orcamento, data) values (:vchave, :vmodelo, "
              ":vped, :vorca, :vdata) matching (chave)",
              {{"vchave", std::string(key)},
               {"vmodelo", std::string(model)},
               {"vped", pedido},
               {"vorca", orcamento ? db::Value{*orcamento} : db::Value{}},
               {"vdata", day}});
}

std::string entryName(const EnteredDocument& entered) { return "Lançamento " + std::to_string(entered.pedido); }

}  // namespace lumenar::finance
