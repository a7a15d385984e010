// Deletion with a reason: "Excluir" (on every tab but "Geral") opens the
// panel "Classifica a exclusão" on the selected document; "Exc Reg" deletes
// it, "Exc Geral" deletes every document of the list the user may delete in
// bulk. Each deletion takes the lines, one CANCELAOS row and the header
// together; a document that fails is rolled back alone and stops the run,
// those done before it stay deleted and logged.
//
// Rights, of the authenticated user: O061 "S" deletes any listed document;
// otherwise only his own ("Exc Reg") or his own marked by this terminal
// ("Exc Geral"). O061 "N" gives his password for "Exc Reg"; "Exc Geral"
// always asks for it.
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/cancelaos.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/pendentes/staff_row.h"

namespace lumenar::sales {

namespace {
constexpr const char* kWrongPassword = "Senha inválida!";
}

void TFrmpendentes::excluirComMotivo() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    dialogs.message("Todos os orçamentos estão cancelados");
    return;
  }
  if (heldBySalesWindow(codigo)) return;
  if (!dialogs.confirm("Deseja realmente excluir esse orçamento ?")) return;
  cancemot.reopen();
  lsemmotivo.setVisible(cancemot.isEmpty());
  showPanel(classi, codigo);
}

bool TFrmpendentes::chosenReason(std::optional<std::int64_t>& motivo) {
  motivo.reset();
  if (cancemot.isEmpty()) return true;
  if (classi1.itemIndex() < 0) return false;
  motivo = db::toInt64(classi1.keyValue());
  return true;
}

bool TFrmpendentes::ownPasswordConfirmed() {
  const std::optional<StaffRow> me = readStaff(session.conexao.IB_TVKTAB, session.state.authenticatedUserCode);
  if (!me || !session.frmfuncoes) return false;
  std::string typed;
  if (!session.frmfuncoes->PasswordInputBox("Senha do Vendedor " + me->nome, "Senha", typed)) return false;
  return me->passwordMatches(typed);
}

TFrmpendentes::Deleted TFrmpendentes::deletaorc(std::int64_t codigo, DeleteRule rule,
                                                std::optional<std::int64_t> motivo) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const core::CoreState& state = session.state;
  db::Savepoint unit(tr);
  // Read and locked again: the rules and the log take the row as it is now.
  db::Query header(tr, "deletaorc");
  header.setSql(
      "select codigo, totalliq, dtorca, vendedor, codcli, tipo, liberado from orcamento where codigo=:vcod with lock");
  header.paramByName("vcod").setAsInteger(codigo);
  header.open();
  if (header.isEmpty()) return Deleted::Gone;
  const bool own = header.fieldByName("VENDEDOR").asInt64() == state.authenticatedUserCode;
  const bool marked = header.fieldByName("LIBERADO").asString() == state.vterminal;
  if ((rule == DeleteRule::Own && !own) || (rule == DeleteRule::OwnMarked && !(own && marked)))
    return Deleted::NotAllowed;
  deleteDocument(tr, header,
                 Deletion{.motivo = motivo, .usuario = state.authenticatedUserCode, .terminal = state.vterminal});
  unit.release();
  return Deleted::Yes;
}

void TFrmpendentes::btnexcregClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  std::optional<std::int64_t> motivo;
  if (!chosenReason(motivo)) {
    dialogs.message("Deve classificar a exclusão ");
    return;
  }
  const std::string o061 = userFlag("O061");
  const std::int64_t codigo = panelDocument_;
  const int row = panelRow_;
  hidePanel();
  if (heldBySalesWindow(codigo)) return;
  if (o061 == "N" && !ownPasswordConfirmed()) {
    dialogs.message(kWrongPassword);
  } else {
    try {
      switch (deletaorc(codigo, o061 == "S" ? DeleteRule::Any : DeleteRule::Own, motivo)) {
        case Deleted::Yes:
          break;
        case Deleted::Gone:
          dialogs.message(kDocumentGone);
          break;
        case Deleted::NotAllowed:
          dialogs.message("Não tem permissão pra deletar esse orçamento");
          break;
      }
    } catch (const db::DbError& e) {
      dialogs.showException(e);
    }
    session.conexao.IB_TVKTAB.commitRetaining();
  }
  rereadList(row);
}

