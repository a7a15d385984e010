// "Excluir": a product goes with its quote lines, and an audit row in CAIXA
// keeps who deleted it, when, from where and why; the writes take effect
// together or not at all. A product with confirmed sale or purchase lines
// stays: deleting those lines would rewrite the history of sales, stock and
// commissions already closed.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/titles/cash_entry.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kMinimumReason = 5;
constexpr const char* kHasMovement = "Produto com movimento (vendas ou compras) não pode ser excluído.";
// Room in CAIXA's columns (the window's page names are not in sight here).
constexpr std::size_t kDescricaoRoom = 39;  // DESCRICAO holds "Prod Exc " and this much more
constexpr std::size_t kObsLength = 200;
constexpr std::size_t kPedinternoLength = 20;

}  // namespace

db::Value TFormproduto::currentCode(db::DataSet& d) {
  if (!d.active()) d.open();
  return d.isEmpty() ? db::Value{} : d.fieldByName("CODIGO").value();
}

bool TFormproduto::hasMovement(std::int64_t code) {
  return !db::isNull(db::selectValue(dm().IB_TVKTAB,
                                     "select first 1 1 from rdb$database where exists (select 1 from itenspedido "
                                     "where produto=:vvenda) or exists (select 1 from itenscompra where produto=:vcompra)",
                                     {{"vvenda", code}, {"vcompra", code}}));
}

void TFormproduto::BitBtn3Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (userFlag("O002") != "S") {
    dialogs.message("Opção não disponível para o usuário");
    return;
  }
  if (listedCode() == 0) return;
  achapro();
  if (hasMovement(listedCode())) {
    dialogs.message(kHasMovement);
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  if (!dialogs.confirm("Será excluído todos os lançamentos. Confirma ?")) return;
  const std::string reason = trimmed(dialogs.inputBox("Descreva um motivo da exclusão (mínimo 5 dig.)", "Motivo", ""));
  if (utf8Length(reason) < kMinimumReason) {
    dialogs.message("produto não será excluído. Não foi definido uma razão");
    return;
  }
  deleteProduct(listedCode(), qproduto.fieldByName("NOME").asString(), reason);
}

void TFormproduto::deleteProduct(std::int64_t code, const std::string& name, const std::string& reason) {
  core::Tconexao& d = dm();
  std::string user = "0";
  std::string userName;
  if (session.frmfuncoes && session.frmfuncoes->fusuario.active() && !session.frmfuncoes->fusuario.isEmpty()) {
    user = session.frmfuncoes->fusuario.fieldByName("COD").asString();
    userName = session.frmfuncoes->fusuario.fieldByName("NOME").asString();
  }
  const std::string codeText = std::to_string(code);
  const std::string descricao =
      "Prod Exc " + codeText + " " +
      utf8Substr(name, 0, codeText.size() < kDescricaoRoom ? kDescricaoRoom - codeText.size() : 0);
  const std::string who = "Usuario " + user + " " + toBr(today()) + " " + toIso(timeNow()) + " " + userName + " " +
                          session.state.vterminal + " ";
  // The reason gives way when the rest leaves it too little room.
  const std::size_t room = utf8Length(who) < kObsLength ? kObsLength - utf8Length(who) : 0;
  const std::string obs = utf8Substr(who + utf8Substr(reason, 0, room), 0, kObsLength);
  finance::CashEntry audit;
  audit.descricao = descricao;
  audit.cadastro = audit.vencimento = audit.baixa = today();
  audit.grupo = db::toInt64(currentCode(d.grupocta));
  audit.conta = db::toInt64(currentCode(d.ctagrupo));
  audit.subconta = db::toInt64(currentCode(d.subctagrupo));
  audit.banco = db::toInt64(currentCode(d.banco));
  audit.carteira = db::toInt64(currentCode(d.carteira));
  audit.pagto = db::toInt64(currentCode(d.Condpagto));
  if (const db::Value motivo = currentCode(d.cancelamotivo); !db::isNull(motivo)) audit.motivo = db::toInt64(motivo);
  audit.empresa = companyCode();
  audit.registro = 0;
  audit.obs = obs;
  audit.pedinterno = utf8Substr(session.state.vterminal, 0, kPedinternoLength);
  product().close();
  loadedCode_ = 0;
  try {
    db::Savepoint unit(d.IB_TVKTAB);
    // Another terminal may have sold or bought it since the question.
    if (hasMovement(code)) {
      unit.rollback();
      session.app.dialogs().message(kHasMovement);
      return;
    }
    for (const char* sql : {"delete from itensorca where produto=:vprod", "delete from produtos where codigo=:vprod"})
      db::execute(d.IB_TVKTAB, sql, {{"vprod", code}});
    finance::insertCashEntry(d.IB_TVKTAB, audit);
    unit.release();
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    return;
  }
  d.IB_TVKTAB.commitRetaining();
  qproduto.refresh();
}

}  // namespace lumenar::registrations
