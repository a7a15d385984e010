#include "finance/cash/lancacaixa.h"

#include "platform/db/query.h"

namespace lumenar::finance {
namespace {

// The dates, classification and signature both kinds share.
CashEntry fromTitle(db::Query& title, const EntryContext& c) {
  CashEntry e;
  e.cadastro = c.today;
  e.vencimento = c.today;
  e.baixa = c.baixa;
  e.grupo = title.fieldByName("GRUPOCTA").asInt64();
  e.conta = title.fieldByName("CTAGRUPO").asInt64();
  e.subconta = title.fieldByName("SUBCTAGPO").asInt64();
  e.banco = title.fieldByName("BANCOCART").asInt64();
  e.carteira = title.fieldByName("CARTBANCO").asInt64();
  e.pagto = title.fieldByName("CONDPAGTO").asInt64();
  e.empresa = title.fieldByName("EMPRESA").asInt64();
  e.registro = title.fieldByName("CODIGO").asInt64();
  e.pedinterno = c.terminal;
  return e;
}

}  // namespace

CashEntry receiptEntry(db::Query& receivable, const EntryContext& c) {
  CashEntry e = fromTitle(receivable, c);
  e.credito = c.valor;
  e.descricao = receivable.fieldByName("NOME").asString();
  e.npedido = receivable.fieldByName("PEDIDO").asInt64();
  return e;
}

CashEntry paymentEntry(db::Query& payable, const EntryContext& c) {
  CashEntry e = fromTitle(payable, c);
  e.debito = c.valor;
  e.descricao = payable.fieldByName(c.expenseDescription ? "NOME" : "NOME1").asString();
  return e;
}

}  // namespace lumenar::finance
