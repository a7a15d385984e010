#include "sales/flags/flags.h"

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/session.h"

namespace lumenar::sales {

Right rightOf(std::string_view flag) {
  if (flag == "S") return Right::Granted;
  if (flag == "N") return Right::Refused;
  return Right::Unset;
}

std::string userFlag(core::Session& session, std::string_view column) {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

Right userRight(core::Session& session, std::string_view column) { return rightOf(userFlag(session, column)); }

std::string systemSwitch(core::Session& session, std::string_view column) {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  if (!config.active()) config.open();
  const db::Field* f = config.isEmpty() ? nullptr : config.findField(column);
  return f ? f->asString() : std::string();
}

}  // namespace lumenar::sales
