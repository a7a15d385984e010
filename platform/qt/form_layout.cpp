// Where the window and its controls go: the window's size and place from
// the form's, the menu bar over the client area, and each container's
// children by their designed bounds and alignment.
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/page_control.h"
#include "platform/qt/align_layout.h"
#include "platform/qt/binding.h"
#include "platform/qt/form_window.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/title_bar.h"
#include "platform/qt/window_manager.h"

namespace lumenar::qt {
namespace {

bool resizable(forms::BorderStyle b) {
  return b == forms::BorderStyle::Sizeable || b == forms::BorderStyle::ToolWindow;
}

}  // namespace

QSize FormWindow::clientSize() const {
  int w = form_.width(), h = form_.height();
  if (w > 0 && h > 0) return {w, h};
  int right = 0, bottom = 0;
  for (const forms::Control* c : form_.children()) {
    right = std::max(right, c->left() + c->width());
    bottom = std::max(bottom, c->top() + c->height());
  }
  return {w > 0 ? w : std::max(right + 8, 200), h > 0 ? h : std::max(bottom + 8, 100)};
}

int FormWindow::menuHeight() const {
  return menu_ && !menu_->widget().isHidden() ? menu_->widget().sizeHint().height() : 0;
}

void FormWindow::sizeWindow() {
  QSize client = clientSize();
  sizedTo_ = client;
  QSize size(std::max(client.width(), titleBarWidth(*root_)), client.height() + menuHeight());
  if (resizable(form_.borderStyle())) {
    root_->setMinimumSize(0, 0);
    root_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    root_->resize(size);
  } else {
    root_->setFixedSize(size);
  }
  fitRoot();
}

// The menu bar across the top, the client area below it; a fixed window
// made wider than designed for its title keeps its controls in the middle.
void FormWindow::fitRoot() {
  int h = menuHeight();
  if (menu_) menu_->widget().setGeometry(0, 0, root_->width(), h);
  const int width = resizable(form_.borderStyle()) ? root_->width() : std::min(root_->width(), sizedTo_.width());
  client_->setGeometry((root_->width() - width) / 2, h, width, std::max(0, root_->height() - h));
}

QRect FormWindow::screenArea() const {
  QScreen* screen = root_->screen() ? root_->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Windows keep their frame (title bar included) on the screen's free area: a
// window designed larger than the screen shrinks to it, one designed or
// centred partly off it moves in. Before the desktop framed the window its
// frame is the one it gave the windows shown before.
void FormWindow::positionWindow() {
  positioned_ = true;
  if (form_.windowState() != forms::WindowState::Normal) return;
  const QRect area = screenArea();
  const QMargins frame = root_->isVisible() ? frameMargins() : manager_.frameMargins();
  QSize outer = root_->size().grownBy(frame);
  if (outer.width() > area.width() || outer.height() > area.height()) {
    QSize fitted = root_->size().boundedTo(area.size().shrunkBy(frame));
    if (resizable(form_.borderStyle()))
      root_->resize(fitted);
    else
      root_->setFixedSize(fitted);
    fitRoot();
    outer = root_->size().grownBy(frame);
  }
  QRect placed(QPoint(form_.left(), form_.top()), outer);
  if (form_.position() != forms::FormPosition::Designed) {
    QRect over = area;
    if (form_.position() != forms::FormPosition::ScreenCenter) {
      forms::Form* main = application().mainForm();
      FormWindow* w = main && main != &form_ ? manager_.existingWindow(main) : nullptr;
      if (w && w->root_ && w->root_->isVisible()) over = w->root_->frameGeometry();
    }
    placed.moveCenter(over.center());
  }
  placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
  placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  root_->move(placed.topLeft());
  // The model learns where the window stands, so windows placed beside it
  // (the menu's) line up with it on screen.
  if (form_.position() != forms::FormPosition::Designed || placed.topLeft() != QPoint(form_.left(), form_.top()))
    form_.setBounds(placed.left(), placed.top(), form_.width(), form_.height());
}

QMargins FormWindow::frameMargins() const {
  const QRect outer = root_->frameGeometry(), inner = root_->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Once shown and framed by the desktop: the frame it really got is known, and
// a desktop that placed the window otherwise than asked is corrected.
void FormWindow::keepOnScreen() {
  if (!root_ || !root_->isVisible() || form_.windowState() != forms::WindowState::Normal) return;
  const QMargins frame = frameMargins();
  if (frame.top() > 0 || frame.left() > 0) manager_.setFrameMargins(frame);
  const QRect area = screenArea(), outer = root_->frameGeometry();
  if (area.contains(outer)) return;
  positionWindow();
}

void FormWindow::relayout(forms::Control& container) {
  if (!root_ || building_) return;
  Binding* owner = &container == &form_ ? nullptr : binding(&container);
  if (&container != &form_ && (!owner || !owner->placesChildren() || !owner->childArea())) return;
  QWidget* area = owner ? owner->childArea() : client_.data();
  std::vector<LayoutItem> items;
  std::vector<Binding*> placed;
  for (forms::Control* c : container.children()) {
    Binding* b = binding(c);
    if (!b || !b->widget() || !c->visible()) continue;
    LayoutItem item;
    item.designed = c->bounds();
    item.align = c->align();
    item.stretches = b->stretches();
    forms::Bounds& d = item.designed;
    if (d.width <= 0 || d.height <= 0 || b->autoSizes()) {
      QSize hint = b->widget()->sizeHint();
      if (d.width <= 0 || b->autoSizes()) d.width = std::max(d.width, hint.width());
      if (d.height <= 0) d.height = hint.height();
    }
    items.push_back(item);
    placed.push_back(b);
  }
  QRect dock = owner ? owner->dockArea() : area->rect();
  QSize designed = designedSize(container, area);
  int growWidth = designed.width() > 0 ? area->width() - designed.width() : 0;
  int growHeight = designed.height() > 0 ? area->height() - designed.height() : 0;
  alignLayout(items, {dock.x(), dock.y(), dock.width(), dock.height()}, growWidth, growHeight);
  for (size_t i = 0; i < items.size(); ++i) {
    const forms::Bounds& p = items[i].placed;
    placed[i]->widget()->setGeometry(p.left, p.top, p.width, p.height);
    placed[i]->placed();
  }
  if (owner) owner->childrenPlaced();
}

// The size the container was designed at, which its grids grow from. A tab
// sheet has none of its own: its page control's, less the tabs and frame.
QSize FormWindow::designedSize(forms::Control& container, QWidget* area) const {
  if (&container == &form_) return clientSize();
  if (container.kind() == forms::Kind::TabSheet) {
    forms::PageControl& pages = static_cast<forms::TabSheet&>(container).pageControl();
    Binding* b = binding(&pages);
    if (!b || !b->widget() || pages.width() <= 0 || pages.height() <= 0) return {};
    return QSize(pages.width(), pages.height()) - (b->widget()->size() - area->size());
  }
  return {container.width(), container.height()};
}

void FormWindow::layoutTree(forms::Control& container) {
  relayout(container);
  for (forms::Control* c : container.children())
    if (binding(c) && !c->children().empty()) layoutTree(*c);
}

void FormWindow::areaResized(QWidget* area, Binding* b) {
  if (area == root_) {
    fitRoot();
  } else if (area == client_) {
    relayout(form_);
  } else if (b && b->childArea() == area && !b->control().children().empty()) {
    relayout(b->control());
  }
}

}  // namespace lumenar::qt
