#pragma once
// The window of one form: a top-level widget with the form's menu bar and a
// client area holding one widget per control (built when the form is first
// shown or rendered), kept in step with the model through the form's
// observer, and the place where the user's input on its widgets turns into
// the model's user* calls.
//
// Keys. Every key reaches the model first, as the windows' OnKeyDown,
// OnKeyPress and key preview expect; the binding of the focused widget says
// whether the widget then edits with it too (caret keys, typed characters)
// or the model alone acts (Enter, Esc, Tab, function keys, grid and list
// keys). A typed character goes through the form's and the control's
// OnKeyPress handlers, which may change or drop it, and the widget types
// what is left at its caret; the text then reaches the model whole.
//
// Focus. The model's active control is the truth: the user moving the focus
// asks the model (running OnExit and OnEnter), and the widget focus follows
// wherever the model leaves it.
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/forms/form.h"
#include "platform/forms/observer.h"

class QKeyEvent;
class QWidget;

namespace lumenar::qt {

class Binding;
class MenuBar;
class WindowManager;

class FormWindow : public forms::Observer {
 public:
  FormWindow(WindowManager& manager, forms::Form& form);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  forms::Form& form() const { return form_; }
  forms::Application& application() const { return form_.application(); }
  // The top-level widget, built on first use.
  QWidget& root();
  Binding* binding(const forms::Component* c) const;

  // Set while the window writes the model's state into its widgets.
  class Updating {
   public:
    explicit Updating(FormWindow& w) : w_(w) { ++w_.updating_; }
    ~Updating() { --w_.updating_; }
    Updating(const Updating&) = delete;
    Updating& operator=(const Updating&) = delete;

   private:
    FormWindow& w_;
  };
  bool updating() const { return updating_ > 0; }

  void changed(forms::Component& c, forms::Change what) override;

  void registerWidget(QWidget* w, Binding* b);
  void unregisterWidget(QWidget* w);

  // Runs a user's action; an error escaping it goes to the error box.
  void userAction(const std::function<void()>& action);
  // Lays out the children of a container (the form for the client area).
  void relayout(forms::Control& container);

  // From the event router.
  void widgetFocused(Binding* b);
  bool keyPressed(Binding* b, QWidget& receiver, QKeyEvent& e);
  void closeRequested();
  void activated();
  void areaResized(QWidget* area, Binding* b);

  QPixmap grab();

 private:
  void build();
  void buildChildren(forms::Control& parent, QWidget* area);
  void buildMissing();
  void scheduleBuildMissing();
  void formChanged(forms::Change what);
  void showWindow();
  void showInState();
  void sizeWindow();
  void positionWindow();
  void keepOnScreen();
  QRect screenArea() const;
  QMargins frameMargins() const;
  void fitRoot();
  int menuHeight() const;
  void syncFocus();
  void showEntered();
  void syncTitle();
  void syncFormAppearance();
  QSize clientSize() const;
  QSize designedSize(forms::Control& container, QWidget* area) const;
  void layoutTree(forms::Control& container);
  bool focusedStill(const QPointer<QObject>& alive, Binding* b) const;
  void keyPressHandlers(forms::Control& c, char32_t& ch);
  void forwardTyped(QWidget& receiver, QKeyEvent& e, char32_t ch);

  WindowManager& manager_;
  forms::Form& form_;
  Subscription<forms::Component, forms::Observer> following_{this};
  QPointer<QWidget> root_;
  QPointer<QWidget> client_;
  std::unique_ptr<MenuBar> menu_;
  std::unordered_map<const forms::Component*, std::unique_ptr<Binding>> bindings_;
  std::unique_ptr<QObject> context_;
  forms::BorderStyle border_ = forms::BorderStyle::Sizeable;
  QSize sizedTo_;  // the client size last taken from the form
  int updating_ = 0;
  bool building_ = false;
  bool positioned_ = false;
  bool buildPending_ = false;
  bool enterPending_ = false;
  // The window system is activating this window: the form follows without
  // asking it back (answering each activation with a request of our own made
  // two windows hand the focus to each other for ever).
  bool activatedByWindowSystem_ = false;
};

}  // namespace lumenar::qt
