/*
 * Maps widgets to their window and binding and passes selected events on to that window. Keys and
 * focus look upwards through the parents, while resizing, activation and closing need the
 * registered widget itself. The map holds plain pointers, so a widget must be removed before its
 * address can be reused.
 */
#include "platform/qt/event_router.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/form_window.h"

namespace lumenar::qt {

EventRouter::EventRouter() { qApp->installEventFilter(this); }

EventRouter::~EventRouter() {
  // The application object may already be gone when the router is destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

void EventRouter::add(QWidget* w, FormWindow* window, Binding* b) { targets_[w] = Target{window, b}; }

void EventRouter::remove(QWidget* w) { targets_.erase(w); }

void EventRouter::forward(QWidget& receiver, QEvent& e) {
  // sendEvent passes through the application's filters again; without the count, a forwarded key
  // would run the form's handlers a second time.
  ++forwarding_;
  QCoreApplication::sendEvent(&receiver, &e);
  --forwarding_;
}

const EventRouter::Target* EventRouter::find(QObject* o) const {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
    auto it = targets_.find(w);
    if (it != targets_.end()) return &it->second;
    // Stops at the window's edge, so a dialog or popup is not taken for part of the form that is
    // its parent.
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool EventRouter::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      if (forwarding_) return false;
      const Target* t = find(o);
      return t && t->window->keyPressed(t->binding, *static_cast<QWidget*>(o), *static_cast<QKeyEvent*>(e));
    }
    case QEvent::FocusIn: {
      // Focus coming back from a closed popup is not a move by the user.
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) return false;
      if (const Target* t = find(o)) t->window->widgetFocused(t->binding);
      return false;
    }
    case QEvent::Resize: {
      auto it = targets_.find(o);
      if (it != targets_.end()) it->second.window->areaResized(static_cast<QWidget*>(o), it->second.binding);
      return false;
    }
    case QEvent::WindowActivate: {
      auto it = targets_.find(o);
      if (it != targets_.end() && !it->second.binding) it->second.window->activated();
      return false;
    }
    case QEvent::Close: {
      auto it = targets_.find(o);
      if (it == targets_.end() || it->second.binding || !static_cast<QWidget*>(o)->isWindow()) return false;
      // Qt must not close the window by itself; the model decides, so the event ends here.
      e->ignore();
      it->second.window->closeRequested();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace lumenar::qt
