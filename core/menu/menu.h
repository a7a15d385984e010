#pragma once
// The main menu: the window a logged-in user works from. Created at start-up
// and hidden until a login succeeds; the login window shows it (not modally)
// and becomes active again when it closes. It shows the company, the user and
// the terminal, and eighteen buttons, each enabled unless the user's flag of
// the button is "N"; the function keys F2 to F10 repeat the upper buttons and
// obey the same flags (F8 runs "Contabilidade" as its button does). Every
// action runs in one frame: debtn, the action (a window shown modally, so one
// action runs at a time), atbtn. The menu stands in the middle of the screen.
//
// The one-second timer scrolls the caption and, while the user's mailbox holds
// an unread message, brings up the internal messages window, also over a
// window opened from the menu. Closing the menu ends the session: the
// terminal the login marked is freed (terminal_mark.h).
//
// Windows of later subsystems are reached through Session::menuWindows; an
// empty opener makes its button say the window is not available yet.
#include <functional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/timer.h"

namespace lumenar::core {

class Tmenu1 : public forms::Form {
 public:
  explicit Tmenu1(Session& session);

  // The product banner the timer scrolls in the caption.
  static constexpr const char* kBanner = "Lumenar - gestão comercial para a sua loja   ";
  static constexpr const char* kNotAvailable = kWindowNotAvailable;

  Session& session;

  db::Query msgusuario;  // the logged user's row, read by the timer for his mailbox
  // The login company's row, whose name heads the menu: a window that browses
  // the data module's companies (the company data) leaves the heading alone.
  db::Query empresaLogin;
  db::DataSource dempresaLogin{"dempresaLogin", &empresaLogin};

  forms::DBText menuemp{*this, "menuemp"};
  forms::Image logo1{*this, "logo1"};
  forms::Label txtnusuario{*this, "txtnusuario"};
  forms::Panel botoesg{*this, "botoesg"};
  forms::BitBtn bt1{botoesg, "bt1"};
  forms::BitBtn bt2{botoesg, "bt2"};
  forms::BitBtn bt3{botoesg, "bt3"};
  forms::BitBtn bt4{botoesg, "bt4"};
  forms::BitBtn bt5{botoesg, "bt5"};
  forms::BitBtn bt6{botoesg, "bt6"};
  forms::BitBtn bt7{botoesg, "bt7"};
  forms::BitBtn bt8{botoesg, "bt8"};
  forms::BitBtn bt9{botoesg, "bt9"};
  forms::Panel botoesp{*this, "botoesp"};
  forms::BitBtn btp1{botoesp, "btp1"};
  forms::BitBtn btp2{botoesp, "btp2"};
  forms::BitBtn btp3{botoesp, "btp3"};
  forms::BitBtn btp4{botoesp, "btp4"};
  forms::BitBtn btp5{botoesp, "btp5"};
  forms::BitBtn btp6{botoesp, "btp6"};
  forms::BitBtn btp7{botoesp, "btp7"};
  forms::BitBtn btp8{botoesp, "btp8"};
  forms::BitBtn btp9{botoesp, "btp9"};
  forms::Panel botoesp2{*this, "botoesp2"};
  forms::Timer Timer2{*this, "Timer2"};
  forms::ActionList TCFunc1{*this, "TCFunc1"};
  forms::Action F2{TCFunc1, "F2"};
  forms::Action F3{TCFunc1, "F3"};
  forms::Action F4{TCFunc1, "F4"};
  forms::Action F5{TCFunc1, "F5"};
  forms::Action F6{TCFunc1, "F6"};
  forms::Action F7{TCFunc1, "F7"};
  forms::Action F8{TCFunc1, "F8"};
  forms::Action F9{TCFunc1, "F9"};
  forms::Action F10{TCFunc1, "F10"};

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void Timer2Timer();
  void bt1Click();
  void bt2Click();
  void bt3Click();
  void bt4Click();
  void bt5Click();
  void bt6Click();
  void bt7Click();
  void bt8Click();
  void bt9Click();
  void btp1Click();
  void btp2Click();
  void btp3Click();
  void btp4Click();
  void btp5Click();
  void btp6Click();
  void btp7Click();
  void btp8Click();
  void btp9Click();
  void F2Execute();
  void F3Execute();
  void F4Execute();
  void F5Execute();
  void F6Execute();
  void F7Execute();
  void F8Execute();
  void F9Execute();
  void F10Execute();

  // Opens the pending-quotes window in sales mode.
  void inivda();
  // Disables the lower buttons while an action runs.
  void debtn();
  // Enables the lower buttons and applies the user's flags to every button.
  void atbtn();

 private:
  void layout();
  void applyPermissions();
  // The frame of every action: debtn, the action, atbtn (also when it fails).
  void framed(const std::function<void()>& action);
  // False, after telling the user, when the window has no opener yet.
  bool available(bool hasOpener);
  // Runs opener, or says the window is not available when there is none.
  void openWindow(const std::function<void()>& opener);
  void vendas(bool openStaff);
  void compras();
  void caixa();
  void documentos(std::string_view refusal);
  // The current user's row, null when no user is loaded.
  db::Query* user();
  // The current user's flag, "" when no user is loaded.
  std::string flag(std::string_view name);
};

}  // namespace lumenar::core
