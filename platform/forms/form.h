#pragma once
// A window. Its controls are members of the subclass, created with the form (or
// one of its containers) as parent and with their designed names; handlers are
// connected in the subclass constructor:
//
//   class TFormexemplo : public forms::Form {
//    public:
//     explicit TFormexemplo(forms::Application& app) : Form(app, "TFormexemplo") {
//       btnok.OnClick = [this] { btnokClick(); };
//     }
//     forms::Edit vnome{*this, "vnome"};
//     forms::Button btnok{*this, "btnok"};
//     void btnokClick();
//   };
//
// Members may come in any order: a control that follows a data source (or a
// source its query, a button its action) reads none once that is destroyed.
// Controls added at run time with add<> go first when the form is destroyed,
// while the form is still whole.
//
// Life cycle. created (OnCreate, once) -> shown (visible; OnShow) -> active
// (OnActivate) <-> inactive (OnDeactivate, when another form becomes active)
// -> hidden (OnHide; the topmost remaining visible form becomes active and its
// OnActivate runs). close() asks OnCloseQuery, then OnClose chooses the action
// (hide by default; free releases a form the application owns; none keeps it
// open); closing the main form terminates the application.
//
// showModal() makes the form visible and active, then hands it to the
// application's modal handler (the test's script, or the renderer's nested
// event loop) until a modal result is set and OnCloseQuery and OnClose let it
// close; the form is then hidden and the form active before it is active again.
// Setting modalResult, calling close() or hiding a modal form ends the modal
// show.
// While a modal form is up, only forms shown after it accept input; timers
// keep running.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace lumenar::forms {

class Application;
class Action;
class Button;
class MainMenu;

enum class FormPosition { Designed, ScreenCenter, MainFormCenter, OwnerFormCenter };
enum class WindowState { Normal, Minimized, Maximized };
enum class BorderStyle { Sizeable, Single, Dialog, None, ToolWindow };

class Form : public Control {
 public:
  Form(Application& app, std::string name);
  ~Form() override;

  Kind kind() const override { return Kind::Form; }
  Application& application() const { return *app_; }

  // Runs OnCreate once. Application::createForm and newForm call it after
  // construction; a first show calls it when nobody did.
  void created();

  void setVisible(bool v) override;
  void show();
  void hide();
  ModalResult showModal();
  void close();
  bool active() const;
  bool modal() const { return modal_; }
  ModalResult modalResult() const { return modalResult_; }
  void setModalResult(ModalResult r);

  FormPosition position() const { return position_; }
  void setPosition(FormPosition p);
  WindowState windowState() const { return windowState_; }
  void setWindowState(WindowState s);
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle b);

  // The form's OnKeyDown and OnKeyPress see keys before the focused control.
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool k) { keyPreview_ = k; }
  // Esc closes the window when it has no cancel button; a window whose
  // closing ends the work of the whole run (the main menu) turns this off.
  bool escapeCloses() const { return escapeCloses_; }
  void setEscapeCloses(bool e) { escapeCloses_ = e; }

  Control* activeControl() const { return activeControl_; }
  void setActiveControl(Control* c);
  // Tab and Shift+Tab: the next focusable control in tab order.
  bool selectNext(bool forward = true);
  std::vector<Control*> tabOrderList() const;
  bool focusControl(Control* c);

  Component* findComponent(std::string_view name) const;
  Control* findControl(std::string_view name) const;
  template <class T>
  T* find(std::string_view name) const {
    return dynamic_cast<T*>(findComponent(name));
  }
  const std::vector<Component*>& components() const { return components_; }

  // Keys typed by the user on this form: shortcuts of menu items, actions and
  // buttons first, then the form's handlers when keyPreview is on, then the
  // focused control, then Tab, the default button (Enter) and the cancel
  // button (Esc; without one, Esc closes the window as its close box does,
  // unless it is the main window or escapeCloses is off). userPressKey also types the key's character when the key
  // was not consumed. False when the form is not shown.
  bool userKeyDown(KeyCode key, ShiftState shift = {});
  bool userKeyPress(char32_t ch);
  bool userPressKey(KeyCode key, ShiftState shift = {});
  // Types each character of a UTF-8 text as a key press on the focused control.
  bool userType(std::string_view text);
  // The window's close box.
  bool userClose();

  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void()> OnHide;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void(CloseAction& action)> OnClose;

 private:
  friend class Component;
  friend class Control;
  friend class Application;

  void registerComponent(Component* c) {
    components_.push_back(c);
    holdersSorted_ = false;
  }
  void unregisterComponent(Component* c);
  void forgetControl(Control* c);
  void activated();
  void deactivated();
  bool closeQuery();
  bool closeModal();
  void endModal();
  bool routeKeyDown(KeyCode& key, ShiftState shift);
  void routeKeyPress(char32_t& ch);
  bool shortCut(KeyCode key, ShiftState shift);
  Button* dialogButton(bool cancel) const;
  Control* inputControl() const;

  // A form the caller owns may outlive the application by mistake of order.
  Watch<Application> app_;
  std::vector<Component*> components_;
  // Those of components_ that answer shortcut keys (shortCut()).
  void sortShortCutHolders();
  bool holdersSorted_ = false;
  std::vector<MainMenu*> menus_;
  std::vector<Action*> actions_;
  std::vector<Button*> buttons_;
  Control* activeControl_ = nullptr;
  bool created_ = false;
  bool modal_ = false;
  bool keyPreview_ = false;
  bool escapeCloses_ = true;
  ModalResult modalResult_ = ModalResult::None;
  FormPosition position_ = FormPosition::Designed;
  WindowState windowState_ = WindowState::Normal;
  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  long shownSerial_ = 0;
};

}  // namespace lumenar::forms
