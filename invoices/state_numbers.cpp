#include "invoices/state_numbers.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

void holdNumbers(db::Transaction& tr, const HeldNumbers& h) {
  const bool known = !db::isNull(db::selectValue(
      tr, "select first 1 1 from nfenumeros where empresa=:e and nnfini=:a and nnffin=:b and coalesce(chave,'')=:c",
      {{"e", h.empresa}, {"a", h.first}, {"b", h.last}, {"c", h.chave}}));
  if (known) return;
  db::execute(tr,
              "insert into nfenumeros (empresa,serie,nnfini,nnffin,chave,protocolo,motivo,data) values "
              "(:e,:s,:a,:b,:c,:p,:m,:d)",
              {{"e", h.empresa},
               {"s", h.serie.substr(0, 3)},
               {"a", h.first},
               {"b", h.last},
               {"c", h.chave.empty() ? db::Value{} : db::Value{h.chave}},
               {"p", h.protocolo.empty() ? db::Value{} : db::Value{h.protocolo.substr(0, 30)}},
               {"m", h.motivo.substr(0, 255)},
               {"d", h.data}});
}

std::int64_t highestHeld(db::Transaction& tr, std::int64_t company) {
  return db::toInt64(
      db::selectValue(tr, "select coalesce(max(nnffin),0) from nfenumeros where empresa=:e", {{"e", company}}));
}

bool numberHeld(db::Transaction& tr, std::int64_t company, std::int64_t number) {
  return !db::isNull(db::selectValue(tr, "select first 1 1 from nfenumeros where empresa=:e and :n between nnfini and nnffin",
                                     {{"e", company}, {"n", number}}));
}

std::optional<std::int64_t> firstNumberNotFree(db::Transaction& tr, std::int64_t company, std::int64_t first,
                                               std::int64_t last, std::int64_t except) {
  // An issued invoice (authorised or awaiting the state) or one cancelled
  // after its authorisation; a draft, or an invoice the state never had,
  // leaves its number free.
  const db::Value invoice = db::selectValue(
      tr,
      "select min(nota) from notas where empresa=:e and nota between :a and :b and coalesce(cancelada,'')<>'X' and "
      "(cancelada is null or coalesce(protocolo,'')<>'') and codigo<>:k",
      {{"e", company}, {"a", first}, {"b", last}, {"k", except}});
  const db::Value recorded = db::selectValue(
      tr, "select min(maxvalue(nnfini,:a)) from nfenumeros where empresa=:e and nnfini<=:b and nnffin>=:a",
      {{"e", company}, {"a", first}, {"b", last}});
  std::optional<std::int64_t> out;
  for (const db::Value& v : {invoice, recorded})
    if (!db::isNull(v) && (!out || db::toInt64(v) < *out)) out = db::toInt64(v);
  return out;
}

}  // namespace lumenar::invoices
