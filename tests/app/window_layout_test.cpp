// Every window drawn on the screen of the run (1366 x 768; a second run at
// 1024 x 768), each page of it in turn: no two controls of one container over
// each other, none beyond its window, page or box, and every caption, title,
// date and picture whole (layout_faults.h). The walk starts from the main
// menu's buttons and the menus of the tables hub and the reports window, as
// their models list them, so a new entry is walked without a new row; the
// windows those open are the rows of openings(); the windows that live for the
// whole run are shown last, each that the walk did not meet. The input boxes
// the walk met are drawn by the desktop's dialogs service with their titles.
// With LUMENAR_WINDOW_PNG naming a folder, each window and page looked at is
// saved there as a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "core/state.h"
#include "core/tables/tabela.h"
#include "core/tables/tabela_menu.h"
#include "finance/receivables/formctarec.h"
#include "invoices/frmexemplo.h"
#include "nfe_services/validador.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/menu.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/title_bar.h"
#include "registrations/costs/formindice.h"
#include "registrations/products/formproduto.h"
#include "registrations/purchases/frmcompras.h"
#include "reports/formrelatorios.h"
#include "reports/report_menu.h"
#include "sales/balcao/formbalcao.h"
#include "sales/balcao/frmpcp.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/app/layout_faults.h"
#include "tests/sales/demo_program.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

using forms::DialogKind;
using forms::DialogReply;
using forms::DialogRequest;
using forms::DialogResult;

// Boxes answered as their Esc key would (No, Cancel, OK), so the walk opens
// windows and changes nothing; the input boxes are kept for their titles.
class WalkDialogs : public forms::Dialogs {
 public:
  DialogReply show(const DialogRequest& r) override {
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
  std::vector<DialogRequest> inputs;
};

// The program on the demo database, drawn offscreen.
class Program {
 public:
  Program() : gui_(argc_, argv_), application(dialogs), windows(gui_, application), program(application) {}
  forms::Dialogs& desktopDialogs() { return gui_.dialogs(); }
  core::Session& session() { return program.session(); }

 private:
  int argc_ = 1;
  char name_[20] = "window_layout_test";
  char* argv_[2] = {name_, nullptr};
  qt::QtApplication gui_;

 public:
  WalkDialogs dialogs;
  forms::Application application;
  qt::Renderer windows;
  app::Program program;
};

class Walk;
void walkStep(Walk& walk, const std::string& where, const std::function<void()>& action);

// What a row works with: the program, the faults found so far and the walk.
struct Context {
  Program& p;
  test::LayoutFaults& faults;
  Walk& walk;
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
           walkStep(c.walk, std::string(e.componentName()), [item] { item->userClick(); });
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
           walkStep(c.walk, std::string(e.componentName()), [&] { shown = item && item->userClick(); });
           if (shown && reports.pgrel.visible()) c.faults.check(reports);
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
      {"TfrmExemplo", "TFormErrosValidador",
       [](Context&, forms::Form&) {
         nfe::TqelValidadorClientX validator;
         validator.ExibirResposta(R"({"valido":false,"erros":["falta xNome","cUF inválido"]})");
         return true;
       }},
  };
  return rows;
}

// Walks the windows: each form shown (modally, or not while a step ran) is
// looked at once, then the rows opened from it run, then it is closed.
class Walk {
 public:
  Walk(Program& p, test::LayoutFaults& faults) : context_{p, faults, *this} {
    p.application.setModalHandler([this](forms::Form& f) { visit(f); });
    done_.resize(openings().size());
  }

