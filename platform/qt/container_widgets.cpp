// Panels, group boxes, page controls and their tab sheets: widgets that hold
// other controls' widgets.
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QTabWidget>

#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"
#include "platform/qt/tab_rows.h"
#include "platform/qt/widgets.h"

namespace lumenar::qt {
namespace {

using forms::Change;

// A raised panel that shows its caption centred across, in the middle by
// design or at its top or bottom edge.
class PanelFrame : public QFrame {
 public:
  // Both style flags go in one call because setFrameStyle replaces shape and shadow together.
  explicit PanelFrame(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::Panel | QFrame::Raised); }
  QString caption;
  Qt::Alignment vertical = Qt::AlignVCenter;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The base class draws the bevel first, so the caption ends up on top of it.
    QFrame::paintEvent(e);
    if (caption.isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The rectangle loses 2 pixels at the top and 2 at the bottom, which keeps an edge caption off
    // the bevel and leaves a middle one exactly centred.
    p.drawText(contentsRect().adjusted(0, 2, 0, -2), Qt::AlignHCenter | vertical, caption);
  }
};

Qt::Alignment verticalOf(forms::VerticalAlignment a) {
  switch (a) {
    case forms::VerticalAlignment::Top:
      return Qt::AlignTop;
    case forms::VerticalAlignment::Bottom:
      return Qt::AlignBottom;
    default:
      return Qt::AlignVCenter;
  }
}

class PanelBinding : public Binding {
 public:
  PanelBinding(FormWindow& window, forms::Panel& panel, QWidget* area)
      : Binding(window, panel, new PanelFrame(area)), panel_(panel) {}

  void sync(Change what) override {
    // The frame's caption and alignment are plain fields that the base class knows nothing of, so
    // both are copied here on a Text change and everything else goes to the base.
    if (what != Change::Text) {
      Binding::sync(what);
      return;
    }
    auto* w = static_cast<PanelFrame*>(widget());
    w->caption = toQString(panel_.caption());
    w->vertical = verticalOf(panel_.verticalAlignment());
    // Assigning the fields repaints nothing by itself; update() schedules the paintEvent that
    // reads them.
    w->update();
  }

 private:
  forms::Panel& panel_;
};

class GroupBoxBinding : public Binding {
 public:
  GroupBoxBinding(FormWindow& window, forms::GroupBox& group, QWidget* area)
      : Binding(window, group, new QGroupBox(area)), group_(group) {}

  // Docked controls stay below the title.
  QRect dockArea() const override {
    // With contents of 200 x 100 at (0, 0) and a font 16 pixels high, the inset gives 196 x 96 at
    // (2, 2). setTop then moves the top to 18 and keeps the bottom, so 196 x 80 remain. The font
    // is read on each call, so a later font change is taken in.
    QRect r = widget()->contentsRect().adjusted(2, 2, -2, -2);
    r.setTop(r.top() + QFontMetrics(widget()->font()).height());
    return r;
  }

  void sync(Change what) override {
    if (what == Change::Text)
      static_cast<QGroupBox*>(widget())->setTitle(toQString(group_.caption()));
    else
      Binding::sync(what);
  }

 private:
  forms::GroupBox& group_;
};

// The tabs themselves are inserted by TabSheetBinding. This class finds them through the sheets'
// page widgets, sets their state from the model and reports the tab the user picks.
class PageControlBinding : public Binding {
 public:
  PageControlBinding(FormWindow& window, forms::PageControl& pages, QWidget* area)
      : Binding(window, pages, new RowsTabWidget(area)), pages_(pages) {
    QObject::connect(tabs(), &QTabWidget::currentChanged, context(), [this](int index) {
      // Qt reports index -1 when no tab is left; sheetAt then gives null and the model is not
      // asked.
      forms::TabSheet* sheet = sheetAt(index);
      if (sheet) fromUser([this, sheet] { pages_.userSelectPage(*sheet); });
    });
  }

  // QTabWidget sizes its pages itself, and the sheets' bindings ignore Bounds for the same reason.
  bool placesChildren() const override { return false; }

