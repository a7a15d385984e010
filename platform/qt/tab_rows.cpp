#include "platform/qt/tab_rows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>

namespace lumenar::qt {

RowsTabWidget::RowsTabWidget(QWidget* parent) : QTabWidget(parent), rows_(new TabRows(*this)) {
  rows_->hide();
  connect(this, &QTabWidget::currentChanged, rows_, [this] { rows_->update(); });
}

void RowsTabWidget::setMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  refresh();
}

void RowsTabWidget::refresh() {
  const bool rows = multiLine_ && rows_->needed(width());
  if (rows) rows_->setGeometry(0, 0, width(), rows_->heightFor(width()));
  tabBar()->setVisible(!rows);
  rows_->setVisible(rows);
  rows_->update();
  // The pages go below whatever shows the tabs now.
  QResizeEvent again(size(), size());
  QTabWidget::resizeEvent(&again);
}

void RowsTabWidget::initStyleOption(QStyleOptionTabWidgetFrame* option) const {
  QTabWidget::initStyleOption(option);
  if (rows_->isVisibleTo(this)) option->tabBarSize = QSize(width(), rows_->heightFor(width()));
}

void RowsTabWidget::resizeEvent(QResizeEvent* e) {
  QTabWidget::resizeEvent(e);
  refresh();
}

void RowsTabWidget::showEvent(QShowEvent* e) {
  QTabWidget::showEvent(e);
  refresh();
}

void RowsTabWidget::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  refresh();
}

void RowsTabWidget::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  refresh();
}

TabRows::TabRows(QTabWidget& pages) : QWidget(&pages), pages_(pages) { setObjectName(QStringLiteral("tabRows")); }

// As the toolkit's tab bar sizes a tab of text alone.
QSize TabRows::tabSize(int index) const {
  QStyleOptionTab option;
  option.initFrom(this);
  option.shape = QTabBar::RoundedNorth;
  option.text = pages_.tabText(index);
  const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
  const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
  const QFontMetrics metrics(font());
  const QSize text(metrics.size(Qt::TextShowMnemonic, option.text).width() + hframe, metrics.height() + vframe);
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text, this);
}

std::vector<TabRows::Placed> TabRows::layout(int width) const {
  std::vector<Placed> placed;
  int x = 0, y = 0, rowHeight = 0;
  for (int i = 0; i < pages_.count(); ++i) {
    if (!pages_.isTabVisible(i)) continue;
    const QSize size = tabSize(i);
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    placed.push_back({i, QRect(QPoint(x, y), size)});
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
  return placed;
}

int TabRows::heightFor(int width) const {
  int bottom = 0;
  for (const Placed& p : layout(width)) bottom = std::max(bottom, p.rect.bottom() + 1);
  return bottom;
}

bool TabRows::needed(int width) const {
  const std::vector<Placed> placed = layout(width);
  return !placed.empty() && placed.back().rect.top() > 0;
}

void TabRows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const std::vector<Placed> placed = layout(width());
  for (std::size_t n = 0; n < placed.size(); ++n) {
    const Placed& p = placed[n];
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.rect = p.rect;
    option.text = pages_.tabText(p.index);
    const bool first = n == 0 || placed[n - 1].rect.top() != p.rect.top();
    const bool last = n + 1 == placed.size() || placed[n + 1].rect.top() != p.rect.top();
    option.position = first && last ? QStyleOptionTab::OnlyOneTab
                      : first       ? QStyleOptionTab::Beginning
                      : last        ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    if (p.index == pages_.currentIndex()) option.state |= QStyle::State_Selected;
    if (!pages_.isTabEnabled(p.index)) option.state &= ~QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
  }
}

void TabRows::mousePressEvent(QMouseEvent* e) {
  for (const Placed& p : layout(width()))
    if (p.rect.contains(e->position().toPoint()) && pages_.isTabEnabled(p.index)) {
      pages_.setCurrentIndex(p.index);
      return;
    }
  QWidget::mousePressEvent(e);
}

}  // namespace lumenar::qt