  void visit(forms::Form& f) {
    if (!context_.faults.seen().count(f.name())) context_.faults.check(f);
    const std::vector<Opening>& rows = openings();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (done_[i] || f.name() != rows[i].from) continue;
      step(f.name(), [&] { done_[i] = rows[i].open(context_, f); });
    }
    close(f);
  }

  // Runs a step; the forms it showed without a modal loop are visited after it.
  void step(const std::string& where, const std::function<void()>& action) {
    std::set<forms::Form*> before;
    for (forms::Form* f : context_.p.application.forms())
      if (f->visible()) before.insert(f);
    try {
      action();
    } catch (const std::exception& e) {
      ADD_FAILURE() << where << ": " << e.what();
    }
    for (forms::Form* f : std::vector<forms::Form*>(context_.p.application.forms()))
      if (f->visible() && !before.count(f) && !f->modal()) {
        visit(*f);
        f->close();
      }
  }

  // Rows whose window was never reached.
  std::vector<std::string> unreached() const {
    std::vector<std::string> out;
    for (const Opening& row : openings())
      if (*row.opens && !context_.faults.seen().count(row.opens))
        out.push_back(std::string(row.from) + " -> " + row.opens);
    return out;
  }

 private:
  static void close(forms::Form& f) {
    if (!f.modal() || f.modalResult() != forms::ModalResult::None) return;
    f.close();
    if (f.modal() && f.modalResult() == forms::ModalResult::None) f.setModalResult(forms::ModalResult::Cancel);
  }

  Context context_;
  std::vector<bool> done_;
};

void walkStep(Walk& walk, const std::string& where, const std::function<void()>& action) { walk.step(where, action); }

// The desktop's input box for each title the walk met, drawn: its window as
// wide as its title needs.
std::vector<std::string> cutInputTitles(Program& p) {
  std::vector<std::string> cut;
  std::set<std::string> done;
  for (const DialogRequest& r : p.dialogs.inputs) {
    if (!done.insert(r.caption).second) continue;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      const int needs = qt::titleBarWidth(*box);
      if (needs > box->width())
        cut.push_back("input box \"" + r.caption + "\" needs " + std::to_string(needs) + " px, has " +
                      std::to_string(box->width()));
      box->close();
    });
    p.desktopDialogs().show(r);
  }
  return cut;
}

std::string lines(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += s + "\n";
  return out;
}

TEST(WindowLayout, EveryWindowShowsEveryControlWhole) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") ::setenv("QT_QPA_PLATFORM", SCREEN_1366, 1);
  lumenar::test::TestDatabase file;
  // The service order is reached with its switch on.
  sales::test::demoDatabase(file, 40, [](db::Transaction& t) { db::execute(t, "update configura set o031='S'"); });
  Program p;
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_TRUE(screen == QSize(1366, 768) || screen == QSize(1024, 768)) << screen.width() << "x" << screen.height();
  test::LayoutFaults faults(p.windows);
  if (const char* folder = std::getenv("LUMENAR_WINDOW_PNG")) faults.savePictures(folder);
  Walk walk(p, faults);
  core::Session& s = p.session();

  s.Formlogin->show();
  faults.check(*s.Formlogin);
  ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
  ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("1 - Administrador"));
  ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
  ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("admin"));
  ASSERT_TRUE(s.Formlogin->btnok.userClick());
  ASSERT_TRUE(s.menu1->visible());
  faults.check(*s.menu1);

  // The main menu's buttons, as its model holds them.
  for (forms::Control* panel : {&s.menu1->botoesg, &s.menu1->botoesp})
    for (forms::Control* b : panel->children())
      if (b->caption() != "Sair") walk.step(b->name(), [b] { b->userClick(); });
  // The windows that live for the whole run, shown as their callers show
  // them; forms without controls only hold prints and are never shown.
  for (forms::Form* f : std::vector<forms::Form*>(p.application.forms()))
    if (!faults.seen().count(f->name()) && !f->caption().empty() && !f->children().empty())
      walk.step(f->name(), [f] { f->showModal(); });

  EXPECT_TRUE(walk.unreached().empty()) << lines(walk.unreached());
  // The purchase's quantity box, whose title the desktop cut before.
  EXPECT_TRUE(std::any_of(p.dialogs.inputs.begin(), p.dialogs.inputs.end(),
                          [](const DialogRequest& r) { return r.caption.starts_with("Quantidade (Emb."); }));
  const std::vector<std::string> titles = cutInputTitles(p);
  EXPECT_TRUE(titles.empty()) << lines(titles);
  EXPECT_TRUE(faults.faults().empty()) << faults.faults().size() << " faults:\n" << lines(faults.faults());
}

}  // namespace
}  // namespace lumenar::app
