#pragma once
// The application object: its title, the dialogs service, the forms alive (the
// long-lived ones it owns by name, and those created on demand), which form is
// active, the modal handler that drives modal forms, and the clock that drives
// timers. Windows reach it through their form; nothing here is global.
//
// Modal handler. A modal show never blocks: showModal() hands the form to the
// handler installed for its name, or to the general one, which acts on it
// (types, clicks, sets a modal result) and returns. Tests install scripts; the
// renderer installs a nested event loop that returns once the form has a modal
// result. With no handler a modal show fails with FormsError.
//
// Clock. Time moves only through advanceTime(), which fires every enabled timer
// that falls due on the way, in time order, also while a form is modal (a
// timer's handler may itself show a modal form and the script may advance time
// again). The renderer advances it from a real timer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/watch.h"
#include "platform/forms/errors.h"

namespace lumenar::forms {

class Dialogs;
class Form;
class Timer;

// For the renderer: forms appearing and disappearing.
class ApplicationObserver {
 public:
  virtual ~ApplicationObserver() = default;
  virtual void formCreated(Form&) {}
  virtual void formDestroyed(Form&) {}
};

class Application : public Watchable {
 public:
  using ModalHandler = std::function<void(Form&)>;

  explicit Application(Dialogs& dialogs);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  Dialogs& dialogs() const { return dialogs_; }

  // A long-lived form, owned by the application and found by its name. The
  // first one created becomes the main form.
  template <class T, class... A>
  T& createForm(A&&... args) {
    auto f = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *f;
    adopt(std::move(f));
    return ref;
  }
  // Any live form by name, long-lived or created on demand; null when none.
  Form* findForm(std::string_view name) const;
  template <class T>
  T* findForm(std::string_view name) const {
    return dynamic_cast<T*>(findForm(name));
  }
  bool isFormVisible(std::string_view name) const;
  bool isFormActive(std::string_view name) const;
  const std::vector<Form*>& forms() const { return forms_; }

  Form* mainForm() const { return mainForm_; }
  void setMainForm(Form& f) { mainForm_ = &f; }
  Form* activeForm() const { return active_; }
  // The user brings a shown form to the front; refused behind a modal form.
  bool activateForm(Form& f);
  Form* modalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
  // Forms shown before the topmost modal form do not take input.
  bool acceptsInput(const Form& f) const;

  void setModalHandler(ModalHandler h) { modalHandler_ = std::move(h); }
  void setModalHandler(std::string formName, ModalHandler h);

  std::int64_t now() const { return now_; }
  void advanceTime(std::int64_t ms);

  // Runs the calls posted with post() and frees the forms released by closing.
  void processMessages();
  void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

  void terminate() { terminated_ = true; }
  // Ends the run at the system's request (a signal), once: from here on no
  // box is shown (Dialogs::silence), OnShutdown runs (the program's last
  // words: cancel edits, free what this workstation holds, commit), and the
  // application terminates, which ends every modal show with Cancel.
  void shutdown();
  bool shuttingDown() const { return shuttingDown_; }
  std::function<void()> OnShutdown;
  // Runs after the error box of a failure that lost the database connection
  // (error_text.h): the program ends the session, so the login comes back.
  std::function<void()> OnConnectionLost;
  // Frees the long-lived forms, newest first. The program calls it before the
  // objects those forms work with (the data module, the session) go away.
  void destroyForms();
  bool terminated() const { return terminated_; }

  // Runs an event handler as the message loop did: an exception other than a
  // FormsError is shown in the standard error box and the run goes on.
  // Returns false when the handler failed.
  template <class F>
  bool guarded(F&& f) {
    try {
      f();
      return true;
    } catch (const FormsError&) {
      throw;
    } catch (const std::exception& e) {
      handleException(e);
      return false;
    }
  }
  void handleException(const std::exception& e);

  void addObserver(ApplicationObserver* o) { observers_.add(o); }
  void removeObserver(ApplicationObserver* o) { observers_.remove(o); }

 private:
  friend class Form;
  friend class Timer;

  void adopt(std::unique_ptr<Form> f);
  void registerForm(Form& f);
  void formCreated(Form& f);
  void formDestroyed(Form& f);
  void activate(Form& f);
  void formHidden(Form& f);
  void pushModal(Form& f) { modal_.push_back(&f); }
  void popModal(Form& f);
  void driveModal(Form& f);
  void release(Form& f);
  long nextShowSerial() { return ++showSerial_; }
  void addTimer(Timer* t) { timers_.push_back(t); }
  void removeTimer(Timer* t);

  Dialogs& dialogs_;
  std::string title_ = "Lumenar";
  std::vector<std::unique_ptr<Form>> owned_;
  std::vector<Form*> forms_;
  std::vector<Form*> zOrder_;  // shown forms, topmost last
  std::vector<Form*> modal_;
  std::vector<Form*> released_;
  Form* mainForm_ = nullptr;
  Form* active_ = nullptr;
  ModalHandler modalHandler_;
  std::map<std::string, ModalHandler, std::less<>> namedHandlers_;
  std::int64_t now_ = 0;
  std::vector<Timer*> timers_;
  std::vector<std::function<void()>> posted_;
  ObserverList<ApplicationObserver> observers_;
  long showSerial_ = 0;
  bool terminated_ = false;
  bool closing_ = false;
  bool shuttingDown_ = false;
};

// A form created on demand and owned by the caller, with OnCreate already run.
template <class T, class... A>
std::unique_ptr<T> newForm(A&&... args) {
  auto f = std::make_unique<T>(std::forward<A>(args)...);
  f->created();
  return f;
}

}  // namespace lumenar::forms
