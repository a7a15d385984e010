/*
 * Mirrors a main menu's tree of items as toolkit menus and actions, and sends a triggered action
 * back as its item's userClick. A change to one item updates its action in place; a change of
 * structure queues a rebuild, which discards the actions and walks the tree again. The map from
 * items to actions is shared by both paths and tells whether an item is still known.
 */
#include "platform/qt/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"

namespace lumenar::qt {

using forms::Change;
using forms::MenuItem;

MenuBar::MenuBar(FormWindow& window, forms::MainMenu& menu)
    : window_(window), menu_(&menu), bar_(new QMenuBar(&window.root())) {
  bar_->setNativeMenuBar(false);
  rebuild();
}

MenuBar::~MenuBar() {
  if (bar_) bar_->deleteLater();
}

void MenuBar::changed(forms::Component& c, Change what) {
  if (!menu_) return;
  if (&c == menu_) {
    if (what == Change::Items) scheduleRebuild();
    return;
  }
  auto it = actions_.find(&c);
  if (it == actions_.end()) return;
  if (what == Change::Items) {
    scheduleRebuild();
  } else if (it->second) {
    syncItem(static_cast<const MenuItem&>(c), *it->second, topLevel_[&c]);
  }
}

void MenuBar::forget(const forms::Component* c) {
  if (c == menu_) {
    menu_ = nullptr;
    actions_.clear();
    if (bar_) bar_->hide();
    return;
  }
  // The entry goes at once, while the action stays until the rebuild; clicked() finds no entry and
  // leaves the item alone.
  if (actions_.erase(c)) scheduleRebuild();
}

void MenuBar::scheduleRebuild() {
  // Several changes before the event loop runs share one rebuild.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &context_, [this] {
    scheduled_ = false;
    // Not while one of the actions runs its item: rebuilding deletes the action.
    if (clicking_ > 0)
      waiting_ = true;
    else
      rebuild();
  });
}

void MenuBar::rebuild() {
  if (!menu_ || !bar_) return;
  bar_->clear();
  // Deleting a menu also deletes the submenus it is parent to; their QPointers turn null, so
  // nothing is deleted twice.
  for (QPointer<QMenu>& m : menus_) delete m;
  menus_.clear();
  actions_.clear();
  topLevel_.clear();
  addItems(*bar_, menu_->items(), true);
}

void MenuBar::addItems(QWidget& parent, const std::vector<MenuItem*>& items, bool top) {
  for (MenuItem* item : items) {
    QAction* a = nullptr;
    if (item->caption() == "-" && !top) {
      a = new QAction(&parent);
      a->setSeparator(true);
    } else if (!item->items().empty()) {
      auto* sub = new QMenu(&parent);
      menus_.emplace_back(sub);
      addItems(*sub, item->items(), false);
      a = sub->menuAction();
    } else {
      a = new QAction(&parent);
      QObject::connect(a, &QAction::triggered, &context_, [this, item] { clicked(item); });
    }
    parent.addAction(a);
    actions_[item] = a;
    topLevel_[item] = top;
    syncItem(*item, *a, top);
  }
}

void MenuBar::syncItem(const MenuItem& item, QAction& a, bool top) {
  if (!a.isSeparator()) {
    QString text = toQString(item.caption());
    // The shortcut shows in the menu's second column.
    if (!top && !item.shortCut().empty()) text += QLatin1Char('\t') + toQString(item.shortCut().text());
    a.setText(text);
  }
  a.setEnabled(item.enabled());
  a.setVisible(item.visible());
  a.setCheckable(item.checked());
  a.setChecked(item.checked());
}

void MenuBar::clicked(MenuItem* item) {
  if (!actions_.count(item)) return;
  // The click may destroy this menu bar. context_ goes with it, so alive is tested before any
  // member is touched.
  QPointer<QObject> alive(&context_);
  ++clicking_;
  window_.userAction([item] { item->userClick(); });
  // With nested clicks only the outermost, taking the count from 1 to 0, queues the rebuild that
  // was put off.
  if (!alive || --clicking_ > 0 || !waiting_) return;
  waiting_ = false;
  scheduleRebuild();
}

}  // namespace lumenar::qt
