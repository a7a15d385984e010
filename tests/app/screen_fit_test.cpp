// Every window a clerk meets, drawn at the screen size of the run (1366 x 768;
// a second run at 1024 x 768): its frame stays on the screen's free area, and
// no caption, title or value shown is wider than the box the window gives it,
// measured in the font the window is drawn with (captions, titles, and the
// dates and figures of the grids' rows). The walk opens the windows
// as the menu does, the order and the counter sale from the sales hub.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/menu/menu.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/label.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app {
namespace {

using forms::Control;
using forms::Kind;

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

int advance(const QWidget& w, const QString& text) { return QFontMetrics(w.font()).horizontalAdvance(text); }

// The width the window gives a control: its designed width, unless docking
// or the layout sized it.
int boxWidth(const Control& c, const QWidget& w) {
  return c.align() == forms::Align::None && c.width() > 0 ? c.width() : w.width();
}

class Inspector {
 public:
  explicit Inspector(qt::Renderer& windows) : windows_(windows) {}

  void check(forms::Form& form) {
    seen_.insert(form.name());
    QWidget& root = windows_.window(form);
    QApplication::processEvents();
    if (form.windowState() == forms::WindowState::Normal) {
      const QRect area = root.screen()->availableGeometry();
      const QRect frame = root.frameGeometry();
      if (!area.contains(frame))
        report(form, "frame", frame, area);
    }
    walk(form, form, root);
  }

  bool seen(const std::string& name) const { return seen_.count(name) > 0; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void report(forms::Form& form, const char* what, const QRect& frame, const QRect& area) {
    std::ostringstream s;
    s << form.name() << " " << what << " (" << frame.x() << "," << frame.y() << " " << frame.width() << "x"
      << frame.height() << ") leaves the screen (" << area.width() << "x" << area.height() << ")";
    problems_.push_back(s.str());
  }

  void cut(forms::Form& form, const Control& c, const QString& text, int needs, int has) {
    std::ostringstream s;
    s << form.name() << "." << c.name() << " \"" << text.toStdString() << "\" needs " << needs << " px, has " << has;
    problems_.push_back(s.str());
  }

  void walk(forms::Form& form, const Control& parent, QWidget& root) {
    for (const Control* c : parent.children()) {
      if (!c->visible()) continue;
      auto* w = root.findChild<QWidget*>(QString::fromStdString(c->name()));
      if (!w || !w->isVisibleTo(&root)) continue;
      inspect(form, *c, *w);
      walk(form, *c, root);
    }
  }

  void inspect(forms::Form& form, const Control& c, QWidget& w) {
    switch (c.kind()) {
      case Kind::Label:
      case Kind::DBText: {
        auto* label = qobject_cast<QLabel*>(&w);
        if (!label || label->wordWrap() || label->text().isEmpty()) return;
        const int needs = advance(w, plain(label->text()));
        if (needs > boxWidth(c, w)) cut(form, c, label->text(), needs, boxWidth(c, w));
        return;
      }
      case Kind::CheckBox:
      case Kind::DBCheckBox:
      case Kind::RadioButton:
        if (w.sizeHint().width() > w.width())
          cut(form, c, qobject_cast<QAbstractButton*>(&w)->text(), w.sizeHint().width(), w.width());
        return;
      case Kind::RadioGroup:
      case Kind::DBRadioGroup: {
        const QList<QRadioButton*> items = w.findChildren<QRadioButton*>();
        for (QRadioButton* item : items) {
          if (!item->isVisibleTo(&w)) continue;
          if (item->sizeHint().width() > item->width())
            cut(form, c, item->text(), item->sizeHint().width(), item->width());
          for (QRadioButton* other : items)
            if (other != item && other->isVisibleTo(&w) && item->geometry().intersects(other->geometry()))
              cut(form, c, item->text() + " / " + other->text(), item->geometry().bottom(), other->geometry().top());
        }
        return;
      }
      case Kind::Button:
      case Kind::BitBtn:
      case Kind::SpeedButton: {
        auto* b = qobject_cast<QAbstractButton*>(&w);
        if (!b || b->text().isEmpty()) return;
        for (const QString& line : plain(b->text()).split(QLatin1Char('\n'))) {
          const int needs = advance(w, line) + 6;
          if (needs > w.width()) cut(form, c, line, needs, w.width());
        }
        return;
      }
      case Kind::GroupBox: {
        auto* g = qobject_cast<QGroupBox*>(&w);
        if (!g || g->title().isEmpty()) return;
        const int needs = advance(w, plain(g->title())) + 12;
        if (needs > w.width()) cut(form, c, g->title(), needs, w.width());
        return;
      }
      case Kind::DBGrid:
        inspectGrid(form, static_cast<const forms::DBGrid&>(c), w);
        return;
      default:
        return;
    }
  }

  // Titles whole, and dates and numbers whole in the rows shown.
  void inspectGrid(forms::Form& form, const forms::DBGrid& grid, QWidget& w) {
    auto* view = qobject_cast<QTableView*>(&w);
    if (!view || !view->model()) return;
    QAbstractItemModel& m = *view->model();
    for (int col = 0; col < m.columnCount(); ++col) {
      if (view->isColumnHidden(col)) continue;
      const int has = view->columnWidth(col);
      const QString title = m.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
      const int titleNeeds = QFontMetrics(view->horizontalHeader()->font()).horizontalAdvance(title) + 6;
      if (titleNeeds > has) cut(form, grid, title, titleNeeds, has);
      for (int row = 0; row < std::min(m.rowCount(), 20); ++row) {
        const QString text = m.data(m.index(row, col), Qt::DisplayRole).toString();
        const bool figure = !text.isEmpty() && (text.at(0).isDigit() || text.at(0) == QLatin1Char('-'));
        if (!figure) continue;  // names and descriptions may run under the next column
        const int needs = QFontMetrics(view->font()).horizontalAdvance(text) + 6;
        if (needs > has) cut(form, grid, title + ": " + text, needs, has);
      }
    }
  }

  qt::Renderer& windows_;
  std::set<std::string> seen_;
  std::vector<std::string> problems_;
};

TEST(ScreenFit, EveryWindowOnScreenWithItsTextsWhole) {
  // A plain offscreen run gets the common screen; the second run names its own.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + SCREEN_1366).c_str(), 1);
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 200);
  sales::test::DemoProgram demo;
  demo.dialogs.setAcceptUnscriptedMessages(true);
  forms::Application& app = demo.application;
  core::Session& s = demo.session();
  Inspector inspector(demo.windows);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_TRUE(screen == QSize(1366, 768) || screen == QSize(1024, 768))
      << "the run's screen: " << screen.width() << "x" << screen.height();

