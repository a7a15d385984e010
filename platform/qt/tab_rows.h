#pragma once
// A page control's tabs in as many rows as they need (a multi-line page
// control), as the toolkit's tab bar would show them in one: a row of tabs
// wider than its page control hides the last ones behind two arrows, and the
// user never learns those pages are there. While the tabs fit, or the page
// control is not multi-line, the toolkit's own tab bar shows them; once they
// do not, it is hidden and the rows stand in its place, the pages below them.
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace lumenar::qt {

class TabRows;

class RowsTabWidget : public QTabWidget {
 public:
  explicit RowsTabWidget(QWidget* parent);
  void setMultiLine(bool on);
  // Shows the tabs again as they now are (their texts, visibility, the
  // widget's width): the one bar, or the rows.
  void refresh();

 protected:
  void initStyleOption(QStyleOptionTabWidgetFrame* option) const override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

 private:
  TabRows* rows_;
  bool multiLine_ = false;
};

// The rows themselves: each visible tab drawn by the style as a tab of the
// bar, filled into rows from the left in their order; a click picks the page.
class TabRows : public QWidget {
 public:
  explicit TabRows(QTabWidget& pages);
  // Where each visible tab goes at this width, and the rows' height.
  struct Placed {
    int index;
    QRect rect;
  };
  std::vector<Placed> layout(int width) const;
  int heightFor(int width) const;
  // Whether the tabs need more than one row at this width.
  bool needed(int width) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QSize tabSize(int index) const;
  QTabWidget& pages_;
};

}  // namespace lumenar::qt
