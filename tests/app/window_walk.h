#pragma once
// The program on the demo database, drawn offscreen, and a walk that shows
// every window a user reaches: the main menu's buttons and the menus of the
// tables hub and the reports window, as their models list them (a new entry
// is walked without a new row); the windows those open (the rows of
// openings() in window_walk.cpp, with the panels a key or a button shows
// over a window); then the windows that live for the whole
// run, each the walk did not meet. Each window is handed to the walk's
// `look` once, while it is on screen; dialog boxes are answered as Esc
// would, so the walk changes nothing.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/session.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/qt/qt_application.h"

namespace lumenar::app::test {

// Boxes answered as their Esc key would (No, Cancel, OK), so the walk opens
// windows and changes nothing; the input boxes are kept for their titles.
class WalkDialogs : public forms::Dialogs {
 public:
  forms::DialogReply show(const forms::DialogRequest& r) override;
  std::vector<forms::DialogRequest> inputs;
};

// The program on the demo database, drawn offscreen.
class Program {
 public:
  Program() : gui_(argc_, argv_), application(dialogs), windows(gui_, application), program(application) {}
  forms::Dialogs& desktopDialogs() { return gui_.dialogs(); }
  core::Session& session() { return program.session(); }

 private:
  int argc_ = 1;
  char name_[20] = "window_walk";
  char* argv_[2] = {name_, nullptr};
  qt::QtApplication gui_;

 public:
  WalkDialogs dialogs;
  forms::Application application;
  qt::Renderer windows;
  app::Program program;
};

class WindowWalk {
 public:
  using Look = std::function<void(forms::Form&)>;
  WindowWalk(Program& p, Look look);

  // Hands the form, as it is on screen now, to `look` (again when a report
  // panel changed what it shows).
  void look(forms::Form& f);
  // Looks at a form shown modally, or shown while a step ran, once; runs
  // the rows opened from it; closes it.
  void visit(forms::Form& f);
  // Runs a step; the forms it showed without a modal loop are visited after it.
  void step(const std::string& where, const std::function<void()>& action);

  // Logs in as the demo administrator and walks every window.
  void everyWindow();

  // Windows looked at, by form name.
  const std::set<std::string>& seen() const { return seen_; }
  // Rows of openings() whose window was never reached ("from -> opens").
  std::vector<std::string> unreached() const;
  Program& program() { return p_; }

 private:
  Program& p_;
  Look look_;
  std::set<std::string> seen_;
  std::vector<bool> done_;
};

}  // namespace lumenar::app::test
