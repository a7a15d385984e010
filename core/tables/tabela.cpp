/*
 * Turns the hub's entry table into a menu, sends each click to the window, code table or routine
 * its row names, and refreshes rights on activation and login data on closing. Menu, clicks and
 * permissions all read the rows through hubEntries, so they follow the same data. The window
 * openers lie in the shared Session and are looked up at the moment of the click, so those
 * installed after the hub is built work too.
 */
#include "core/tables/tabela.h"

#include "core/company/empresa.h"
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/maintenance/ibge_fill.h"
#include "core/settings/configura.h"
#include "core/staff/colabora.h"
#include "core/state.h"
#include "core/tables/tabela_menu.h"
#include "core/window_place.h"
#include "platform/forms/application.h"

namespace lumenar::core {

TFormtabela::TFormtabela(Session& s) : Form(s.app, "TFormtabela"), session(s) {
  setCaption("Tabelas do banco de dados");
  setBounds(18, 190, 800, 415);
  buildMenu();
  lpro1.setCaption("Progresso dos processos");
  lpro1.setBounds(16, 330, 200, 16);
  pro1.setBounds(16, 348, 760, 18);
  lpro1.setVisible(false);
  pro1.setVisible(false);
  const std::pair<forms::Action*, void (TFormtabela::*)()> keys[] = {{&F4, &TFormtabela::F4Execute},
                                                                     {&F5, &TFormtabela::F5Execute},
                                                                     {&F6, &TFormtabela::F6Execute},
                                                                     {&F7, &TFormtabela::F7Execute}};
  for (const auto& [key, execute] : keys) {
    // The action's name is also its key text: the component named "F4" answers to F4.
    key->setShortCut(key->name());
    key->OnExecute = [this, execute] { (this->*execute)(); };
  }
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
}

// Sub-items first: an item leaves its parent's list when it goes.
TFormtabela::~TFormtabela() {
  while (!items_.empty()) items_.pop_back();
}

void TFormtabela::buildMenu() {
  std::vector<forms::MenuItem*> parents;
  for (const HubEntry& e : hubEntries()) {
    // Cuts the stack down to the menus above this row; the last one left is the parent. After
    // Controles1 (level 1) the stack holds two menus, so Opcoesdeclassificacao1 (level 2) lands
    // under Controles1. A row may lie at most one level below the last open menu, since resize
    // would fill a gap with null and the parent is dereferenced next.
    parents.resize(static_cast<std::size_t>(e.level));
    const std::string name(e.componentName());
    items_.push_back(parents.empty() ? std::make_unique<forms::MenuItem>(MainMenu1, name)
                                     : std::make_unique<forms::MenuItem>(*parents.back(), name));
    forms::MenuItem& item = *items_.back();
    item.setCaption(std::string(e.caption));
    // Only menus can become parents. The click handler keeps a reference to the row, so the rows
    // must outlive the window.
    if (e.action == HubAction::Menu)
      parents.push_back(&item);
    else
      item.OnClick = [this, &e] { run(e); };
  }
}

forms::MenuItem* TFormtabela::entry(std::string_view name) const {
  for (const auto& item : items_)
    if (item->name() == name) return item.get();
  return nullptr;
}

// Menu rows never get here, as buildMenu gives them no click handler; a Nothing row does and has
// no effect.
void TFormtabela::run(const HubEntry& e) {
  switch (e.action) {
    case HubAction::MainMenuWindow:
      openWindow(session, session.menuWindows.*e.menuWindow);
      break;
    case HubAction::SharedWindow:
      openWindow(session, session.windows.*e.sharedWindow);
      break;
    case HubAction::TableEntry: {
      // The key is the full handler name, "Click" included; a name without a registration passes
      // an empty Opener on.
      const auto opener = session.tableEntries.find(e.handler);
      openWindow(session, opener == session.tableEntries.end() ? Opener{} : opener->second);
      break;
    }
    case HubAction::CodeTable:
      showCodeTable(session, e.windowCaption, e.type, e.extra);
      break;
    case HubAction::Routine:
      (this->*e.routine)();
      break;
    case HubAction::Menu:
    case HubAction::Nothing:
      break;
  }
}

// Rows without a flag are skipped and keep their state. With no frmfuncoes every flagged row is
// disabled, and so are F6 and F7, which copy their entries' state; F4 and F5 are left alone.
void TFormtabela::applyPermissions() {
  Tfrmfuncoes* funcoes = session.frmfuncoes;
  for (const HubEntry& e : hubEntries()) {
    if (e.flag.empty()) continue;
    entry(e.componentName())->setEnabled(funcoes && funcoes->UserFlag(e.flag) == "S");
  }
  F6.setEnabled(entry("contaspagar")->enabled());
  F7.setEnabled(entry("Contasreceber")->enabled());
}

void TFormtabela::FormActivate() {
  placeBesideMenu(*this);
  applyPermissions();
}

// The order matters: the commit precedes the reloads, and the company list must be open before it
// is placed on the login company.
void TFormtabela::FormClose(forms::CloseAction&) {
  Tconexao& dm = session.conexao;
  dm.IB_TVKTAB.commit();
  dm.empresa.open();
  gotoLoginCompany(dm, session.state);
  if (session.frmfuncoes) session.frmfuncoes->fusuario.open();
  if (session.Formlogin) session.Formlogin->config.open();
  dm.colabora.open();
  // The session user is the one the login verified, whatever the login
  // window's user box shows now.
  if (session.frmfuncoes && session.state.authenticatedUserCode != 0)
    session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
}

void TFormtabela::F4Execute() { openWindow(session, session.menuWindows.clientes); }
void TFormtabela::F5Execute() { openWindow(session, session.menuWindows.produtos); }
// Goes through the entry's routine, so the key handles a failed creation in the same way.
void TFormtabela::F6Execute() { contaspagarClick(); }
void TFormtabela::F7Execute() { openWindow(session, session.menuWindows.receber); }

void TFormtabela::Colaboradores1Click() {
  Tconexao& dm = session.conexao;
  auto staff = forms::newForm<TFormcolabora>(session);
  staff->framecolabora.setActivePageIndex(0);
  for (db::Query* q :
       {static_cast<db::Query*>(&dm.colabora), static_cast<db::Query*>(&dm.ocorrencia), &staff->listacolabora})
    if (!q->active()) q->open();
  staff->tipo.reopen();
  // The first date goes back 30 days: on 31 March it shows 1 March.
  staff->dti.setDate(addDays(today(), -30));
  for (forms::DateTimePicker* now : {&staff->dtf, &staff->vdtini, &staff->vdtfin}) now->setDate(today());
  staff->showModal();
}

void TFormtabela::Niveldeacesso1Click() { forms::newForm<TFormconfigura>(session)->showModal(); }

void TFormtabela::DadosdaEmpresa1Click() {
  if (session.Formempresa) session.Formempresa->showModal();
}

// Payables may fail while being created and prepared; the hub stays open.
void TFormtabela::contaspagarClick() { openWindowOr(session, session.menuWindows.pagar, "Erro ao criar formulário"); }

void TFormtabela::NotasFiscais1Click() {
  // commitRetaining saves the work but keeps the transaction open, unlike the full commit in
  // FormClose; it is skipped when openWindow returns false.
  if (openWindow(session, session.menuWindows.arqnotas)) session.conexao.IB_TVKTAB.commitRetaining();
}

void TFormtabela::Criarcampos1Click() { fillIbgeCodes(session); }

void TFormtabela::Sair1Click() { close(); }

}  // namespace lumenar::core
