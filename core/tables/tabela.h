#pragma once
// The tables hub: the window from which staff reach every registration, the
// code tables, the financial and document registers without a button of
// their own on the main menu, the handheld exchange and the maintenance
// utilities. It has no buttons: a menu bar held as data (tabela_menu.h) and
// the hot keys F4 to F7. Created at start-up, shown modally by the main
// menu's "Tabelas" (F4).
//
// Each activation enables the entries (and the hot keys F6 and F7 with theirs)
// whose user flag is "S". Entries whose window is not built yet go through
// Session::tableEntries and say so. Closing commits the shared transaction in
// full, which makes durable whatever a utility left pending, and reloads the
// login state: the company list (on the login company), the settings row, the
// staff list and the authenticated user.
#include <memory>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "platform/forms/action.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/menu.h"

namespace lumenar::core {

struct HubEntry;

class TFormtabela : public forms::Form {
 public:
  explicit TFormtabela(Session& session);
  ~TFormtabela() override;

  Session& session;

  forms::MainMenu MainMenu1{*this, "MainMenu1"};
  forms::ActionList ActionList1{*this, "ActionList1"};
  forms::Action F4{ActionList1, "F4"};
  forms::Action F5{ActionList1, "F5"};
  forms::Action F6{ActionList1, "F6"};
  forms::Action F7{ActionList1, "F7"};
  // The maintenance utilities' progress, hidden while none runs.
  forms::ProgressBar pro1{*this, "pro1"};
  forms::Label lpro1{*this, "lpro1"};

  // An entry by its component name ("Clientes1", "Utilitarios1"); null for none.
  forms::MenuItem* entry(std::string_view name) const;

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void F4Execute();
  void F5Execute();
  void F6Execute();
  void F7Execute();

  // The entries that run the hub's own steps.
  void Colaboradores1Click();
  void Niveldeacesso1Click();
  void DadosdaEmpresa1Click();
  void contaspagarClick();
  void NotasFiscais1Click();
  void Criarcampos1Click();
  void Sair1Click();

 private:
  void buildMenu();
  void run(const HubEntry& e);
  void applyPermissions();

  std::vector<std::unique_ptr<forms::MenuItem>> items_;
};

}  // namespace lumenar::core
