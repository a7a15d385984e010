#include "finance/titles/payable_movements.h"

#include "finance/titles/title_settlement.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

std::string movementName(std::int64_t movement, std::int64_t cheque) {
  return "lançamento bancário " + std::to_string(movement) +
         (cheque ? " (cheque " + std::to_string(cheque) + ")" : std::string());
}

}  // namespace

std::optional<PayingMovement> movementPaying(db::Transaction& tr, std::span<const std::int64_t> payables) {
  std::optional<PayingMovement> first;
  db::selectForKeys(
      tr, "select codigo, pedido, coalesce(cheque, 0) cheque from bancario where pedido in (:keys)", payables,
      [&](db::Query& q) {
        const std::int64_t movement = q.fieldByName("CODIGO").asInt64();
        if (first && first->movement < movement) return;
        first = PayingMovement{q.fieldByName("PEDIDO").asInt64(), movement, q.fieldByName("CHEQUE").asInt64()};
      });
  return first;
}

std::string payableDeletionRefusal(const PayingMovement& p) {
  return "A conta a pagar " + std::to_string(p.payable) + " é paga pelo " + movementName(p.movement, p.cheque) +
         ": exclua aquele lançamento antes de excluir a conta. Nada foi excluído.";
}

std::string movementDeletionRefusal(db::Transaction& tr, std::int64_t movement) {
  db::Query q(tr, "movimento");
  q.setSql(
      "select iif(b.baixa is null, 0, 1) compensado, coalesce(b.pedido, 0) pedido, coalesce(b.cheque, 0) cheque, "
      "(select count(*) from contapag p where p.codigo=b.pedido and p.baixa > '1900-01-01') baixada from bancario b "
      "where b.codigo=:c");
  q.setParam("c", movement);
  q.open();
  if (q.isEmpty()) return {};
  const std::int64_t payable = q.fieldByName("PEDIDO").asInt64();
  if (payable <= 0) return {};
  const std::string name = movementName(movement, q.fieldByName("CHEQUE").asInt64());
  if (q.fieldByName("COMPENSADO").asInt64() == 1)
    return "O " + name + " já foi compensado e pagou a conta a pagar " + std::to_string(payable) +
           ": não pode ser excluído.";
  if (q.fieldByName("BAIXADA").asInt64() > 0)
    return "O " + name + " paga a conta a pagar " + std::to_string(payable) +
           ", que já está baixada: faça o estorno da conta antes de excluir o lançamento.";
  return {};
}

std::int64_t clearMovement(db::Transaction& tr, std::int64_t movement, Date day) {
  return db::execute(tr, "update bancario set baixa=:vbx where bancario.codigo=:vcod and bancario.baixa is null",
                     {{"vbx", day}, {"vcod", movement}});
}

std::int64_t settlePaidPayable(db::Transaction& tr, std::int64_t payable, Date day) {
  const std::int64_t title[] = {payable};
  return static_cast<std::int64_t>(
      settleTitles(tr, TitleSide::Payable, title, SettlingRoad::Compensation, SettleStamp{day}).settled.size());
}

}  // namespace lumenar::finance
