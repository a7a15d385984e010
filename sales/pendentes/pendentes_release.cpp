// "Liberar/Bl.": an approver looks at the client's overdue titles, credit
// limit and open total, and releases or blocks the document under his own
// name. A release ("Lib.: ...") lets the sale confirmation's overridable
// checks pass; a block ("Blo.: ...") takes a release back.
//
// Who approves: the approver box starts on the logged user. Another staff
// member always gives his own password, checked against his stored hash; the
// logged user approving himself gives it when his O037 asks for it. The
// password field shows exactly when a password will be checked.
#include "core/data/conexao.h"
#include "core/security/password.h"
#include "core/state.h"
#include "platform/base/decimal.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_document.h"
#include "sales/document/release_mark.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/pendentes/staff_row.h"

namespace lumenar::sales {

namespace {
constexpr const char* kNotAllowed = "Função não permitida para este usuário";

std::string money(const db::Value& v) { return formatMoney(db::toDecimal(v, 2)); }
}  // namespace

void TFrmpendentes::btnliberaClick() {
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    session.app.dialogs().message(kChooseDocument);
    return;
  }
  if (heldBySalesWindow(codigo)) return;
  gsenha.clear();

  core::Tconexao& dm = session.conexao;
  const std::int64_t user = session.state.authenticatedUserCode;
  if (dm.codigos.active() && !dm.codigos.isEmpty()) {
    if (dm.codigos.state() == db::DataSetState::Browse) dm.codigos.edit();
    dm.codigos.fieldByName("VENDEDOR").setAsInteger(user);
  }
  qliberador.reopen();
  dbcolaboralib.setKeyValue(db::Value{user});

  const db::Value cliente = qorcamento.fieldByName("CODCLI").value();
  pende.close();
  pende.paramByName("vcli").setValue(cliente);
  pende.paramByName("vvenc").setValue(db::Value{addDays(today(), 1)});
  pende.open();
  qvncli.close();
  qvncli.paramByName("vcod").setValue(cliente);
  qvncli.open();
  pendtot.close();
  pendtot.paramByName("vcli").setValue(cliente);
  pendtot.open();

  Label4.setCaption(qvncli.isEmpty() ? std::string() : qvncli.fieldByName("NOME").asString());
  Label6.setCaption(money(qvncli.isEmpty() ? db::Value{} : qvncli.fieldByName("CREDITO").value()));
  Label7.setCaption(money(pendtot.fieldByName("TOTAL").value()));
  showPanel(ppend, codigo);
  approverChanged();
}

void TFrmpendentes::dbcolaboralibClick() { approverChanged(); }

bool TFrmpendentes::approverGivesPassword(const StaffRow& approver) const {
  return approver.cod != session.state.authenticatedUserCode || approver.o037 == "S";
}

// "Liberar" and "Bloqueia" follow the approver's O017; the password field
// shows when his password will be asked.
void TFrmpendentes::approverChanged() {
  const db::Value chosen = dbcolaboralib.keyValue();
  std::optional<StaffRow> approver;
  if (!db::isNull(chosen)) approver = readStaff(session.conexao.IB_TVKTAB, db::toInt64(chosen));
  const bool may = approver && approver->o017 == "S" && security::isLoginUser(approver->o041);
  btnliberar.setEnabled(may);
  btnbloqueia.setEnabled(may);
  const bool password = !approver || approverGivesPassword(*approver);
  lsenha.setVisible(password);
  gsenha.setVisible(password);
}

void TFrmpendentes::btnliberarClick() {
  vtipolibera = liberado::kLiberaPrefix;
  libera();
}

void TFrmpendentes::btnbloqueiaClick() {
  vtipolibera = liberado::kBloqueiaPrefix;
  libera();
}

void TFrmpendentes::libera() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::Value chosen = dbcolaboralib.keyValue();
  // Read now: a right or a password changed since the panel opened counts.
  const std::optional<StaffRow> approver = db::isNull(chosen) ? std::nullopt : readStaff(tr, db::toInt64(chosen));
  if (!approver || approver->o007 != "S" || approver->o017 != "S" || !security::isLoginUser(approver->o041)) {
    dialogs.message(kNotAllowed);
    return;
  }
  if (approverGivesPassword(*approver) && (gsenha.text().empty() || !approver->passwordMatches(gsenha.text()))) {
    dialogs.message("Senha inválida");
    gsenha.setFocus();
    return;
  }
  std::int64_t updated = 0;
  try {
    updated = db::execute(
        tr, "update orcamento set liberado=:vlibera where codigo=:vcod",
        {{"vlibera", releaseMark(vtipolibera, approver->nome, session.state.vterminal)}, {"vcod", panelDocument_}});
  } catch (const db::DbError& e) {
    // Another terminal holds the document; it keeps its state.
    if (e.isLockConflict())
      dialogs.message("Usuário está bloqueando o acesso de liberação");
    else
      dialogs.showException(e);
    return;
  }
  if (updated == 0)
    dialogs.message(kDocumentGone);
  else
    dialogs.message(vtipolibera == liberado::kBloqueiaPrefix ? "Bloqueio efetuado com sucesso"
                                                             : "Liberação efetuada com sucesso");
  const int row = panelRow_;
  hidePanel();
  rereadList(row);
  tr.commitRetaining();
}

}  // namespace lumenar::sales
