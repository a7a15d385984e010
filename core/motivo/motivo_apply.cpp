// "Aplicar": the chosen row becomes the value of one column over many products
// or clients, the scope being every row, the rows not filled in, or the rows
// the products or clients window listed in its last search.
#include <vector>

#include "core/data/conexao.h"
#include "core/motivo/apply_targets.h"
#include "core/motivo/motivo.h"
#include "core/routines/ipi_situation.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

namespace {
void postPending(db::DataSet& d) {
  if (d.state() == db::DataSetState::Edit || d.state() == db::DataSetState::Insert) d.post();
}
}  // namespace

void TFormmotivo::aplicaClick() {
  const ApplyTarget* target = findApplyTarget(session.state.vtipomotivo);
  if (!target || list().isEmpty()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Value value;
  switch (target->value) {
    case ApplyValue::Code:
      value = list().fieldByName("CODIGO").asInt64();
      break;
    case ApplyValue::Name:
      value = list().fieldByName("NOME").asString();
      break;
    case ApplyValue::IpiSituation: {
      const std::optional<std::string> code = IpiSituationOfName(list().fieldByName("NOME").asString());
      if (!code) {
        dialogs.message(kQipNameWithoutSituation);
        return;
      }
      value = *code;
      break;
    }
  }
  // Checked before anything is asked: the column would refuse the value only
  // after the user chose a scope, with the engine's truncation error.
  if (const std::string misfit = applyValueMisfit(*target, db::toText(value)); !misfit.empty()) {
    dialogs.message(misfit);
    return;
  }
  dialogs.message("Essa opção altera os itens para a opção que está escolhido na tela");
  if (!dialogs.confirm("Deseja realmente definir essa opção nos itens ?")) return;
  const std::optional<ApplyScope> scope =
      applyScope(dialogs.inputBox("T-B-P", "T-Todos / B-Não preenchidos / P-Pesquisados", "B"));
  if (!scope) {
    dialogs.message("Resposta inválida");
    return;
  }

  db::Statement& sele = dm().sele;
  sele.close();
  sele.sql().setText(applyStatement(*target, *scope));
  sele.paramByName("vvalor").setValue(value);
  if (*scope != ApplyScope::Listed) {
    sele.execQuery();
  } else {
    const auto& listed =
        target->table == ApplyTable::Clients ? session.clients.listedCodes : session.products.listedCodes;
    for (std::int64_t code : listed ? listed() : std::vector<std::int64_t>{}) {
      sele.paramByName("vcod").setAsInteger(code);
      sele.execQuery();
    }
  }

  postPending(dm().produtos);
  postPending(dm().cliente);
  dialogs.message("Campo atualizado");
}

}  // namespace lumenar::core
