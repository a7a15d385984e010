/*
 * Runs a window's life from creation to release, its modal loop, its focus and the way keys travel
 * through it. The user* calls check that the form is visible and accepts input, then route the key
 * inside the application's guarded(). Closing has two paths: a plain form is hidden at once, while
 * a modal one only gets a result, which the loop in showModal() picks up before it asks the close
 * handlers and hides the form. The application holds the active form and the modal stack, so each
 * step here has to report to it.
 */
#include "platform/forms/form.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/action.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/menu.h"
#include "platform/forms/text_input.h"

namespace lumenar::forms {
namespace {

// A modal form whose OnCloseQuery or OnClose keeps refusing while the handler
// keeps setting a result would otherwise never return.
constexpr int kMaxModalRounds = 1000;

// The casts matter: tolower is undefined for a negative char, which a byte above 127 may be.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Depth first: a control comes before its own children, and a hidden or disabled one leaves out
// its whole subtree. The sort is stable, so siblings with equal orders keep their place: A(1),
// B(0), C(1) gives B, A, C.
void collectTabOrder(const Control& parent, std::vector<Control*>& out) {
  std::vector<Control*> kids = parent.children();
  std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->tabOrder() < b->tabOrder(); });
  for (Control* c : kids) {
    if (!c->visible() || !c->enabled()) continue;
    if (c->tabStop() && c->canFocus()) out.push_back(c);
    collectTabOrder(*c, out);
  }
}

// An item is tried before its subitems, and a disabled or hidden item hides the shortcuts of
// everything below it.
bool menuShortCut(const std::vector<MenuItem*>& items, KeyCode key, ShiftState shift) {
  for (MenuItem* item : items) {
    if (!item->enabled() || !item->visible()) continue;
    if (item->shortCut().matches(key, shift)) {
      item->click();
      return true;
    }
    if (menuShortCut(item->items(), key, shift)) return true;
  }
  return false;
}

}  // namespace

Form::Form(Application& app, std::string name) : Control(std::move(name)), app_(&app) {
  becomeOwnForm(this);
  // The base version, because Form::setVisible goes through hide(), which could report to the
  // application a form it has not registered yet.
  Control::setVisible(false);
  app_->registerForm(*this);
}

Form::~Form() {
  // The controls added at run time go while the form is whole: their way
  // out reaches its component list, its focus and its observers.
  destroyAdded();
  if (Application* app = app_.get()) app->formDestroyed(*this);
}

void Form::created() {
  if (created_) return;
  // Set before the handler runs, so an OnCreate that calls show() does not start itself again.
  created_ = true;
  if (OnCreate) OnCreate();
  app_->formCreated(*this);
}

void Form::setVisible(bool v) {
  if (v)
    show();
  else
    hide();
}

void Form::show() {
  created();
  if (!visible()) {
    shownSerial_ = app_->nextShowSerial();
    Control::setVisible(true);
    if (OnShow) OnShow();
  }
  app_->activate(*this);
  // A focus already set, for instance by OnShow, is kept; otherwise the first control in tab order
  // gets it.
  if (!activeControl_ && active()) selectNext(true);
}

void Form::hide() {
  if (!visible()) return;
  // The form stays visible here. The loop in showModal() sees the result and hides the form
  // through endModal(); a result already chosen is not replaced by Cancel.
  if (modal_) {  // hiding a modal form ends its modal show
    if (modalResult_ == ModalResult::None) setModalResult(ModalResult::Cancel);
    return;
  }
  Control::setVisible(false);
  if (OnHide) OnHide();
  app_->formHidden(*this);
}

bool Form::active() const { return app_->activeForm() == this; }

void Form::activated() {
  changed(Change::Active);
  if (OnActivate) OnActivate();
}

void Form::deactivated() {
  changed(Change::Active);
  if (OnDeactivate) OnDeactivate();
}

void Form::setModalResult(ModalResult r) {
  modalResult_ = r;
  if (modal_) changed(Change::Modal);
}

