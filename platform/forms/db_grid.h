#pragma once
// A grid over a data source: layout (columns), content (cell texts and styles
// read from the dataset's rows without moving it) and control (the current
// row is the dataset's current record in both directions; selection, title
// clicks, double clicks and keys). No toolkit: the renderer draws from
// rowCount / cellText / cellStyle and sends the user's actions to user*.
//
// Rows are fetched as they are shown: a view asks for fetchedRowCount() rows
// and, while canFetchMore(), for more as the user scrolls to the end; a
// cell of a row not fetched yet fetches up to it. Only rowCount(), Ctrl+End
// and the window's own calls fetch the whole result.
//
// Cell editing is off unless the window turns it on: a cell of a column the
// dataset's table owns takes typed text into the dataset's current record
// (the dataset goes into edit mode first); the row is posted by Enter or when
// the grid leaves the row (the dataset posts before it moves), Esc cancels it.
//
// Multi-select keeps the selected rows as record numbers (the dataset's
// recNo, 1-based), the way windows walk them back with setRecNo; reopening
// the dataset or inserting or deleting a row clears the selection.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/forms/control.h"

namespace lumenar::forms {

struct GridColumn {
  std::string fieldName;
  std::string title;  // empty: the field name
  int width = 64;
  bool visible = true;
  std::optional<TextAlign> alignment;  // unset: numbers right, the rest left
  std::string displayFormat;           // see formatNumber
  Color color = clDefault;
  bool readOnly = false;  // with cell editing on, this column still takes no typing
};

struct CellStyle {
  Color background = clDefault;
  Color text = clDefault;
  bool bold = false;
};

// One row of the dataset, as a colour rule sees it.
class GridRow {
 public:
  GridRow(db::Query& q, int row, bool current, bool selected)
      : q_(q), row_(row), current_(current), selected_(selected) {}
  int index() const { return row_; }
  bool current() const { return current_; }
  bool selected() const { return selected_; }
  // Null for a field the dataset does not have.
  db::Value value(std::string_view field) const;
  std::string text(std::string_view field) const;

 private:
  db::Query& q_;
  int row_;
  bool current_;
  bool selected_;
};

class DBGrid : public Control, private db::DataObserver {
 public:
  DBGrid(Control& parent, std::string name);
  ~DBGrid() override;
  Kind kind() const override { return Kind::DBGrid; }

  db::DataSource* dataSource() const { return source_.get(); }
  void setDataSource(db::DataSource* s);
  db::Query* dataSet() const;

  // Declared columns; with none declared, every field of the open dataset is one.
  const std::vector<GridColumn>& columns() const { return columns_; }
  GridColumn& addColumn(std::string fieldName, std::string title = {}, int width = 64);
  void setColumns(std::vector<GridColumn> columns);
  void setColumnVisible(int i, bool v);
  void setColumnTitle(int i, std::string title);
  void setColumnWidth(int i, int width);
  void setColumnFormat(int i, std::string displayFormat);

  bool rowSelect() const { return rowSelect_; }
  void setRowSelect(bool r) {
    rowSelect_ = r;
    changed(Change::Appearance);
  }
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool m);

  // Content. Visible columns are numbered 0..columnCount()-1.
  int rowCount();  // every row of the dataset: fetches the rest
  int fetchedRowCount() const;
  bool canFetchMore() const;
  // Fetches up to rows more rows; returns how many came.
  int fetchMore(int rows);
  int columnCount() const;
  GridColumn visibleColumn(int col) const;
  std::string titleText(int col) const;
  std::string cellText(int row, int col);
  TextAlign cellAlignment(int col) const;
  CellStyle cellStyle(int row, int col);
  int currentRow() const;

  // The current column (selected index) and its field.
  int selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int col);
  db::Field* selectedField() const;

  bool rowSelected(int row) const { return selected_.count(row + 1) > 0; }
  std::vector<int> selectedRecNos() const { return {selected_.begin(), selected_.end()}; }
  void setRowSelected(int row, bool s);
  void clearSelection();

  // Cell editing (off by default).
  bool cellEditing() const { return cellEditing_; }
  void setCellEditing(bool e);
  // The column's cells take typed text now: editing on, the grid takes input
  // and the column is a writable column of the dataset's table.
  bool canEditCell(int col) const;
  // The text an editor opens with: the field's own text, without the
  // column's display format, so it reads back as the same value.
  std::string editText(int row, int col);
  // Writes typed text into a cell: moves to its row (posting the edit of the
  // row left), puts the dataset into edit mode and sets the field, checked as
  // the data-aware edits check it. A text the field cannot take shows the
  // error and leaves the field as it was. The row stays in edit mode.
  bool userEditCell(int row, int col, std::string_view text);
  // Posts the current row's pending edit (Enter) or cancels it (Esc).
  bool userPostRow();
  bool userCancelRow();

  std::function<void(const GridColumn& column)> OnTitleClick;
  std::function<void(const GridColumn& column)> OnCellClick;
  // Colours and font of a cell, from the row's values.
  std::function<void(const GridRow& row, const GridColumn& column, CellStyle& style)> OnDrawColumnCell;

  // A click on a cell: moves the dataset there; with multiSelect, Ctrl toggles
  // the row and Shift selects from the last clicked row.
  bool userClickCell(int row, int col, ShiftState shift = {});
  bool userSelectRow(int row, ShiftState shift = {}) { return userClickCell(row, selectedIndex_, shift); }
  bool userDblClickRow(int row);
  bool userTitleClick(int col);

 protected:
  void handleKey(KeyCode& key, ShiftState shift) override;

 private:
  void dataEvent(db::Query& q, db::DataEvent e, const db::Field* f) override;
  std::vector<GridColumn> shownColumns() const;
  void moveTo(int row);
  bool rowEditing() const;

  Subscription<db::DataSource, db::DataObserver> source_{this};
  std::vector<GridColumn> columns_;
  bool rowSelect_ = false;
  bool multiSelect_ = false;
  bool cellEditing_ = false;
  int selectedIndex_ = 0;
  std::set<int> selected_;
  int anchor_ = -1;
  int pageRows_ = 10;
};

}  // namespace lumenar::forms
