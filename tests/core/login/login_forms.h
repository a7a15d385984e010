#pragma once
// The login window and the shared functions window, created as the program
// creates them at start and handed to the session: most window fixtures need
// both before their own window can open.
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/session.h"
#include "platform/forms/application.h"

namespace lumenar::core::test {

inline void openLoginForms(forms::Application& app, Session& session, TFormlogin*& login, Tfrmfuncoes*& funcoes) {
  login = &app.createForm<TFormlogin>(session);
  session.Formlogin = login;
  login->config.open();
  funcoes = &app.createForm<Tfrmfuncoes>(session);
  session.frmfuncoes = funcoes;
}

}  // namespace lumenar::core::test
