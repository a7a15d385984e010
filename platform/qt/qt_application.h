#pragma once
// The desktop side of the program, for app/main.cpp and for tests that look
// at windows. No toolkit header comes in through here.
//
//   qt::QtApplication gui(argc, argv);         // the toolkit and its dialogs
//   forms::Application app(gui.dialogs());
//   qt::Renderer windows(gui, app);            // from here on forms show as windows
//   app.createForm<TFormprincipal>(app);       // the first long-lived form is the main one
//   return windows.run();                      // until the main form closes
//
// Screenshots: windows.savePng(form, "form.png") renders a form, shown or
// not, to a PNG file (under QT_QPA_PLATFORM=offscreen no display is needed).
#include <memory>
#include <string>

class QWidget;

namespace lumenar::forms {
class Application;
class Dialogs;
class Form;
}  // namespace lumenar::forms

namespace lumenar::qt {

class WindowManager;

// The toolkit's application object and the desktop dialogs service; one per
// process. argc and argv must outlive it. With noScreen, a toolkit that finds
// no screen to draw on (a display that names no running server, a platform
// that cannot start) writes that text to the standard error and ends the
// process with status 1, instead of aborting with a message of its own.
class QtApplication {
 public:
  QtApplication(int& argc, char** argv, std::string noScreen = {});
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  // Message, question, input and file boxes, and the desktop's document handler.
  forms::Dialogs& dialogs();
  // For boxes shown before any window (a refused start): SIGINT, SIGTERM or
  // SIGHUP answers them as Esc would, so the program can end. Not for a run
  // of the windows, which answers its boxes itself.
  void answerBoxesOnStop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Draws the forms of one application object as windows for as long as it
// lives: a window per form, the model's modal shows as nested event loops,
// the model's timers on real time. Declare it after the application object,
// so it goes first.
class Renderer {
 public:
  Renderer(QtApplication& gui, forms::Application& app);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Shows the main form and runs the event loop until the application
  // terminates (the main form closed); the program's exit code.
  int run();
  // Writes the form's window as a PNG image; throws std::runtime_error when
  // the file cannot be written.
  void savePng(forms::Form& form, const std::string& path);
  // The form's top-level widget (built on first use), for tests that drive
  // the widgets; each control's widget has the control's name as object name.
  QWidget& window(forms::Form& form);

 private:
  std::unique_ptr<WindowManager> manager_;
};

}  // namespace lumenar::qt