  void sync(Change what) override {
    switch (what) {
      case Change::Items:
        for (forms::TabSheet* sheet : pages_.pages()) {
          int i = indexOf(sheet);
          // A sheet that has no binding or no tab yet is passed over; its index is -1.
          if (i < 0) continue;
          tabs()->setTabVisible(i, sheet->tabVisible());
          tabs()->setTabEnabled(i, sheet->enabled());
        }
        tabs()->setMultiLine(pages_.multiLine());
        tabs()->refresh();
        // Qt picks another current tab when the current one is hidden or disabled, so the model's
        // active page is put back last, once the flags above are settled.
        showActive();
        break;
      case Change::ActivePage:
        showActive();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  // Left and Right walk the tabs in the widget, which then asks the model.
  KeyRole keyRole(const KeyStroke& key, char32_t) const override {
    // Only the bare arrow keys are left to the widget, after the form's key-down handlers have
    // run; with a modifier held, Left and Right go to the model like other keys.
    bool walk = key.key == forms::VK_LEFT || key.key == forms::VK_RIGHT;
    return walk && key.shift == forms::kNoShift ? KeyRole::Native : KeyRole::Model;
  }

 private:
  RowsTabWidget* tabs() const { return static_cast<RowsTabWidget*>(widget()); }

  int indexOf(forms::TabSheet* sheet) const {
    Binding* b = window_.binding(sheet);
    return b && b->widget() ? tabs()->indexOf(b->widget()) : -1;
  }

  forms::TabSheet* sheetAt(int index) const {
    // Compares positions in the widget, not page numbers. The index >= 0 test matters because
    // indexOf gives -1 for a sheet without a tab, which an index of -1 would otherwise match.
    for (forms::TabSheet* sheet : pages_.pages())
      if (index >= 0 && indexOf(sheet) == index) return sheet;
    return nullptr;
  }

  void showActive() {
    // Without an active page, or while its tab does not exist, the widget keeps the tab it shows.
    int i = pages_.activePage() ? indexOf(pages_.activePage()) : -1;
    if (i >= 0 && tabs()->currentIndex() != i) tabs()->setCurrentIndex(i);
  }

  forms::PageControl& pages_;
};

// A sheet's page lives in its page control's widget, which shows the active one.
class TabSheetBinding : public Binding {
 public:
  TabSheetBinding(FormWindow& window, forms::TabSheet& sheet, QTabWidget* tabs)
      : Binding(window, sheet, new QWidget(tabs)), sheet_(sheet), tabs_(tabs) {
    // insertTab appends when the index is out of range, so a sheet with page index 2 added to a
    // single tab lands at 1. Later lookups therefore go by the page widget and not by pageIndex.
    tabs->insertTab(sheet.pageIndex(), widget(), toQString(sheet.caption()));
  }

  void sync(Change what) override {
    // The position is looked up on every call, as it shifts when tabs come and go; tabs_ is null
    // once the tab widget has been destroyed.
    int i = tabs_ ? tabs_->indexOf(widget()) : -1;
    switch (what) {
      case Change::Text:
        if (i >= 0) tabs_->setTabText(i, toQString(sheet_.caption()));
        if (auto* rows = dynamic_cast<RowsTabWidget*>(tabs_.data())) rows->refresh();
        break;
      case Change::Enabled:
        if (i >= 0) tabs_->setTabEnabled(i, sheet_.enabled());
        widget()->setEnabled(sheet_.enabled());
        if (auto* rows = dynamic_cast<RowsTabWidget*>(tabs_.data())) rows->refresh();
        break;
      // The tab widget shows, hides and sizes the pages. Whether a tab can be seen is set by
      // PageControlBinding on an Items change.
      case Change::Visible:
      case Change::Bounds:
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  forms::TabSheet& sheet_;
  QPointer<QTabWidget> tabs_;
};

}  // namespace

std::unique_ptr<Binding> makeContainerBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  if (auto* p = dynamic_cast<forms::Panel*>(&control)) return std::make_unique<PanelBinding>(window, *p, area);
  if (auto* g = dynamic_cast<forms::GroupBox*>(&control)) return std::make_unique<GroupBoxBinding>(window, *g, area);
  if (auto* p = dynamic_cast<forms::PageControl*>(&control))
    return std::make_unique<PageControlBinding>(window, *p, area);
  if (auto* s = dynamic_cast<forms::TabSheet*>(&control)) {
    // A sheet can only be built inside a tab widget; with another kind of area the result is null,
    // as for a control that none of these classes handles.
    auto* tabs = qobject_cast<QTabWidget*>(area);
    return tabs ? std::make_unique<TabSheetBinding>(window, *s, tabs) : nullptr;
  }
  return nullptr;
}

}  // namespace lumenar::qt
