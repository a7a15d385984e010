// The actions of the menu's buttons and function keys.
#include <initializer_list>
#include <stdexcept>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/menu/menu.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/errors.h"

namespace lumenar::core {

// The rethrow lets the caller still see the failure after the buttons are enabled again. A return
// inside an action leaves only the lambda, so atbtn runs after an early exit too.
void Tmenu1::framed(const std::function<void()>& action) {
  debtn();
  try {
    action();
  } catch (...) {
    atbtn();
    throw;
  }
  atbtn();
}

// Says the refusal itself, so a caller that gets false only has to return.
bool Tmenu1::available(bool hasOpener) {
  if (!hasOpener) session.app.dialogs().message(kWindowNotAvailable);
  return hasOpener;
}

// The test comes before the call because calling an empty std::function throws
// std::bad_function_call.
void Tmenu1::openWindow(const std::function<void()>& opener) {
  if (available(opener != nullptr)) opener();
}

// The opener is checked before any pending state or query is touched. bt1 passes true and so has
// the staff query opened beforehand; F2 passes false and leaves that query as it is.
void Tmenu1::vendas(bool openStaff) {
  framed([&] {
    if (!available(session.menuWindows.vendas != nullptr)) return;
    session.state.vorigempendente = "P";
    Tconexao& dm = session.conexao;
    if (openStaff && !dm.colabora.active()) dm.colabora.open();
    inivda();
    // Closed only after inivda returns, since the sales window may use these queries while it is
    // up.
    for (db::Query* q : std::initializer_list<db::Query*>{&dm.contarec, &dm.produtos, &dm.contapag, &dm.Condpagto,
                                                          &dm.banco, &dm.servicos, &dm.transp, &dm.itensorcamento})
      q->close();
  });
}

// Checks the opener again although vendas has done so, because this method is public and can be
// called without that frame. It builds the list's SQL in pieces together with the values of its
// named parameters; each added piece starts with a blank so the words do not run together.
void Tmenu1::inivda() {
  if (!available(session.menuWindows.vendas != nullptr)) return;
  session.state.vorigempendente = "V";
  session.state.vmodopendente = "P";
  session.state.vtipoorca = "V";
  Session::MenuWindows::SalesQuotes list;
  list.sql =
      "select orcamento.*,vendedor.nome nomevende,clientes.nome nomeclie,clientes.fantasia nfantasia from "
      "orcamento,vendedor,clientes where orcamento.vendedor=vendedor.cod ";
  // A user whose O017 is "N" sees only his own quotes.
  if (flag("O017") == "N") {
    // flag gives "" when no user is loaded, so "N" means there is a row and user() can be
    // dereferenced. For a user with COD 12 the text gains the :vvend condition and vvend is 12;
    // otherwise neither is set.
    list.sql += " and orcamento.vendedor=:vvend";
    list.vvend = user()->fieldByName("COD").asInt64();
  }
  list.sql +=
      " and orcamento.codcli=clientes.codigo and orcamento.tipo=:vtipo and orcamento.codigo=1 order by clientes.nome";
  // Value of the :vtipo parameter in the text above; the two must stay together.
  list.vtipo = "P";
  session.menuWindows.vendas(list);
}

// The three pending-state values are set and the quotes table is opened before the window, so it
// finds them ready.
void Tmenu1::compras() {
  framed([&] {
    if (!available(session.menuWindows.compras != nullptr)) return;
    session.state.vorigempendente = "C";
    session.state.vtipoorca = "C";
    session.state.vmodopendente = "C";
    if (!session.conexao.orcamento.active()) session.conexao.orcamento.open();
    session.menuWindows.compras();
  });
}

// Only an explicit "S" opens the window: an empty flag, as when no user is loaded, is refused like
// "N".
void Tmenu1::caixa() {
  framed([&] {
    if (flag("O032") != "S")
      session.app.dialogs().message("Opção não permitida para o usuário. Acesso 32");
    else
      openWindow(session.menuWindows.caixa);
  });
}

// The opposite default of caixa: only "N" refuses, so an empty flag lets the user through. The
// refusal text is a parameter because the button and F10 word it differently.
void Tmenu1::documentos(std::string_view refusal) {
  framed([&] {
    if (flag("O009") == "N")
      session.app.dialogs().message(refusal);
    else
      openWindow(session.menuWindows.documentos);
  });
}

void Tmenu1::bt1Click() { vendas(true); }
void Tmenu1::F2Execute() { vendas(false); }
void Tmenu1::bt2Click() { compras(); }
void Tmenu1::F3Execute() { compras(); }
void Tmenu1::bt3Click() {
  framed([&] { openWindow(session.menuWindows.tabelas); });
}
// Calls the button's handler instead of framing again, so debtn and atbtn run once for the key.
void Tmenu1::F4Execute() { bt3Click(); }
void Tmenu1::bt4Click() {
  framed([&] { openWindow(session.menuWindows.relatorios); });
}
void Tmenu1::F5Execute() { bt4Click(); }
void Tmenu1::bt5Click() { caixa(); }
void Tmenu1::F6Execute() { caixa(); }
void Tmenu1::bt6Click() {
  framed([&] { openWindow(session.menuWindows.precos); });
}
void Tmenu1::F7Execute() { bt6Click(); }
void Tmenu1::bt7Click() {
  framed([&] { openWindow(session.menuWindows.contabilidade); });
}
void Tmenu1::F8Execute() { bt7Click(); }

// Does nothing when frmfuncoes is null; the frame still runs around it.
void Tmenu1::bt8Click() {
  framed([&] {
    if (session.frmfuncoes) session.frmfuncoes->ShowInternalMessages();
  });
}
void Tmenu1::F9Execute() { bt8Click(); }
void Tmenu1::bt9Click() { documentos("Usuário não tem acesso. Opcão 9)"); }
void Tmenu1::F10Execute() { documentos("Usuário não tem acesso.Opcão 9)"); }

void Tmenu1::btp1Click() {
  framed([&] { openWindow(session.menuWindows.clientes); });
}
void Tmenu1::btp2Click() {
  framed([&] { openWindow(session.menuWindows.sat); });
}
void Tmenu1::btp3Click() {
  framed([&] { openWindow(session.menuWindows.receber); });
}

// The FormsError handler stands first because handlers are tried in order; such an error passes on
// through framed. Any other std::exception ends here as a message, and framed then sees a normal
// return.
void Tmenu1::btp4Click() {
  framed([&] {
    if (!available(session.menuWindows.pagar != nullptr)) return;
    try {
      session.menuWindows.pagar();
    } catch (const forms::FormsError&) {
      throw;
    } catch (const std::exception&) {
      session.app.dialogs().message("Erro ao criar formulário");
    }
  });
}

void Tmenu1::btp5Click() {
  framed([&] { openWindow(session.menuWindows.arqnotas); });
}
void Tmenu1::btp6Click() {
  framed([&] { openWindow(session.menuWindows.nfe); });
}
void Tmenu1::btp7Click() {
  framed([&] { openWindow(session.menuWindows.produtos); });
}

// Blanks the password typed in the login window before closing, so it is not left there when that
// window becomes active again. A missing login form or field is skipped and the menu closes all
// the same.
void Tmenu1::btp8Click() {
  framed([&] {
    forms::Form* login = session.app.findForm("TFormlogin");
    if (forms::Control* password = login ? login->findControl("vsenhausuario") : nullptr) password->setText("");
    close();
  });
}

void Tmenu1::btp9Click() {
  framed([&] { openWindow(session.menuWindows.fornecedor); });
}

}  // namespace lumenar::core
