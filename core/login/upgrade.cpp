// "Upgrade": adds the newest columns to a database made before they existed.
// Only the columns the database lacks are added, each followed by its
// message; on an up-to-date database nothing runs and the user is told the
// fields already exist. A statement the server refuses ends the handler with
// its error in the error box, without the commit: what ran before stays in
// the shared transaction.
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

struct UpgradeStep {
  const char* table;
  const char* column;
  const char* sql;
  const char* message;
};

constexpr UpgradeStep kUpgradeSteps[] = {
    {"ITENSORCA", "RCP", "ALTER TABLE ITENSORCA ADD RCP CHAR(1)", "alteracao 4"},
    {"PRODUTOS", "PASTACERTIFICADOITEM", "ALTER TABLE produtos ADD pastacertificadoitem VarCHAR(200)", "alteracao 4"},
    {"EMPRESA", "EMPPISCOF", "ALTER TABLE EMPRESA ADD EMPPISCOF  VARCHAR(1)", "alteracao 5"},
    {"CONDPAGTO", "VALORMAXIMO", "ALTER TABLE CONDPAGTO ADD VALORMAXIMO  numeric(10,2)", "alteracao 4"},
};

bool hasColumn(db::Transaction& tr, const UpgradeStep& step) {
  return db::toInt64(db::selectValue(tr,
                                     "select count(*) from rdb$relation_fields where rdb$relation_name = :t and "
                                     "rdb$field_name = :c",
                                     {{"t", std::string(step.table)}, {"c", std::string(step.column)}})) > 0;
}

}  // namespace

void TFormlogin::btupgradClick() {
  if (!verifiedAdministrator()) return;
  forms::Dialogs& dialogs = application().dialogs();
  db::Statement& sele = dm().sele;
  std::vector<const UpgradeStep*> missing;
  for (const UpgradeStep& step : kUpgradeSteps)
    if (!hasColumn(dm().IB_TVKTAB, step)) missing.push_back(&step);
  if (missing.empty()) {
    dialogs.message("Os campos desta atualização já existem neste banco de dados. Nada foi alterado.");
    return;
  }
  for (const UpgradeStep* step : missing) {
    sele.close();
    sele.sql().clear();
    sele.sql().add(step->sql);
    sele.execQuery();
    dialogs.message(step->message);
  }
  dm().IB_TVKTAB.commitRetaining();
  dialogs.message("Campos acrescentados com sucesso");
}

}  // namespace lumenar::core
