/*
 * Shows a query's rows as a grid without keeping a copy of them: cells are read from the query
 * when asked for, and rows are fetched as they are needed. The current row is the query's own
 * record position, while the grid keeps the selected column, the set of selected rows and the
 * anchor for range selection. Clicks and keys move the query, whose events come back through
 * dataEvent() and become change reports. Cell edits go into the query's fields and stay there
 * until the row is posted or cancelled.
 */
#include "platform/forms/db_grid.h"

#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/display_format.h"
#include "platform/forms/field_link.h"
#include "platform/forms/storable_text.h"

namespace lumenar::forms {

// Fetches up to this row if it has not been read yet. An unknown field name gives an empty value,
// not an error.
db::Value GridRow::value(std::string_view field) const {
  if (row_ >= q_.fetchedRows()) q_.fetchTo(row_);
  db::Field* f = q_.findField(field);
  return f ? q_.valueAt(row_, f->index()) : db::Value();
}

std::string GridRow::text(std::string_view field) const { return db::toText(value(field)); }

DBGrid::DBGrid(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(db::DataSource* s) {
  source_.set(s);
  // The selected numbers belong to the rows of the old source.
  selected_.clear();
  changed(Change::Content);
}

// A closed query counts as none, so callers need only one null check.
db::Query* DBGrid::dataSet() const {
  db::Query* q = source_ ? source_->dataSet() : nullptr;
  return q && q->active() ? q : nullptr;
}

// The reference lasts only until the column list next grows or is replaced. Changes made through
// it are not reported to the observers.
GridColumn& DBGrid::addColumn(std::string fieldName, std::string title, int width) {
  GridColumn c;
  c.fieldName = std::move(fieldName);
  c.title = std::move(title);
  c.width = width;
  columns_.push_back(std::move(c));
  changed(Change::Items);
  return columns_.back();
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
  columns_ = std::move(columns);
  changed(Change::Items);
}

// Here i counts hidden columns too, while the cell and title functions count shown ones only. With
// A, hidden B and C, column C is 2 here and 1 in titleText(). An index out of range throws.
void DBGrid::setColumnVisible(int i, bool v) {
  columns_.at(static_cast<size_t>(i)).visible = v;
  changed(Change::Items);
}

void DBGrid::setColumnTitle(int i, std::string title) {
  columns_.at(static_cast<size_t>(i)).title = std::move(title);
  changed(Change::Items);
}

void DBGrid::setColumnWidth(int i, int width) {
  columns_.at(static_cast<size_t>(i)).width = width;
  changed(Change::Items);
}

void DBGrid::setColumnFormat(int i, std::string displayFormat) {
  columns_.at(static_cast<size_t>(i)).displayFormat = std::move(displayFormat);
  changed(Change::Content);
}

void DBGrid::setMultiSelect(bool m) {
  multiSelect_ = m;
  if (!m) selected_.clear();
  changed(Change::Selection);
}

// The query's fields stand in only when no columns are defined; if all defined columns are hidden,
// the result is empty.
std::vector<GridColumn> DBGrid::shownColumns() const {
  std::vector<GridColumn> out;
  if (!columns_.empty()) {
    for (const GridColumn& c : columns_)
      if (c.visible) out.push_back(c);
  } else if (db::Query* q = dataSet()) {
    for (const auto& f : q->fields()) {
      GridColumn c;
      c.fieldName = f->fieldName();
      out.push_back(std::move(c));
    }
  }
  return out;
}

int DBGrid::rowCount() {
  db::Query* q = dataSet();
  return q ? q->recordCount() : 0;
}

int DBGrid::fetchedRowCount() const {
  db::Query* q = dataSet();
  return q ? q->fetchedRows() : 0;
}

bool DBGrid::canFetchMore() const {
  db::Query* q = dataSet();
  return q && q->canFetchMore();
}

int DBGrid::fetchMore(int rows) {
  db::Query* q = dataSet();
  return q ? q->fetchMore(rows) : 0;
}

int DBGrid::columnCount() const { return static_cast<int>(shownColumns().size()); }

GridColumn DBGrid::visibleColumn(int col) const { return shownColumns().at(static_cast<size_t>(col)); }

std::string DBGrid::titleText(int col) const {
  GridColumn c = visibleColumn(col);
  return c.title.empty() ? c.fieldName : c.title;
}

std::string DBGrid::cellText(int row, int col) {
  db::Query* q = dataSet();
  if (!q) return {};
  GridColumn c = visibleColumn(col);
  db::Field* f = q->findField(c.fieldName);
  // The row must be fetched before valueAt() reads it.
  if (row >= q->fetchedRows()) q->fetchTo(row);
  return f ? displayText(q->valueAt(row, f->index()), c.displayFormat) : std::string();
}

// The column's own alignment wins; otherwise numeric fields go right and the rest left.
TextAlign DBGrid::cellAlignment(int col) const {
  GridColumn c = visibleColumn(col);
  if (c.alignment) return *c.alignment;
  db::Query* q = dataSet();
  db::Field* f = q ? q->findField(c.fieldName) : nullptr;
  return f && f->isNumeric() ? TextAlign::Right : TextAlign::Left;
}

CellStyle DBGrid::cellStyle(int row, int col) {
  CellStyle style;
  GridColumn c = visibleColumn(col);
  // Set before the handler runs, so the handler starts from the column's colour and can override
  // it.
  style.background = c.color;
  db::Query* q = dataSet();
  if (q && OnDrawColumnCell) OnDrawColumnCell(GridRow(*q, row, row == currentRow(), rowSelected(row)), c, style);
  return style;
}

// Record numbers start at 1 and grid rows at 0: record 5 is row 4. Without rows the result is -1.
int DBGrid::currentRow() const {
  db::Query* q = dataSet();
  return q && !q->isEmpty() ? q->recNo() - 1 : -1;
}

// An index outside the shown columns is ignored, which lets the arrow keys step past either edge
// without a check of their own.
void DBGrid::setSelectedIndex(int col) {
  if (col < 0 || col >= columnCount() || col == selectedIndex_) return;
  selectedIndex_ = col;
  changed(Change::CurrentRow);
}

db::Field* DBGrid::selectedField() const {
  db::Query* q = dataSet();
  // The selected index can lie past the end after columns were hidden or replaced.
  if (!q || selectedIndex_ >= columnCount()) return nullptr;
  return q->findField(visibleColumn(selectedIndex_).fieldName);
}

// The set holds record numbers, one more than the row: row 4 is kept as 5.
void DBGrid::setRowSelected(int row, bool s) {
  if (s)
    selected_.insert(row + 1);
  else
    selected_.erase(row + 1);
  changed(Change::Selection);
}

void DBGrid::clearSelection() {
  selected_.clear();
  changed(Change::Selection);
}

void DBGrid::moveTo(int row) {
  db::Query* q = dataSet();
  if (q && row >= 0) q->setRecNo(row + 1);
}

bool DBGrid::userClickCell(int row, int col, ShiftState shift) {
  db::Query* q = dataSet();
  // Fetching here refuses a click on a row that does not exist before the focus or the record
  // moves.
  if (!acceptsInput() || row < 0 || !q || !q->fetchTo(row)) return false;
  application().guarded([&] {
    if (!setFocus()) return;
    moveTo(row);
    setSelectedIndex(col);
    if (multiSelect_) {
      if (shift.ctrl) {
        setRowSelected(row, !rowSelected(row));
      } else if (shift.shift && anchor_ >= 0) {
        // The range replaces the earlier selection. With the anchor at row 2 and a click on row 5,
        // records 3 to 6 are selected; min and max let it run upwards as well.
        selected_.clear();
        for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r) selected_.insert(r + 1);
        changed(Change::Selection);
      } else {
        // A plain click empties the selection and does not select the clicked row, which becomes
        // only the current one.
        clearSelection();
      }
    }
    // Shift leaves the anchor where it was, so the next Shift click measures from the same row:
    // anchor 2, then row 5, then row 1 ends with rows 1 and 2.
    if (!shift.shift) anchor_ = row;
    if (OnCellClick && selectedIndex_ < columnCount()) OnCellClick(visibleColumn(selectedIndex_));
  });
  return true;
}

bool DBGrid::userDblClickRow(int row) {
  if (!userClickCell(row, selectedIndex_)) return false;
  // userClickCell() also returns true when the focus or the record did not move, so the row is
  // checked before the double click is passed on.
  if (currentRow() == row) application().guarded([this] { dblClicked(); });
  return true;
}

void DBGrid::setCellEditing(bool e) {
  cellEditing_ = e;
  changed(Change::ReadOnly);
}

bool DBGrid::canEditCell(int col) const {
  db::Query* q = dataSet();
  if (!cellEditing_ || !acceptsInput() || !q || col < 0 || col >= columnCount()) return false;
  const GridColumn c = visibleColumn(col);
  return !c.readOnly && canModifyField(q, q->findField(c.fieldName));
}

std::string DBGrid::editText(int row, int col) {
  db::Query* q = dataSet();
  if (!q || col < 0 || col >= columnCount()) return {};
  db::Field* f = q->findField(visibleColumn(col).fieldName);
  if (!f) return {};
  // The current row is read through its field, other rows from the query's fetched rows.
  if (row == currentRow()) return fieldText(*f);
  if (row >= q->fetchedRows()) q->fetchTo(row);
  // The empty format leaves the column's display format out of the text to edit.
  return displayText(q->valueAt(row, f->index()), "");
}

bool DBGrid::rowEditing() const {
  db::Query* q = dataSet();
  return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// Moves to the row first, then checks the text, opens the edit and sets the field. The result is
// true only if all of these steps were completed.
bool DBGrid::userEditCell(int row, int col, std::string_view text) {
  if (!canEditCell(col) || row < 0 || !dataSet()->fetchTo(row)) return false;
  bool done = false;
  application().guarded([&] {
    if (!setFocus()) return;
    if (row != currentRow()) moveTo(row);
    if (row != currentRow()) return;  // the row left could not be posted
    setSelectedIndex(col);
    auto* ds = static_cast<db::DataSet*>(dataSet());
    db::Field& f = *ds->findField(visibleColumn(col).fieldName);
    const std::string typed(text);
    // Comes before edit(), so a text refused here does not put the row into edit mode.
    checkStorable(f, typed);
    if (!rowEditing()) ds->edit();
    f.setValue(db::Value(typed));
    done = true;
  });
  return done;
}

bool DBGrid::userPostRow() {
  if (!cellEditing_ || !acceptsInput() || !rowEditing()) return false;
  bool done = false;
  application().guarded([&] {
    static_cast<db::DataSet*>(dataSet())->post();
    // Reached only when post() did not throw, so a failed post returns false.
    done = true;
  });
  return done;
}

bool DBGrid::userCancelRow() {
  if (!cellEditing_ || !acceptsInput() || !rowEditing()) return false;
  application().guarded([&] { static_cast<db::DataSet*>(dataSet())->cancel(); });
  return true;
}

bool DBGrid::userTitleClick(int col) {
  if (!acceptsInput() || col < 0 || col >= columnCount()) return false;
  application().guarded([&] {
    if (OnTitleClick) OnTitleClick(visibleColumn(col));
  });
  return true;
}

// A key that is used is set to 0 at the end; the early returns leave it untouched, so the caller
// can tell that the grid did not take it.
void DBGrid::handleKey(KeyCode& key, ShiftState shift) {
  db::Query* q = dataSet();
  if (!q) return;
  // Moving down stops at the last row: the dataset fetches only as far as
  // the move goes, except to the very end.
  int row = currentRow();
  switch (key) {
    case VK_RETURN:
      // Enter and Escape belong to the grid only while a row is being edited.
      if (!cellEditing_ || !rowEditing()) return;
      static_cast<db::DataSet*>(q)->post();
      break;
    case VK_ESCAPE:
      if (!cellEditing_ || !rowEditing()) return;
      static_cast<db::DataSet*>(q)->cancel();
      break;
    case VK_UP:
      moveTo(std::max(row - 1, 0));
      break;
    case VK_DOWN:
      moveTo(row + 1);
      break;
    case VK_PRIOR:
      // Stops at the first row: from row 3 with 10 rows to a page, 3 - 10 becomes 0.
      moveTo(std::max(row - pageRows_, 0));
      break;
    case VK_NEXT:
      moveTo(row + pageRows_);
      break;
    case VK_HOME:
      // With Ctrl, or when whole rows are selected, Home and End go to the first and last row;
      // otherwise they go to the first and last column.
      if (shift.ctrl || rowSelect_)
        moveTo(0);
      else
        setSelectedIndex(0);
      break;
    case VK_END:
      if (shift.ctrl || rowSelect_)
        q->last();
      else
        setSelectedIndex(columnCount() - 1);
      break;
    case VK_LEFT:
      if (rowSelect_) return;
      // At column 0 this asks for -1, which is ignored, but the key still counts as used.
      setSelectedIndex(selectedIndex_ - 1);
      break;
    case VK_RIGHT:
      if (rowSelect_) return;
      setSelectedIndex(selectedIndex_ + 1);
      break;
    default:
      return;
  }
  key = 0;
}

void DBGrid::dataEvent(db::Query&, db::DataEvent e, const db::Field*) {
  switch (e) {
    case db::DataEvent::Scrolled:
      changed(Change::CurrentRow);
      break;
    case db::DataEvent::Opened:
    case db::DataEvent::Closed:
    case db::DataEvent::RowsChanged:
      // After these events the same record number may mean another row, so the selection and the
      // anchor are dropped.
      selected_.clear();
      anchor_ = -1;
      changed(Change::Content);
      break;
    // Nothing is pending here, since userEditCell() puts the text into the field at once.
    case db::DataEvent::UpdateRecord:
      break;
    default:
      changed(Change::Content);
      break;
  }
}

}  // namespace lumenar::forms
