// "Upgrade": adds the newest columns to a database made before they existed.
// The first statement the server refuses (on an up-to-date database, the
// first one) ends the handler with the server's error in the error box,
// without the commit: what ran before stays in the shared transaction.
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

struct UpgradeStep {
  const char* sql;
  const char* message;
};

constexpr UpgradeStep kUpgradeSteps[] = {
    {"ALTER TABLE ITENSORCA ADD RCP CHAR(1)", "alteracao 4"},
    {"ALTER TABLE produtos ADD pastacertificadoitem VarCHAR(200)", "alteracao 4"},
    {"ALTER TABLE EMPRESA ADD EMPPISCOF  VARCHAR(1)", "alteracao 5"},
    {"ALTER TABLE CONDPAGTO ADD VALORMAXIMO  numeric(10,2)", "alteracao 4"},
};

}  // namespace

void TFormlogin::btupgradClick() {
  if (!verifiedAdministrator()) return;
  forms::Dialogs& dialogs = application().dialogs();
  db::Statement& sele = dm().sele;
  for (const UpgradeStep& step : kUpgradeSteps) {
    sele.close();
    sele.sql().clear();
    sele.sql().add(step.sql);
    sele.execQuery();
    dialogs.message(step.message);
  }
  dm().IB_TVKTAB.commitRetaining();
  dialogs.message("Campos acrescentados com sucesso");
}

}  // namespace lumenar::core