  s.Formlogin->show();
  inspector.check(*s.Formlogin);
  demo.logIn();
  inspector.check(*s.menu1);

  // Each window as its caller opens it (Esc or F9 would close it the same way).
  const auto checkAndClose = [&](forms::Form& f) {
    inspector.check(f);
    f.close();
  };
  for (const char* name : {"TFormtabela", "TFormcaixa", "TFormcliente", "TFormctarec", "TFormproduto", "TFrmCI",
                           "TFormempresa", "TFormmotivo", "TFrmRecebeCx"})
    app.setModalHandler(name, checkAndClose);
  // The order window on a quote the price consultation starts (F4).
  app.setModalHandler("TFormpreco", [&](forms::Form& prices) {
    inspector.check(prices);
    ASSERT_TRUE(prices.findControl("btconsulta")->userClick());
    ASSERT_TRUE(prices.userKeyDown(forms::VK_F4));
    prices.close();
  });
  auto* hub = app.findForm<sales::TFrmpendentes>("TFrmpendentes");
  ASSERT_NE(hub, nullptr);
  app.setModalHandler("TFormvenda", checkAndClose);
  app.setModalHandler("TFormbalcao", [&](forms::Form& f) {
    inspector.check(f);
    ASSERT_TRUE(f.userKeyDown(forms::VK_F9));
  });
  app.setModalHandler("TFrmpendentes", [&](forms::Form& f) {
    inspector.check(f);
    ASSERT_TRUE(hub->vbalcao.userClick());
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    f.close();
  });
  core::Tmenu1& menu = *s.menu1;
  for (forms::Control* b : {&menu.bt1, &menu.bt3, &menu.bt5, &menu.bt6, &menu.btp1, &menu.btp3, &menu.btp7})
    ASSERT_TRUE(b->userClick()) << b->name();
  for (const char* name : {"TFrmpendentes", "TFormvenda", "TFormbalcao", "TFormtabela", "TFormcaixa", "TFormpreco",
                           "TFormcliente", "TFormctarec", "TFormproduto"})
    EXPECT_TRUE(inspector.seen(name)) << name << " was not reached";
  // The other windows that live for the whole run, shown as their callers
  // show them; the cash classification opens only with a settlement in hand.
  const std::vector<forms::Form*> longLived = app.forms();
  for (forms::Form* f : longLived) {
    if (inspector.seen(f->name()) || f->caption().empty() || f->name() == "TFrmRecebeCx") continue;
    app.setModalHandler(f->name(), checkAndClose);
    try {
      f->showModal();
    } catch (const std::exception& e) {
      ADD_FAILURE() << f->name() << ": " << e.what();
    }
  }

  std::string all;
  for (const std::string& p : inspector.problems()) all += p + "\n";
  EXPECT_TRUE(inspector.problems().empty()) << inspector.problems().size() << " problems:\n" << all;
}

}  // namespace
}  // namespace lumenar::app
