#pragma once
// A form's main menu as a menu bar: one menu or action per item, captions
// with their shortcut shown beside them, enabled, visible and checked states.
// Shortcuts are not registered with the toolkit: the keys reach the form,
// which runs the items' shortcuts itself.
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <unordered_map>
#include <vector>

#include "platform/forms/menu.h"

class QAction;
class QMenu;

namespace lumenar::qt {

class FormWindow;

class MenuBar {
 public:
  MenuBar(FormWindow& window, forms::MainMenu& menu);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  QMenuBar& widget() { return *bar_; }
  // A change of the main menu or of one of its items; others are ignored.
  void changed(forms::Component& c, forms::Change what);
  // c is being destroyed.
  void forget(const forms::Component* c);

 private:
  void scheduleRebuild();
  void rebuild();
  void addItems(QWidget& parent, const std::vector<forms::MenuItem*>& items, bool top);
  void syncItem(const forms::MenuItem& item, QAction& a, bool top);
  void clicked(forms::MenuItem* item);

  FormWindow& window_;
  forms::MainMenu* menu_;
  QPointer<QMenuBar> bar_;
  std::unordered_map<const forms::Component*, QPointer<QAction>> actions_;
  std::unordered_map<const forms::Component*, bool> topLevel_;
  std::vector<QPointer<QMenu>> menus_;
  QObject context_;
  int clicking_ = 0;
  bool scheduled_ = false;
  bool waiting_ = false;
};

}  // namespace lumenar::qt
