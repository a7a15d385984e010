#include "tests/app/layout_faults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/title_bar.h"

namespace lumenar::app::test {
namespace {

using forms::Control;
using forms::Kind;

// A group box's frame and the gaps around its title.
constexpr int kGroupTitleMargins = 16;
// The height of a window manager's title bar the windows must leave room for.
constexpr int kTitleBarHeight = 30;

std::string text(const QString& s) { return s.toStdString(); }

std::string rect(const QRect& r) {
  std::ostringstream s;
  s << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
  return s.str();
}

// A caption's accelerator marks ("&Sair", "&&" for the sign itself) are not drawn.
QString unmarked(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

int advance(const QWidget& w, const QString& s) { return QFontMetrics(w.font()).horizontalAdvance(s); }

// Where a widget draws, in its parent's coordinates: a page control its
// pages' frame and its tabs, not the rest of the tabs' row, where windows
// put a button shared by every page.
QRegion drawn(const QWidget& w) {
  auto* tabs = qobject_cast<const QTabWidget*>(&w);
  if (!tabs) return QRegion(w.geometry());
  const QTabBar& bar = *tabs->tabBar();
  // Tabs in rows: the rows' band, then the pages.
  if (const auto* rows = tabs->findChild<const QWidget*>(QStringLiteral("tabRows"), Qt::FindDirectChildrenOnly);
      rows && rows->isVisibleTo(tabs))
    return QRegion(w.rect().adjusted(0, rows->geometry().top(), 0, 0)).translated(w.pos());
  QRegion region(w.rect().adjusted(0, bar.geometry().bottom() + 1, 0, 0));
  if (bar.sizeHint().width() > bar.width()) {
    region += bar.geometry();  // tabs scrolled behind their arrows fill the row
  } else {
    for (int i = 0; i < bar.count(); ++i)
      if (bar.isTabVisible(i)) region += bar.tabRect(i).translated(bar.pos());
  }
  return region.translated(w.pos());
}

// The walk over one window: each container's visible children against their
// box and each other, then each child's own texts, then what it holds.
class Walk {
 public:
  Walk(forms::Form& form, QWidget& root, std::vector<std::string>& faults, std::set<std::string>& walked,
       const std::string& pictures, std::set<std::string>& drawn)
      : form_(form), root_(root), faults_(faults), walked_(walked), pictures_(pictures), drawn_(drawn) {}

  void window() {
    title();
    frame();
    container(form_, root_);
    picture();
  }

 private:
  void fault(const std::string& what) {
    std::string where = form_.name();
    for (const std::string& page : pages_) where += " [" + page + "]";
    where += " " + what;
    if (std::find(faults_.begin(), faults_.end(), where) == faults_.end()) faults_.push_back(where);
  }

  void title() {
    // The menu's caption is a banner that scrolls through its title bar.
    if (root_.windowTitle().isEmpty() || form_.name() == "Tmenu1") return;
    const int needs = qt::titleBarWidth(root_);
    if (needs > root_.width())
      fault("title \"" + text(root_.windowTitle()) + "\" needs " + std::to_string(needs) + " px, the window has " +
            std::to_string(root_.width()));
  }

  // A window manager puts its title bar above the window the program placed,
  // and the window below it: both must stay on the screen.
  void frame() {
    if (form_.windowState() != forms::WindowState::Normal || !root_.screen()) return;
    const QRect area = root_.screen()->availableGeometry();
    const QRect framed = root_.frameGeometry().adjusted(0, 0, 0, kTitleBarHeight);
    if (!area.contains(framed))
      fault("frame " + rect(root_.frameGeometry()) + " with a title bar of " + std::to_string(kTitleBarHeight) +
            " px leaves the screen " + rect(area));
  }

  void container(Control& parent, QWidget& parentWidget) {
    std::vector<std::pair<Control*, QWidget*>> shown;
    for (Control* c : parent.children()) {
      if (!c->visible() || c->kind() == Kind::TabSheet) continue;
      auto* w = parentWidget.findChild<QWidget*>(QString::fromStdString(c->name()));
      if (!w || !w->isVisibleTo(&root_)) continue;
      shown.emplace_back(c, w);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      auto [c, w] = shown[i];
      const QRect box = w->parentWidget() ? w->parentWidget()->rect() : QRect();
      if (parent.kind() != Kind::ScrollBox && !box.contains(w->geometry()))
        fault(c->name() + " " + rect(w->geometry()) + " lies beyond " +
              (&parent == &form_ ? "the window" : parent.name()) + " " + rect(box));
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (drawn(*w).intersects(drawn(*shown[j].second)) && !overlay(*shown[i].first, *w, *shown[j].first, *shown[j].second))
          fault(c->name() + " " + rect(w->geometry()) + " and " + shown[j].first->name() + " " +
                rect(shown[j].second->geometry()) + " overlap");
    }
    if (parent.kind() == Kind::Panel) panelCaption(static_cast<const forms::Panel&>(parent), parentWidget, shown);
    for (auto [c, w] : shown) {
      texts(*c, *w);
      if (c->kind() == Kind::PageControl)
        pages(static_cast<forms::PageControl&>(*c), *w);
      else if (!c->children().empty())
        container(*c, *w);
    }
  }

  // A panel draws its caption across its middle, top or bottom: no control
  // of it may lie over the text.
  void panelCaption(const forms::Panel& panel, const QWidget& w,
                    const std::vector<std::pair<Control*, QWidget*>>& shown) {
    const QString caption = unmarked(QString::fromStdString(panel.caption()));
    if (caption.isEmpty()) return;
    const QFontMetrics m(w.font());
    const QRect area = w.contentsRect().adjusted(0, 2, 0, -2);
    const int width = m.horizontalAdvance(caption), height = m.height();
    int top = area.top() + (area.height() - height) / 2;
    if (panel.verticalAlignment() == forms::VerticalAlignment::Top) top = area.top();
    if (panel.verticalAlignment() == forms::VerticalAlignment::Bottom) top = area.bottom() + 1 - height;
    const QRect drawnText(area.left() + (area.width() - width) / 2, top, width, height);
    for (auto [c, cw] : shown)
      if (cw->geometry().intersects(drawnText))
        fault(panel.name() + " caption \"" + text(caption) + "\" " + rect(drawnText) + " lies under " + c->name() + " " +
              rect(cw->geometry()));
  }

  // A panel a key shows over a list (the counter's "Corrigir item") lies
  // wholly inside it and hides what it covers.
  static bool overlay(const Control& a, const QWidget& aw, const Control& b, const QWidget& bw) {
    const auto inside = [](const Control& panel, const QWidget& pw, const QWidget& under) {
      return panel.kind() == Kind::Panel && pw.autoFillBackground() && under.geometry().contains(pw.geometry());
    };
    return inside(a, aw, bw) || inside(b, bw, aw);
  }

  void pages(forms::PageControl& control, QWidget& w) {
    forms::TabSheet* before = control.activePage();
    for (forms::TabSheet* sheet : control.pages()) {
      // Each page once, and the page shown whenever the window is looked at.
      const std::string key = form_.name() + "/" + sheet->name();
      if (sheet != before && (!sheet->tabVisible() || walked_.count(key))) continue;
      walked_.insert(key);
      select(control, sheet);
      auto* page = w.findChild<QWidget*>(QString::fromStdString(sheet->name()));
      if (!page) continue;
      pages_.push_back(sheet->caption().empty() ? sheet->name() : sheet->caption());
      container(*sheet, *page);
      picture();
      pages_.pop_back();
    }
    select(control, before);
  }

  // As the user picks it, so the page's own handlers set it up; as code
  // would when the user could not.
  void select(forms::PageControl& control, forms::TabSheet* sheet) {
    if (!sheet || control.activePage() == sheet) return;
    if (!sheet->tabVisible() || !control.userSelectPage(*sheet)) control.setActivePage(sheet);
    QApplication::processEvents();
  }

  void picture() {
    QString file = QString::fromStdString(form_.name());
    for (const std::string& page : pages_) file += QLatin1Char('-') + QString::fromStdString(page);
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    drawn_.insert(file.toStdString());
    if (pictures_.empty()) return;
    root_.grab().save(QString::fromStdString(pictures_) + QLatin1Char('/') + file + QStringLiteral(".png"));
  }

  void cut(const Control& c, const QString& shown, const char* what, int needs, int has) {
    fault(c.name() + " " + what + " \"" + text(shown) + "\" needs " + std::to_string(needs) + " px, has " +
          std::to_string(has));
  }

  void texts(const Control& c, QWidget& w) {
    switch (c.kind()) {
      case Kind::Label:
      case Kind::DBText:
        label(c, w);
        return;
      case Kind::CheckBox:
      case Kind::DBCheckBox:
      case Kind::RadioButton:
        if (auto* b = qobject_cast<QAbstractButton*>(&w)) check(c, *b);
        return;
      case Kind::Button:
      case Kind::BitBtn:
      case Kind::SpeedButton:
        button(c, w);
        return;
      case Kind::GroupBox:
      case Kind::RadioGroup:
      case Kind::DBRadioGroup:
        group(c, w);
        return;
      case Kind::DateTimePicker:
        if (w.sizeHint().width() > w.width())
          cut(c, qobject_cast<QDateTimeEdit*>(&w)->text(), "value", w.sizeHint().width(), w.width());
        return;
      case Kind::ComboBox:
      case Kind::DBComboBox:
      case Kind::DBLookupComboBox:
        combo(c, w);
        return;
      case Kind::Image:
        image(c, w);
        return;
      case Kind::DBGrid:
        grid(c, w);
        return;
      case Kind::PageControl:
        tabs(c, w);
        return;
      default:
        return;
    }
  }

  void label(const Control& c, QWidget& w) {
    auto* l = qobject_cast<QLabel*>(&w);
    if (!l || l->text().isEmpty()) return;
    if (l->wordWrap()) {
      const int needs = l->heightForWidth(l->width());
      if (needs > l->height()) cut(c, l->text(), "text height", needs, l->height());
      return;
    }
    const QSize hint = l->sizeHint();
    if (hint.width() > l->width()) cut(c, l->text(), "caption", hint.width(), l->width());
    if (hint.height() > l->height()) cut(c, l->text(), "caption height", hint.height(), l->height());
  }

  void button(const Control& c, QWidget& w) {
    auto* b = qobject_cast<QAbstractButton*>(&w);
    if (!b || b->text().isEmpty()) return;
    const QStyle& style = *b->style();
    const int frame = 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const int margins = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + frame;
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    const QStringList lines = unmarked(b->text()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      const int needs = advance(w, line) + margins + icon;
      if (needs > b->width()) cut(c, line, "caption", needs, b->width());
    }
    const int height = static_cast<int>(lines.size()) * QFontMetrics(b->font()).height() + frame;
    if (height > b->height()) cut(c, b->text(), "caption height", height, b->height());
  }

  // A check box's or radio button's caption within the part beside its mark,
  // one line high.
  void check(const Control& c, QAbstractButton& b) {
    if (b.text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(&b);
    option.text = b.text();
    const bool radio = qobject_cast<QRadioButton*>(&b) != nullptr;
    const QRect contents =
        b.style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &b);
    const int needs = advance(b, unmarked(b.text()));
    if (needs > contents.width()) cut(c, b.text(), "caption", needs + b.width() - contents.width(), b.width());
    const int height = QFontMetrics(b.font()).height();
    if (height > b.height()) cut(c, b.text(), "caption height", height, b.height());
  }

  // A title wider than the box; a radio group's items whole, apart and
  // inside it.
  void group(const Control& c, QWidget& w) {
    auto* g = qobject_cast<QGroupBox*>(&w);
    if (!g) return;
    const int title = advance(w, unmarked(g->title())) + kGroupTitleMargins;
    if (!g->title().isEmpty() && title > g->width()) cut(c, g->title(), "title", title, g->width());
    if (c.kind() == Kind::GroupBox) return;  // its controls are looked at as any container's
    const QList<QRadioButton*> items = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* item : items) {
      if (!item->isVisibleTo(g)) continue;
      check(c, *item);
      if (!g->contentsRect().contains(item->geometry()))
        fault(c.name() + " item \"" + text(item->text()) + "\" " + rect(item->geometry()) + " lies beyond the box " +
              rect(g->contentsRect()));
      for (QRadioButton* other : items)
        if (other != item && other->isVisibleTo(g) && item->geometry().intersects(other->geometry()) &&
            item->y() < other->y())
          fault(c.name() + " items \"" + text(item->text()) + "\" and \"" + text(other->text()) + "\" overlap");
    }
  }

  // The text shown in the box's field, whole.
  void combo(const Control& c, QWidget& w) {
    auto* box = qobject_cast<QComboBox*>(&w);
    if (!box || box->currentText().isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int needs = advance(w, box->currentText()) + 4;
    if (needs > field.width()) cut(c, box->currentText(), "value", needs + w.width() - field.width(), w.width());
  }

  // Every tab in sight: a page whose tab hides behind the row's arrows is a
  // page the user does not know is there.
  void tabs(const Control& c, QWidget& w) {
    auto* pages = qobject_cast<QTabWidget*>(&w);
    if (!pages) return;
    const QTabBar& bar = *pages->tabBar();
    const int needs = bar.sizeHint().width();
    if (bar.isVisibleTo(pages) && needs > pages->width()) fault(c.name() + " tabs need " + std::to_string(needs) + " px, have " +
                                      std::to_string(pages->width()) + ": some show only behind the arrows");
  }

  void image(const Control& c, QWidget& w) {
    auto* l = qobject_cast<QLabel*>(&w);
    if (!l) return;
    const QPixmap picture = l->pixmap();
    if (picture.isNull()) return;
    const QSize size = picture.deviceIndependentSize().toSize();
    if (size.width() > w.width() || size.height() > w.height())
      fault(c.name() + " picture " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
            " is cut to " + std::to_string(w.width()) + "x" + std::to_string(w.height()));
  }

  // Column titles whole, and the dates and figures of the rows shown.
  void grid(const Control& c, QWidget& w) {
    auto* view = qobject_cast<QTableView*>(&w);
    if (!view || !view->model()) return;
    const QAbstractItemModel& m = *view->model();
    QHeaderView& header = *view->horizontalHeader();
    for (int col = 0; col < m.columnCount(); ++col) {
      if (view->isColumnHidden(col)) continue;
      const int has = view->columnWidth(col);
      const QString title = m.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
      const int titleNeeds = QFontMetrics(header.font()).horizontalAdvance(title) +
                             2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
      if (titleNeeds > has) cut(c, title, "column title", titleNeeds, has);
      for (int row = 0; row < std::min(m.rowCount(), 20); ++row) {
        const QString cell = m.data(m.index(row, col), Qt::DisplayRole).toString();
        const bool figure = !cell.isEmpty() && (cell.at(0).isDigit() || cell.at(0) == QLatin1Char('-'));
        if (!figure) continue;  // names and descriptions may run under the next column
        const int needs = QFontMetrics(view->font()).horizontalAdvance(cell) + 6;
        if (needs > has) cut(c, title + ": " + cell, "cell", needs, has);
      }
    }
  }

  forms::Form& form_;
  QWidget& root_;
  std::vector<std::string>& faults_;
  std::set<std::string>& walked_;
  const std::string& pictures_;
  std::set<std::string>& drawn_;
  std::vector<std::string> pages_;
};

}  // namespace

void LayoutFaults::check(forms::Form& form) {
  seen_.insert(form.name());
  QWidget& root = windows_.window(form);
  QApplication::processEvents();
  Walk(form, root, faults_, walked_, pictures_, pictures_drawn_).window();
}

}  // namespace lumenar::app::test
