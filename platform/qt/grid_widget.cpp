// The DB grid: a table view over the grid's content (columns, titles, cell
// texts and styles read from the model), its current row and selection the
// model's. The view selects nothing by itself; clicks, double clicks and
// title clicks go to the model. A grid that edits cells opens the view's
// editor on a double click, F2 or a typed character; the editor's text goes
// to the model when it closes, and Enter in it posts the row.
#include <QAbstractTableModel>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "platform/forms/db_grid.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/fetched_rows.h"
#include "platform/qt/widgets.h"

namespace lumenar::qt {
namespace {

using forms::Change;

Qt::Alignment alignment(forms::TextAlign a) {
  switch (a) {
    case forms::TextAlign::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case forms::TextAlign::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

class GridContent : public FetchedRows<QAbstractTableModel> {
 public:
  explicit GridContent(forms::DBGrid& grid) : grid_(grid) {}

  // The styles may depend on the current and selected rows.
  void restyle() {
    cached_ = {-1, -1};
    if (rowCount({}) > 0 && columnCount({}) > 0)
      emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
  }

  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || detached() ? 0 : grid_.columnCount();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    return index.isValid() ? safely([&] { return cell(index, role); }, QVariant()) : QVariant();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && safely([&] { return grid_.canEditCell(index.column()); }, false)) f |= Qt::ItemIsEditable;
    return f;
  }

  // The editor's text when it closes, and Enter's post: the binding sends
  // them to the model as the user's.
  std::function<bool(int row, int col, const std::string& text)> edited;
  std::function<void()> submitted;

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole || !edited) return false;
    return edited(index.row(), index.column(), toStd(value.toString()));
  }

  bool submit() override {
    if (submitted) submitted();
    return true;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount({})) return {};
    return toQString(grid_.titleText(section));
  }

 private:
  int fetched() const override { return grid_.fetchedRowCount(); }
  bool moreToFetch() const override { return grid_.canFetchMore(); }
  int fetchRows(int rows) override { return grid_.fetchMore(rows); }
  void forget() override { cached_ = {-1, -1}; }

  QVariant cell(const QModelIndex& index, int role) const {
    switch (role) {
      case Qt::DisplayRole:
        return toQString(grid_.cellText(index.row(), index.column()));
      case Qt::EditRole:
        return toQString(grid_.editText(index.row(), index.column()));
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(grid_.cellAlignment(index.column())));
      case Qt::BackgroundRole:
        if (auto c = toQColor(style(index).background, QGuiApplication::palette())) return *c;
        return {};
      case Qt::ForegroundRole:
        if (auto c = toQColor(style(index).text, QGuiApplication::palette())) return *c;
        return {};
      case Qt::FontRole: {
        if (!style(index).bold) return {};
        QFont f;
        f.setBold(true);
        return f;
      }
      default:
        return {};
    }
  }

  // The view asks for several roles of one cell in a row; the window's colour
  // rule runs once for them.
  const forms::CellStyle& style(const QModelIndex& index) const {
    if (cached_ != std::pair{index.row(), index.column()}) {
      style_ = grid_.cellStyle(index.row(), index.column());
      cached_ = {index.row(), index.column()};
    }
    return style_;
  }

  forms::DBGrid& grid_;
  mutable std::pair<int, int> cached_{-1, -1};
  mutable forms::CellStyle style_;
};

// The table view, telling whether an editor is open in one of its cells.
class GridView : public QTableView {
 public:
  using QTableView::QTableView;
  bool editing() const { return state() == EditingState; }
};

