/*
 * Tracks live forms in plain pointer lists beside the owning list, and formDestroyed() takes a
 * dying form out of each. Activation, hiding and destruction share zOrder_ and active_, so the
 * form on top takes over when the active one goes. Closing an owned form only queues it through
 * release(); processMessages() frees it later, once the posted calls have run.
 */
#include "platform/forms/application.h"

#include <algorithm>
#include <iostream>

#include "platform/forms/dialogs.h"
#include "platform/forms/error_text.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"

namespace lumenar::forms {
namespace {

// A pointer that is absent is simply not found, so callers need not check membership first.
template <class T>
void erase(std::vector<T*>& v, const T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

Application::Application(Dialogs& dialogs) : dialogs_(dialogs) {}

Application::~Application() { destroyForms(); }

void Application::destroyForms() {
  // Set first so that formDestroyed() does not activate another form while they are all going
  // away.
  closing_ = true;
  while (!owned_.empty()) owned_.pop_back();
}

void Application::adopt(std::unique_ptr<Form> f) {
  if (&f->application() != this) throw FormsError(f->name() + " belongs to another application");
  for (const auto& o : owned_)
    if (o->name() == f->name()) throw FormsError("a long-lived form named " + f->name() + " already exists");
  Form& ref = *f;
  owned_.push_back(std::move(f));
  // Ownership and the main form are settled before created(), so code running there can already
  // rely on both.
  if (!mainForm_) mainForm_ = &ref;
  ref.created();
}

void Application::registerForm(Form& f) { forms_.push_back(&f); }

void Application::formCreated(Form& f) {
  observers_.tell([&](ApplicationObserver& o) { o.formCreated(f); });
}

void Application::formDestroyed(Form& f) {
  // Observers hear of it before the pointers are dropped, so the form can still be looked up
  // during the call.
  observers_.tell([&](ApplicationObserver& o) { o.formDestroyed(f); });
  erase(forms_, &f);
  erase(zOrder_, &f);
  erase(modal_, &f);
  erase(released_, &f);
  if (mainForm_ == &f) mainForm_ = nullptr;
  if (active_ == &f) {
    active_ = nullptr;
    if (!closing_ && !zOrder_.empty()) activate(*zOrder_.back());
  }
}

Form* Application::findForm(std::string_view name) const {
  for (Form* f : forms_)
    if (f->name() == name) return f;
  return nullptr;
}

bool Application::isFormVisible(std::string_view name) const {
  Form* f = findForm(name);
  return f && f->visible();
}

bool Application::isFormActive(std::string_view name) const {
  Form* f = findForm(name);
  return f && f == active_;
}

bool Application::acceptsInput(const Form& f) const {
  const Form* top = modalForm();
  // With a modal form of serial 5 on top, a form of serial 7 takes input and one of serial 3 does
  // not.
  return !top || &f == top || f.shownSerial_ > top->shownSerial_;
}

bool Application::activateForm(Form& f) {
  if (!f.visible() || !acceptsInput(f)) return false;
  activate(f);
  return true;
}

void Application::activate(Form& f) {
  if (!f.visible() || !acceptsInput(f)) return;
  erase(zOrder_, &f);
  zOrder_.push_back(&f);
  if (active_ == &f) return;
  Form* old = active_;
  active_ = &f;
  if (old) old->deactivated();
  // The old form's deactivated() may have activated another form, in which case f must not be told
  // it is active.
  if (active_ == &f) f.activated();
}

void Application::formHidden(Form& f) {
  erase(zOrder_, &f);
  if (active_ != &f) return;
  active_ = nullptr;
  f.deactivated();
  if (!active_ && !zOrder_.empty()) activate(*zOrder_.back());
}

void Application::popModal(Form& f) { erase(modal_, &f); }

void Application::setModalHandler(std::string formName, ModalHandler h) {
  if (h)
    namedHandlers_[std::move(formName)] = std::move(h);
  else
    namedHandlers_.erase(formName);
}

void Application::driveModal(Form& f) {
  auto it = namedHandlers_.find(f.name());
  // A copy, so a handler that replaces or removes its own entry while running does not destroy
  // itself.
  ModalHandler handler = it != namedHandlers_.end() ? it->second : modalHandler_;
  if (!handler) throw FormsError("no modal handler for " + f.name());
  handler(f);
}

void Application::release(Form& f) {
  // A form created on demand belongs to its caller and is not queued; one released twice is queued
  // once.
  bool owned = std::any_of(owned_.begin(), owned_.end(), [&](const auto& o) { return o.get() == &f; });
  if (owned && std::find(released_.begin(), released_.end(), &f) == released_.end()) released_.push_back(&f);
}

void Application::processMessages() {
  std::vector<std::function<void()>> calls;
  // Swapped out first, so a call that posts another leaves it for the next round instead of
  // growing the list being walked.
  calls.swap(posted_);
  for (auto& fn : calls) guarded(fn);
  std::vector<Form*> dead;
  dead.swap(released_);
  for (Form* f : dead)
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [&](const auto& o) { return o.get() == f; }),
                 owned_.end());
}

void Application::removeTimer(Timer* t) { erase(timers_, t); }

void Application::advanceTime(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  for (;;) {
    Timer* due = nullptr;
    for (Timer* t : timers_)
      if (t->running() && t->due_ <= target && (!due || t->due_ < due->due_)) due = t;
    if (!due) break;
    now_ = std::max(now_, due->due_);
    // Moved on before tick(), since the handler may advance time again or destroy the timer. With
    // an interval of 100 first due at 100, advancing from 0 by 250 ticks at 100 and 200 and leaves
    // the next at 300.
    due->due_ += due->interval();
    due->tick();
  }
  // A nested advanceTime() may have gone past target, and the clock must not run backwards.
  now_ = std::max(now_, target);
}

void Application::handleException(const std::exception& e) {
  dialogs_.showException(e);
  if (OnConnectionLost && !shuttingDown_ && describeError(e).connectionLost) OnConnectionLost();
}

void Application::shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  dialogs_.silence();
  try {
    if (OnShutdown) OnShutdown();
  } catch (const std::exception& e) {
    // Nobody is left to read a box; what was not freed is found at the next login.
    std::cerr << "lumenar: " << e.what() << "\n";
  }
  terminate();
}

}  // namespace lumenar::forms
