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

  db::DataSource* dataSource() const { return source_; }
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

  db::DataSource* source_ = nullptr;
  std::vector<GridColumn> columns_;
  bool rowSelect_ = false;
  bool multiSelect_ = false;
  int selectedIndex_ = 0;
  std::set<int> selected_;
  int anchor_ = -1;
  int pageRows_ = 10;
};

}  // namespace lumenar::forms
