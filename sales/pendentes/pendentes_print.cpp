// A double click on the quotes, items or "Geral" grid previews the selected
// sale document on the full-page quote layout: it becomes a quote (under a
// row lock), its weight is summed, the values are printed when the user may
// see them and wants them, and the logo is the logged company's (quotes
// grid) or the document's company's ("Geral"). "Geral" then lists that
// document alone. Purchases print nothing here.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/order_print.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/state.h"

namespace lumenar::sales {

namespace {
constexpr int kFullPageQuote = 0;  // the print type of "pedido3"
constexpr int kQuoteOperation = 1;
}  // namespace

bool TFrmpendentes::turnIntoQuote(std::int64_t codigo) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  try {
    db::Query lock(tr, "lock");
    lock.setSql("select codigo from orcamento where codigo=:vcod with lock");
    lock.paramByName("vcod").setAsInteger(codigo);
    lock.open();
    if (lock.eof()) {
      unit.rollback();
      session.app.dialogs().message(kDocumentGone);
      return false;
    }
    db::execute(tr, "update orcamento set vo=:vvo where orcamento.codigo=:vcod", {{"vvo", std::string("O")}, {"vcod", codigo}});
  } catch (const db::DbError& e) {
    unit.rollback();
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message(db::kRowInUse);
    return false;
  }
  tr.commitRetaining();
  unit.endedByCommit();
  return true;
}

void TFrmpendentes::printQuote(bool fromGeral) {
  if (purchases()) return;
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.sales.printOrder))) return;
  if (!turnIntoQuote(codigo)) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  sales.vpesopedido = db::toDecimal(
      db::selectValue(tr,
                      "select coalesce(sum(i.qtde * p.peso), 0) from itensorca i join produtos p on p.codigo=i.produto "
                      "where i.orcamento=:vcod",
                      {{"vcod", codigo}}),
      6);
  sales.vimpvaloresorc = "n";
  if (userFlag("O036") == "S" && session.app.dialogs().confirm("Deseja imprimir valores ?"))
    sales.vimpvaloresorc = "s";

  OrderPrint print;
  print.printType = kFullPageQuote;
  print.operation = kQuoteOperation;
  readOrderForPrint(tr, codigo, sales.vordemitens.empty() ? "itensorca.codigo" : sales.vordemitens, print);
  const db::Value condition =
      db::selectValue(tr, "select c.nome from condpagto c join orcamento o on o.codpagto=c.codigo where o.codigo=:vcod",
                      {{"vcod", codigo}});
  print.condicao = db::isNull(condition) ? std::string() : db::toText(condition);
  const db::Value company =
      db::selectValue(tr, "select empresa from orcamento where codigo=:vcod", {{"vcod", codigo}});
  print.logo = fromGeral ? "c:\\txt1\\logo" + (db::isNull(company) ? std::string("0") : db::toText(company)) + ".jpg"
                         : session.state.vlogo;
  session.sales.printOrder(print);
  if (fromGeral) openQuery(orcager, {"select * from orcamento where codigo=:vcod", {{"vcod", codigo}}});
}

}  // namespace lumenar::sales
