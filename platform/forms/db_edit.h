#pragma once
// Data-aware text controls: the DB edit and DB memo, and (through the same
// template) the DB combo box. They show their field's text and follow the
// dataset (scrolling, opening, closing, cancel and post refresh them). Typing
// puts the dataset into edit mode when the data source allows auto-edit, and
// is refused when the dataset cannot edit; what was typed is written into the
// field when the control is left, when the dataset is about to post, or by
// updateRecord(). Posting stays the window's decision (or the navigation's).
#include <string>

#include "platform/db/value.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/field_link.h"

namespace lumenar::forms {

template <class Base>
class DataText : public Base {
 public:
  DataText(Control& parent, std::string name);

  db::DataSource* dataSource() const { return link_.dataSource(); }
  void setDataSource(db::DataSource* s) { link_.setDataSource(s); }
  const std::string& dataField() const { return link_.fieldName(); }
  void setDataField(std::string f) { link_.setFieldName(std::move(f)); }
  db::Field* field() const { return link_.field(); }
  // The user typed since the field was last read or written.
  bool modified() const { return modified_; }
  // Writes what was typed into the field now; throws db::ConversionError for
  // a text the field cannot take, TextNotStorable for characters or a length
  // its column cannot hold (the control then stays modified).
  void updateRecord();
  // How a number shows ("#,##0.00": "1.234,56"), as a grid column's format;
  // empty shows the field's own text. Typed text is read back either way.
  const std::string& displayFormat() const { return displayFormat_; }
  void setDisplayFormat(std::string format);

 protected:
  bool userReadOnly() const override;
  bool beginUserEdit() override;
  void userEdited() override;
  void exit() override;
  virtual std::string displayText(const db::Field& f) const;
  virtual db::Value storedValue() const;
  void refresh();

  FieldLink link_;
  bool modified_ = false;
  std::string displayFormat_;
};

extern template class DataText<Edit>;
extern template class DataText<Memo>;
extern template class DataText<ComboBox>;

class DBEdit : public DataText<Edit> {
 public:
  using DataText::DataText;
  Kind kind() const override { return Kind::DBEdit; }
};

class DBMemo : public DataText<Memo> {
 public:
  using DataText::DataText;
  Kind kind() const override { return Kind::DBMemo; }
};

}  // namespace lumenar::forms