// Each round drives the handler until there is a result, then asks closeModal(); a refusal clears
// the result and starts another round. A result set during show(), as by OnShow, skips the first
// drive.
ModalResult Form::showModal() {
  created();
  // OnCreate has run by now, so a form that shows itself there is refused too.
  if (visible() || modal_) throw FormsError("Cannot make a visible window modal: " + name());
  modalResult_ = ModalResult::None;
  modal_ = true;
  app_->pushModal(*this);
  changed(Change::Modal);
  try {
    show();
    for (int round = 0;; ++round) {
      if (modalResult_ == ModalResult::None) app_->driveModal(*this);
      if (modalResult_ == ModalResult::None)
        throw FormsError("the modal handler returned and left " + name() + " without a modal result");
      if (closeModal()) break;
      modalResult_ = ModalResult::None;
      // round starts at 0, so 1000 refusals are put up with and the next one throws.
      if (round >= kMaxModalRounds) throw FormsError(name() + " refused to close " + std::to_string(round) + " times");
    }
  } catch (...) {
    // An error while ending the modal show is dropped, so that the caller gets the one that broke
    // the loop.
    try {
      endModal();
    } catch (...) {
    }
    throw;
  }
  endModal();
  return modalResult_;
}

void Form::endModal() {
  // Must come before hide(), which for a modal form would only set a result and leave the window
  // visible.
  modal_ = false;
  app_->popModal(*this);
  changed(Change::Modal);
  hide();
}

bool Form::closeQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  return canClose;
}

// Only decides whether the form may close; hiding it is left to endModal(). False sends
// showModal() into another round.
bool Form::closeModal() {
  if (!closeQuery()) return false;
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(action);
  if (action == CloseAction::None) return false;
  if (action == CloseAction::Free) app_->release(*this);
  return true;
}

void Form::close() {
  if (modal_) {
    // Unlike hide(), this replaces a result already set. The close handlers are not asked here but
    // later, by closeModal().
    setModalResult(ModalResult::Cancel);
    return;
  }
  if (!closeQuery()) return;
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(action);
  if (action == CloseAction::None) return;
  hide();
  // For the main form any action but None ends the application, and Free does not release it.
  if (app_->mainForm() == this)
    app_->terminate();
  else if (action == CloseAction::Free)
    app_->release(*this);
}

void Form::setPosition(FormPosition p) {
  position_ = p;
  changed(Change::Bounds);
}

void Form::setWindowState(WindowState s) {
  windowState_ = s;
  changed(Change::Bounds);
}

void Form::setBorderStyle(BorderStyle b) {
  borderStyle_ = b;
  changed(Change::Appearance);
}

void Form::setActiveControl(Control* c) {
  if (c)
    c->setFocus();
  else
    focusControl(nullptr);
}

std::vector<Control*> Form::tabOrderList() const {
  std::vector<Control*> out;
  collectTabOrder(*this, out);
  return out;
}

// Wraps at both ends: with three controls, forward from index 2 gives (2 + 1) % 3 = 0 and back
// from 0 gives (0 + 2) % 3 = 2. When the focused control is not in the list, at equals n and the
// move starts at the first or the last.
bool Form::selectNext(bool forward) {
  std::vector<Control*> order = tabOrderList();
  if (order.empty()) return false;
  auto n = static_cast<long>(order.size());
  long at = std::find(order.begin(), order.end(), activeControl_) - order.begin();
  long next = at >= n ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
  return focusControl(order[static_cast<size_t>(next)]);
}

bool Form::focusControl(Control* c) {
  if (c == activeControl_) return true;
  if (Control* old = activeControl_) {
    old->exit();
    // exit() may run code that moves the focus itself; that move stands, and the result says
    // whether it ended on c.
    if (activeControl_ != old) return activeControl_ == c;
  }
  activeControl_ = c;
  changed(Change::Focus);
  if (c) c->enter();
  // enter() can move the focus too, so the outcome is read again instead of assumed.
  return activeControl_ == c;
}

void Form::forgetControl(Control* c) {
  // No exit() is called and no focus change is announced.
  if (activeControl_ == c) activeControl_ = nullptr;
}

void Form::unregisterComponent(Component* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
  // The sorted lists may still hold the removed component; this makes the next key rebuild them
  // before they are read.
  holdersSorted_ = false;
}

Component* Form::findComponent(std::string_view name) const {
  for (Component* c : components_)
    if (sameName(c->name(), name)) return c;
  return nullptr;
}

Control* Form::findControl(std::string_view name) const { return dynamic_cast<Control*>(findComponent(name)); }

// A focused control that takes no input gets no keys, yet Tab, Enter and Esc still work for the
// form.
Control* Form::inputControl() const {
  return activeControl_ && activeControl_->acceptsInput() ? activeControl_ : nullptr;
}

// The first match in component order that accepts input wins, so a disabled default button gives
// way to a later one.
Button* Form::dialogButton(bool cancel) const {
  for (Component* c : components_)
    if (auto* b = dynamic_cast<Button*>(c); b && (cancel ? b->isCancel() : b->isDefault()) && b->acceptsInput())
      return b;
  return nullptr;
}

