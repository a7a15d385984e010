#pragma once
// One control's widget: built from the control, kept equal to it as the model
// changes (sync), and the way the user's actions on it reach the model
// (fromUser, which calls the control's user* entry points). One binding class
// per kind of control; the window owns them by control.
//
// Feedback: while the window writes the model's state into widgets, widget
// signals are echoes and fromUser drops them; after a user action the binding
// reads the model back, so input the model refused or changed (read-only
// fields, character case) shows as the model has it.
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "platform/forms/control.h"
#include "platform/forms/observer.h"
#include "platform/qt/key_map.h"

namespace lumenar::qt {

class FormWindow;

// How a key typed on a widget is handled.
enum class KeyRole {
  Model,   // the model alone: key down, then the character (grids, lists, buttons)
  Native,  // key down in the model, then the widget's own editing (caret keys)
  Typed,   // key down, the key-press handlers, then the widget types what they left
  Widget,  // the widget alone (an editor open inside a grid cell)
};

class Binding {
 public:
  Binding(FormWindow& window, forms::Control& control, QWidget* widget);
  virtual ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  forms::Control& control() const { return control_; }
  QWidget* widget() const { return widget_; }
  // Where the control's children go.
  virtual QWidget* childArea() const { return widget_; }
  // False when the widget places its children itself (a page control's sheets).
  virtual bool placesChildren() const { return true; }
  // Grows with its container (grids).
  virtual bool stretches() const { return false; }
  // Never narrower than its text (labels).
  virtual bool autoSizes() const { return false; }
  // The part of childArea that docked children share.
  virtual QRect dockArea() const;
  // The palette roles the widget writes its text and paints its background
  // with (NoRole: the control's colour does not show).
  virtual QPalette::ColorRole textRole() const { return QPalette::WindowText; }
  virtual QPalette::ColorRole backgroundRole() const { return QPalette::Window; }

  void syncAll();
  // Reads one changed property of the control into the widget.
  virtual void sync(forms::Change what);
  virtual KeyRole keyRole(const KeyStroke& key, char32_t ch) const;
  // The model moved the focus here.
  virtual void focused() {}
  // The layout gave the widget its geometry.
  virtual void placed() {}
  // The layout placed the widgets of the control's children.
  virtual void childrenPlaced() {}
  // Lives as long as the binding: the context of its signal connections.
  QObject* context() { return &context_; }

 protected:
  // Runs a user's action on the model (unless it is an echo), then reads the
  // model back.
  void fromUser(const std::function<void()>& action);
  // Reads back what a user action may have changed (or refused to change).
  virtual void syncAfterUser();

  FormWindow& window_;

 private:
  forms::Control& control_;
  QPointer<QWidget> widget_;
  QWidget* const registered_;  // the router's key, even once the widget is gone
  QObject context_;
};

// The character a key types in a text (Backspace included), for KeyRole::Typed.
bool typesInText(const KeyStroke& key, char32_t ch);
// Caret keys of one-line edits, and Ctrl with the clipboard and undo letters.
bool editingKey(const KeyStroke& key);

}  // namespace lumenar::qt
