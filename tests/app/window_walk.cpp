// The walk over every window (window_walk.h).
#include "tests/app/window_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/state.h"
#include "core/tables/tabela.h"
#include "core/tables/tabela_menu.h"
#include "finance/receivables/formctarec.h"
#include "invoices/frmexemplo.h"
#include "nfe_services/validador.h"
#include "platform/forms/menu.h"
#include "registrations/costs/formindice.h"
#include "registrations/products/formproduto.h"
#include "registrations/purchases/frmcompras.h"
#include "reports/formrelatorios.h"
#include "reports/report_menu.h"
#include "sales/balcao/formbalcao.h"
#include "sales/balcao/frmpcp.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"

namespace lumenar::app::test {

using forms::DialogKind;
using forms::DialogReply;
using forms::DialogRequest;
using forms::DialogResult;

DialogReply WalkDialogs::show(const DialogRequest& r) {
  switch (r.kind) {
    case DialogKind::YesNo:
    case DialogKind::YesNoCancel:
      return {DialogResult::No, {}};
    case DialogKind::Message:
    case DialogKind::Error:
    case DialogKind::OpenDocument:
      return {DialogResult::Ok, {}};
    case DialogKind::Input:
    case DialogKind::Password:
      inputs.push_back(r);
      return {DialogResult::Cancel, r.value};
    default:
      return {DialogResult::Cancel, r.value};
  }
}

namespace {

// What a row works with: the program and the walk.
struct Context {
  Program& p;
  WindowWalk& walk;
  core::Session& session() { return p.session(); }
};

// A window the walk opens from another: `from` is looked at, then `open`
// shows `opens` as the user (or the window's caller) would. `open` returns
// false while `from` is not in the state the row needs (the hub in purchase
// mode), so the row waits for a later visit.
struct Opening {
  const char* from;
  const char* opens;
  std::function<bool(Context&, forms::Form& from)> open;
};

template <class W>
W& as(forms::Form& f) {
  return dynamic_cast<W&>(f);
}

bool key(forms::Form& f, forms::KeyCode k) { return f.userKeyDown(k); }

const std::vector<Opening>& openings() {
  static const std::vector<Opening> rows = {
      // The tables hub's entries, as its model lists them; its utilities
      // change data and open no window.
      {"TFormtabela", "",
       [](Context& c, forms::Form& f) {
         auto& hub = as<core::TFormtabela>(f);
         bool utilities = false;
         for (const core::HubEntry& e : core::hubEntries()) {
           if (e.level == 0) utilities = e.componentName() == "Utilitarios1";
           if (utilities || e.action == core::HubAction::Menu || e.action == core::HubAction::Nothing) continue;
           forms::MenuItem* item = hub.entry(e.componentName());
           c.walk.step(std::string(e.componentName()), [item] { item->userClick(); });
         }
         return true;
       }},
      // Each report panel of the reports window's menu, as its model lists them.
      {"TFormrelatorios", "",
       [](Context& c, forms::Form& f) {
         auto& reports = as<reports::TFormrelatorios>(f);
         for (const reports::ReportMenuEntry& e : reports::reportMenuEntries()) {
           if (e.kind != reports::MenuKind::Item) continue;
           forms::MenuItem* item = reports.item(e.componentName());
           bool shown = false;
           c.walk.step(std::string(e.componentName()), [&] { shown = item && item->userClick(); });
           if (shown && reports.pgrel.visible()) c.walk.look(reports);
         }
         return true;
       }},
      // The sales hub: a new order, a counter sale and a service order.
      {"TFrmpendentes", "TFormvenda",
       [](Context& c, forms::Form& f) {
         if (c.session().state.vtipoorca != "V") return false;
         auto& hub = as<sales::TFrmpendentes>(f);
         return hub.vpedido.userClick() && key(hub, forms::VK_F2);
       }},
      {"TFrmpendentes", "TFormbalcao",
       [](Context& c, forms::Form& f) {
         if (c.session().state.vtipoorca != "V") return false;
         auto& hub = as<sales::TFrmpendentes>(f);
         return hub.vbalcao.userClick() && key(hub, forms::VK_F2);
       }},
      {"TFrmpendentes", "TFormos",
       [](Context& c, forms::Form& f) {
         if (c.session().state.vtipoorca != "V") return false;
         auto& hub = as<sales::TFrmpendentes>(f);
         return hub.voservico.userClick() && key(hub, forms::VK_F2);
       }},
      // The release panel "Liberar/Bl." shows over the list of quotes.
      {"TFrmpendentes", "",
       [](Context& c, forms::Form& f) {
         if (c.session().state.vtipoorca != "V") return false;
         auto& hub = as<sales::TFrmpendentes>(f);
         hub.vpedido.userClick();
         if (!hub.btnpesquisa.userClick() || hub.qorcamento.isEmpty()) return true;
         if (hub.btnlibera.userClick() && hub.ppend.visible()) {
           c.walk.look(hub);
           hub.btnsaipend.userClick();
         }
         return true;
       }},
      // In purchase mode: a new purchase.
      {"TFrmpendentes", "TFrmcompras",
       [](Context& c, forms::Form& f) {
         if (c.session().state.vtipoorca != "C") return false;
         return key(f, forms::VK_F2);
       }},
      // A product code typed into the purchase asks its quantity.
      {"TFrmcompras", "",
       [](Context&, forms::Form& f) {
         auto& purchase = as<registrations::TFrmcompras>(f);
         purchase.pgitens.setActivePage(&purchase.tsitens);
         if (!purchase.pesqpro.setFocus()) return true;
         purchase.pesqpro.setText("1");
         return key(purchase, forms::VK_RETURN) || true;
       }},
      // The order's item dialog, from a product picked in the products window.
      {"TFormvenda", "TFrmitemvda",
       [](Context& c, forms::Form& f) {
         auto& order = as<sales::TFormvenda>(f);
         c.p.application.setModalHandler("TFormproduto", [](forms::Form& f) {
           auto& products = as<registrations::TFormproduto>(f);
           products.editpesquisa.setText("Cimento");
           products.pesqpro();
           products.dbgrid1.userDblClickRow(0);
           products.close();
         });
         key(order, forms::VK_F4);
         c.p.application.setModalHandler("TFormproduto", nullptr);
         return true;
       }},
      // The seller's password a confirmation asks.
      {"TFormvenda", "PasswordInputBox",
       [](Context& c, forms::Form&) {
         std::string typed;
         c.session().frmfuncoes->PasswordInputBox("Senha do Vendedor Carlos Eduardo Souza", "Senha", typed);
         return true;
       }},
      {"TFormbalcao", "TFormspc", [](Context&, forms::Form& f) { return as<sales::TFormbalcao>(f).btspc.userClick(); }},
      {"TFormbalcao", "TFrmPCP",
       [](Context& c, forms::Form&) {
         forms::newForm<sales::TFrmPCP>(c.session())->showModal();
         return true;
       }},
      // The correction panel Ctrl+Q shows over a line of the sale.
      {"TFormbalcao", "",
       [](Context& c, forms::Form& f) {
         auto& counter = as<sales::TFormbalcao>(f);
         if (!counter.codbar.setFocus()) return true;
         counter.codbar.setText("1");
         key(counter, forms::VK_RETURN);
         if (!counter.userKeyDown('Q', forms::kCtrl) || !counter.tcoritem.visible()) return true;
         c.walk.look(counter);
         return true;
       }},
      // The stock recount of a product.
      {"TFormproduto", "TFrmreconta",
       [](Context& c, forms::Form&) {
         c.session().sales.reconta(1, Decimal());
         return true;
       }},
      // The cost index of a repricing.
      {"TFormproduto", "TFormindice",
       [](Context& c, forms::Form&) {
         forms::newForm<registrations::TFormindice>(c.session(), *c.session().registrations)->showModal();
         return true;
       }},
      // The bank-slip service of the receivables.
      {"TFormctarec", "TfrmBoleto",
       [](Context&, forms::Form& f) {
         as<finance::TFormctarec>(f).later.boleto();
         return true;
       }},
      // The NF-e window's events and the validator's answer.
      {"TfrmExemplo", "TfrmEventosNFe",
       [](Context&, forms::Form& f) {
         auto& nfe = as<invoices::TfrmExemplo>(f);
         for (forms::Control* c = nfe.btnEventos.parent(); c && c != &nfe; c = c->parent())
           if (c->kind() == forms::Kind::TabSheet) {
             auto& sheet = static_cast<forms::TabSheet&>(*c);
             sheet.pageControl().userSelectPage(sheet);
           }
         return nfe.btnEventos.userClick();
       }},
      // The cash classification of a settlement.
      {"TFormcaixa", "TFrmRecebeCx",
       [](Context&, forms::Form& f) {
         for (const char* b : {"BitBtn8", "BitBtn18", "btnbaixa"}) f.findControl(b)->userClick();
         return true;
       }},
      // The company's NF-e settings.
      {"TfrmExemplo", "TfrmConfigNFe",
       [](Context&, forms::Form& f) {
         as<invoices::TfrmExemplo>(f).btnConfigurarClick();
         return true;
       }},
      {"TfrmExemplo", "TFormErrosValidador",
       [](Context&, forms::Form&) {
         nfe::TqelValidadorClientX validator;
         validator.ExibirResposta(R"({"valido":false,"erros":["falta xNome","cUF inválido"]})");
         return true;
       }},
  };
  return rows;
}

}  // namespace

WindowWalk::WindowWalk(Program& p, Look look) : p_(p), look_(std::move(look)) {
  p.application.setModalHandler([this](forms::Form& f) { visit(f); });
  done_.resize(openings().size());
}

void WindowWalk::look(forms::Form& f) {
  seen_.insert(f.name());
  look_(f);
}

void WindowWalk::visit(forms::Form& f) {
  if (!seen_.count(f.name())) look(f);
  const std::vector<Opening>& rows = openings();
  Context context{p_, *this};
  for (size_t i = 0; i < rows.size(); ++i) {
    if (done_[i] || f.name() != rows[i].from) continue;
    step(f.name(), [&] { done_[i] = rows[i].open(context, f); });
  }
  if (!f.modal() || f.modalResult() != forms::ModalResult::None) return;
  f.close();
  if (f.modal() && f.modalResult() == forms::ModalResult::None) f.setModalResult(forms::ModalResult::Cancel);
}

void WindowWalk::step(const std::string& where, const std::function<void()>& action) {
  std::set<forms::Form*> before;
  for (forms::Form* f : p_.application.forms())
    if (f->visible()) before.insert(f);
  try {
    action();
  } catch (const std::exception& e) {
    ADD_FAILURE() << where << ": " << e.what();
  }
  for (forms::Form* f : std::vector<forms::Form*>(p_.application.forms()))
    if (f->visible() && !before.count(f) && !f->modal()) {
      visit(*f);
      f->close();
    }
}

std::vector<std::string> WindowWalk::unreached() const {
  std::vector<std::string> out;
  for (const Opening& row : openings())
    if (*row.opens && !seen_.count(row.opens)) out.push_back(std::string(row.from) + " -> " + row.opens);
  return out;
}

void WindowWalk::everyWindow() {
  // The files the program ships beside itself, as an installed program finds them.
  ::setenv("LUMENAR_INSTALL_DIR", PROGRAM_FOLDER, 1);
  core::Session& s = p_.session();
  s.Formlogin->show();
  look(*s.Formlogin);
  ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
  ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("1 - Administrador"));
  ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
  ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("admin"));
  ASSERT_TRUE(s.Formlogin->btnok.userClick());
  ASSERT_TRUE(s.menu1->visible());
  look(*s.menu1);

  // The main menu's buttons, as its model holds them.
  for (forms::Control* panel : {&s.menu1->botoesg, &s.menu1->botoesp})
    for (forms::Control* b : panel->children())
      if (b->caption() != "Sair") step(b->name(), [b] { b->userClick(); });
  // The windows that live for the whole run, shown as their callers show
  // them; forms without controls only hold prints and are never shown.
  for (forms::Form* f : std::vector<forms::Form*>(p_.application.forms()))
    if (!seen_.count(f->name()) && !f->caption().empty() && !f->children().empty())
      step(f->name(), [f] { f->showModal(); });
}

}  // namespace lumenar::app::test