// The menus, actions and buttons among the components, sorted once for every
// key until a component comes or goes: a window of a hundred controls
// answers each key without looking at all of them.
void Form::sortShortCutHolders() {
  if (holdersSorted_) return;
  menus_.clear();
  actions_.clear();
  buttons_.clear();
  for (Component* c : components_) {
    if (auto* m = dynamic_cast<MainMenu*>(c)) menus_.push_back(m);
    if (auto* a = dynamic_cast<Action*>(c)) actions_.push_back(a);
    if (auto* b = dynamic_cast<Button*>(c)) buttons_.push_back(b);
  }
  holdersSorted_ = true;
}

bool Form::shortCut(KeyCode key, ShiftState shift) {
  sortShortCutHolders();
  // Each pass ends at the first holder that answers: what it runs may add or
  // remove components.
  for (MainMenu* m : menus_)
    if (menuShortCut(m->items(), key, shift)) return true;
  for (Action* a : actions_)
    if (a->shortCut().matches(key, shift)) return a->execute();
  for (Button* b : buttons_)
    if (b->shortCut().matches(key, shift) && b->acceptsInput()) {
      b->click();
      return true;
    }
  return false;
}

// True means the key is used up. Handlers say so by setting key to 0; one that puts another key
// there changes what the later steps see.
bool Form::routeKeyDown(KeyCode& key, ShiftState shift) {
  if (shortCut(key, shift)) return true;
  if (keyPreview_ && OnKeyDown) {
    OnKeyDown(key, shift);
    if (!key) return true;
  }
  Control* c = inputControl();
  if (c) {
    c->keyDown(key, shift);
    if (!key) return true;
  }
  if (key == VK_TAB && !shift.ctrl && !shift.alt) {
    // The key counts as used even when there is nowhere to go, so no tab character is typed.
    selectNext(!shift.shift);
    return true;
  }
  if (key == VK_RETURN && !(c && c->wantsReturns())) {
    if (Button* b = dialogButton(false)) {
      b->click();
      return true;
    }
  }
  if (key == VK_ESCAPE) {
    if (Button* b = dialogButton(true)) {
      b->click();
      return true;
    }
    // A window without a cancel button closes as its close box does, its
    // close handlers asking where work would be lost. The main window stays:
    // leaving the program takes its own button.
    if (escapeCloses_ && app_->mainForm() != this) {
      close();
      return true;
    }
  }
  return false;
}

void Form::routeKeyPress(char32_t& ch) {
  if (keyPreview_ && OnKeyPress) {
    OnKeyPress(ch);
    if (!ch) return;
  }
  if (Control* c = inputControl()) c->keyPress(ch);
}

// True says the form took the input, not that anything answered the key.
bool Form::userKeyDown(KeyCode key, ShiftState shift) {
  if (!visible() || !app_->acceptsInput(*this)) return false;
  app_->guarded([&] { routeKeyDown(key, shift); });
  return true;
}

bool Form::userKeyPress(char32_t ch) {
  if (!visible() || !app_->acceptsInput(*this)) return false;
  app_->guarded([&] { routeKeyPress(ch); });
  return true;
}

bool Form::userPressKey(KeyCode key, ShiftState shift) {
  if (!visible() || !app_->acceptsInput(*this)) return false;
  app_->guarded([&] {
    KeyCode k = key;
    if (routeKeyDown(k, shift)) return;
    // Uses the original key, not k, so a handler that swapped the key code does not change the
    // character typed.
    if (char32_t ch = charOfKey(key, shift)) routeKeyPress(ch);
  });
  return true;
}

bool Form::userType(std::string_view text) {
  if (!visible() || !app_->acceptsInput(*this)) return false;
  for (char32_t ch : decodeUtf8(text))
    app_->guarded([&] {
      KeyCode key = keyCodeOf(ch);
      ShiftState shift;
      // Only capital letters carry shift: "B" arrives with it, "b" and "!" without. A character
      // with no key code skips the key-down step and is only typed.
      shift.shift = ch >= U'A' && ch <= U'Z';
      if (key && routeKeyDown(key, shift)) return;
      char32_t typed = ch;
      routeKeyPress(typed);
    });
  return true;
}

bool Form::userClose() {
  if (!visible() || !app_->acceptsInput(*this)) return false;
  app_->guarded([this] { close(); });
  return true;
}

}  // namespace lumenar::forms