bool TFrmpendentes::cancelDocument(std::int64_t codigo) {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string o061 = userFlag("O061");
  if (o061 == "N" && !ownPasswordConfirmed()) {
    dialogs.message(kWrongPassword);
    return false;
  }
  Deleted outcome = Deleted::NotAllowed;
  try {
    outcome = deletaorc(codigo, o061 == "S" ? DeleteRule::Any : DeleteRule::Own, std::nullopt);
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  session.conexao.IB_TVKTAB.commitRetaining();
  switch (outcome) {
    case Deleted::Yes:
      return true;
    case Deleted::Gone:
      dialogs.message(kDocumentGone);
      return true;
    case Deleted::NotAllowed:
      dialogs.message("Não tem permissão pra deletar esse orçamento");
      break;
  }
  return false;
}

void TFrmpendentes::btnexcgeralClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const core::CoreState& state = session.state;
  const bool any = userFlag("O061") == "S";
  // What the run will delete: every listed document, or the user's own that
  // this terminal marked; never the one the sales window holds open.
  struct Target {
    int row;
    std::int64_t codigo;
  };
  std::vector<Target> targets;
  const std::int64_t held = documentInSalesWindow();
  const int listed = qorcamento.active() ? qorcamento.recordCount() : 0;
  if (listed > 0) {
    const int at = qorcamento.recNo();
    qorcamento.disableControls();
    for (qorcamento.first(); !qorcamento.eof(); qorcamento.next()) {
      const std::int64_t codigo = qorcamento.fieldByName("CODIGO").asInt64();
      const bool mine = qorcamento.fieldByName("VENDEDOR").asInt64() == state.authenticatedUserCode &&
                        qorcamento.fieldByName("LIBERADO").asString() == state.vterminal;
      if (codigo != held && (any || mine)) targets.push_back({qorcamento.recNo(), codigo});
    }
    qorcamento.setRecNo(at);
    qorcamento.enableControls();
  }
  if (targets.empty()) {
    dialogs.message("Nenhum orçamento selecionado para excluir");
    return;
  }
  if (cancemot.isEmpty()) {
    dialogs.message(kNoDeletionReasons);
    return;
  }
  if (!dialogs.confirm("Serão excluidos " + std::to_string(targets.size()) + " orçamentos. Confirma ?")) {
    hidePanel();
    return;
  }
  std::optional<std::int64_t> motivo;
  if (!chosenReason(motivo) || !motivo) {
    dialogs.message("Classifique o cancelamento");
    return;
  }
  const int row = panelRow_;
  hidePanel();
  prog1.setRange(0, listed);
  if (!ownPasswordConfirmed()) {
    dialogs.message(kWrongPassword);
  } else {
    std::vector<std::int64_t> codes;
    for (const Target& t : targets) codes.push_back(t.codigo);
    try {
      try {
        // All at once: a few statements per thousand documents.
        deleteDocuments(session.conexao.IB_TVKTAB, codes,
                        Deletion{.motivo = motivo, .usuario = state.authenticatedUserCode, .terminal = state.vterminal},
                        any ? std::nullopt : std::optional<std::int64_t>(state.authenticatedUserCode));
        prog1.setPosition(listed);
      } catch (const db::DbError&) {
        // One document refused (held by another terminal, say): the run goes
        // again one by one in list order, so the documents before it are
        // deleted and the error names the one that stopped it.
        for (const Target& t : targets) {
          deletaorc(t.codigo, any ? DeleteRule::Any : DeleteRule::OwnMarked, motivo);
          prog1.setPosition(t.row);
        }
      }
    } catch (const db::DbError& e) {
      dialogs.showException(e);
    }
    // What was deleted before a failure stays deleted and logged.
    session.conexao.IB_TVKTAB.commitRetaining();
  }
  prog1.setPosition(0);
  rereadList(row);
}

void TFrmpendentes::btnexcluirClick() {
  if (pgorcamentos.activePage() == &tsgeral)
    geralExclui();
  else
    excluirComMotivo();
}

}  // namespace lumenar::sales
