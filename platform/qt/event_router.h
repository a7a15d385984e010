#pragma once
// Sees every event of the application (an application-wide event filter) and
// hands those of the forms' widgets to their window: keys, focus, window
// activation and closing, and resizes of the areas that hold controls.
// Widgets of other windows (message boxes, a combo box's drop-down list)
// are left alone.
#include <QObject>
#include <unordered_map>

class QEvent;
class QWidget;

namespace lumenar::qt {

class Binding;
class FormWindow;

class EventRouter : public QObject {
 public:
  EventRouter();
  ~EventRouter() override;

  // b is null for a window's own widgets (its top level and client area).
  void add(QWidget* w, FormWindow* window, Binding* b);
  void remove(QWidget* w);
  // Delivers a key event past the router.
  void forward(QWidget& receiver, QEvent& e);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Target {
    FormWindow* window = nullptr;
    Binding* binding = nullptr;
  };
  // The widget's target, or the nearest one above it within its window.
  const Target* find(QObject* o) const;

  std::unordered_map<const QObject*, Target> targets_;
  int forwarding_ = 0;
};

}  // namespace lumenar::qt
