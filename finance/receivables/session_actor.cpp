/*
 * Turns the session into plain values and a callback, so the operations given them need no
 * session.
 */
#include "finance/receivables/session_actor.h"

#include "core/funcoes/funcoes.h"
#include "core/session.h"
#include "core/state.h"

namespace lumenar::finance {

Actor sessionActor(const core::Session& session) {
  Actor a;
  a.userCode = session.state.authenticatedUserCode;
  core::Tfrmfuncoes* funcoes = session.frmfuncoes;
  // Without an open user row the name stays empty; the code is set regardless.
  if (funcoes && funcoes->fusuario.active() && !funcoes->fusuario.isEmpty())
    a.userName = funcoes->fusuario.fieldByName("NOME").asString();
  a.terminal = session.state.vterminal;
  a.now = {today(), timeNow()};
  return a;
}

std::function<void(std::int64_t product)> stockRecount(core::Session& session) {
  core::Tfrmfuncoes* funcoes = session.frmfuncoes;
  // Fixed now, not at each call; frmfuncoes must outlive the callback.
  const Date tomorrow = addDays(today(), 1);
  return [funcoes, tomorrow](std::int64_t product) {
    if (funcoes) funcoes->RecalcProductStock(0, 0, product, tomorrow);
  };
}

}  // namespace lumenar::finance