forms::ShiftState heldShift() {
  Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

class GridBinding : public Binding {
 public:
  GridBinding(FormWindow& window, forms::DBGrid& grid, QWidget* area)
      : Binding(window, grid, new GridView(area)), grid_(grid), content_(grid) {
    QTableView* v = view();
    v->setModel(&content_);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->setWordWrap(false);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionsClickable(true);
    content_.edited = [this](int row, int col, const std::string& text) {
      bool ok = false;
      committing([&] { fromUser([&] { ok = grid_.userEditCell(row, col, text); }); });
      return ok;
    };
    content_.submitted = [this] { committing([&] { fromUser([this] { grid_.userPostRow(); }); }); };
    QObject::connect(v, &QAbstractItemView::pressed, context(), [this](const QModelIndex& i) {
      fromUser([this, row = i.row(), col = i.column()] { grid_.userClickCell(row, col, heldShift()); });
    });
    QObject::connect(v, &QAbstractItemView::doubleClicked, context(),
                     [this](const QModelIndex& i) { fromUser([this, row = i.row()] { grid_.userDblClickRow(row); }); });
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, context(),
                     [this](int col) { fromUser([this, col] { grid_.userTitleClick(col); }); });
  }

  // The binding goes when the grid is being destroyed, and the view may
  // outlive it a little (its deletion is deferred): neither reads the grid.
  ~GridBinding() override {
    content_.detach();
    if (widget()) view()->setModel(nullptr);
  }

  bool stretches() const override { return true; }
  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  // An open editor takes every key; F2 and a typed character open one on an
  // editable current cell; the rest goes to the model.
  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    if (static_cast<GridView*>(view())->editing()) return KeyRole::Widget;
    if (!grid_.cellEditing() || !grid_.canEditCell(grid_.selectedIndex()) || grid_.currentRow() < 0)
      return KeyRole::Model;
    const bool opens = key.key == forms::VK_F2 || (typesInText(key, ch) && key.key != forms::VK_BACK);
    return opens ? KeyRole::Native : KeyRole::Model;
  }

  // A column is never narrower than its title, nor a date column than a
  // date, in the font the grid shows them in; wider designs stay.
  void sizeColumns() {
    const QFontMetrics cells(view()->font());
    const QFontMetrics titles(view()->horizontalHeader()->font());
    const int pad = 2 * view()->style()->pixelMetric(QStyle::PM_HeaderMargin) + 6;
    db::Query* data = grid_.dataSet();
    for (int c = 0, n = grid_.columnCount(); c < n; ++c) {
      const forms::GridColumn column = grid_.visibleColumn(c);
      int width = std::max(column.width, titles.horizontalAdvance(toQString(grid_.titleText(c))) + pad);
      const db::Field* field = data ? data->findField(column.fieldName) : nullptr;
      if (field && field->dataType() == db::FieldType::Date)
        width = std::max(width, cells.horizontalAdvance(QStringLiteral("00/00/0000")) + pad);
      view()->setColumnWidth(c, width);
    }
  }

  void sync(Change what) override {
    switch (what) {
      case Change::Content:
      case Change::Items:
        // A cell written from the editor changes values, not rows: a reset
        // now would drop the editor the view is still closing.
        if (committing_) {
          content_.restyle();
          break;
        }
        content_.resetRows();
        sizeColumns();
        showCurrent();
        break;
      case Change::CurrentRow:
      case Change::Selection:
        showCurrent();
        break;
      case Change::ReadOnly:
        Binding::sync(what);
        view()->setEditTriggers(grid_.cellEditing() ? QAbstractItemView::DoubleClicked |
                                                          QAbstractItemView::EditKeyPressed |
                                                          QAbstractItemView::AnyKeyPressed
                                                    : QAbstractItemView::NoEditTriggers);
        break;
      case Change::Appearance:
        Binding::sync(what);
        view()->setSelectionBehavior(grid_.rowSelect() ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectItems);
        view()->verticalHeader()->setDefaultSectionSize(QFontMetrics(view()->font()).height() + 6);
        showCurrent();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  QTableView* view() const { return static_cast<QTableView*>(widget()); }

  void syncAfterUser() override { showCurrent(); }

  void committing(const std::function<void()>& action) {
    const bool was = committing_;
    committing_ = true;
    action();
    committing_ = was;
  }

  // The current row (or cell) and the rows picked with Ctrl and Shift show selected.
  void showCurrent() {
    content_.catchUp();
    int rows = content_.rowCount({}), cols = content_.columnCount({});
    int row = grid_.currentRow();
    int col = std::clamp(grid_.selectedIndex(), 0, std::max(0, cols - 1));
    QItemSelection selection;
    auto selectRow = [&](int r) { selection.select(content_.index(r, 0), content_.index(r, cols - 1)); };
    if (cols > 0) {
      for (int r = 0; r < rows; ++r)
        if (grid_.rowSelected(r)) selectRow(r);
      if (row >= 0 && row < rows) {
        if (grid_.rowSelect())
          selectRow(row);
        else
          selection.select(content_.index(row, col), content_.index(row, col));
      }
    }
    view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (row >= 0 && row < rows && cols > 0) {
      QModelIndex current = content_.index(row, col);
      view()->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
      view()->scrollTo(current);
    }
    content_.restyle();
  }

  forms::DBGrid& grid_;
  GridContent content_;
  bool committing_ = false;
};

}  // namespace

std::unique_ptr<Binding> makeGridBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  auto* grid = dynamic_cast<forms::DBGrid*>(&control);
  return grid ? std::make_unique<GridBinding>(window, *grid, area) : nullptr;
}

}  // namespace lumenar::qt
