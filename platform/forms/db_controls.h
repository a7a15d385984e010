#pragma once
// Data-aware controls that are not typed into: the DB text (a read-only label),
// the DB check box and the DB radio group. A user's click or choice puts the
// dataset into edit mode (when the source allows auto-edit) and writes the
// field at once; changes of the dataset refresh them without OnClick.
#include <string>

#include "platform/forms/check_box.h"
#include "platform/forms/field_link.h"
#include "platform/forms/label.h"
#include "platform/forms/radio_group.h"

namespace lumenar::forms {

class DBText : public Label {
 public:
  DBText(Control& parent, std::string name);
  Kind kind() const override { return Kind::DBText; }
  db::DataSource* dataSource() const { return link_.dataSource(); }
  void setDataSource(db::DataSource* s) { link_.setDataSource(s); }
  const std::string& dataField() const { return link_.fieldName(); }
  void setDataField(std::string f) { link_.setFieldName(std::move(f)); }

 private:
  FieldLink link_;
};

// Checked when the field holds one of the valueChecked texts ("S", or
// "S;s" for several, compared ignoring case); a click writes the first text of
// valueChecked or valueUnchecked.
class DBCheckBox : public CheckBox {
 public:
  DBCheckBox(Control& parent, std::string name);
  Kind kind() const override { return Kind::DBCheckBox; }
  db::DataSource* dataSource() const { return link_.dataSource(); }
  void setDataSource(db::DataSource* s) { link_.setDataSource(s); }
  const std::string& dataField() const { return link_.fieldName(); }
  void setDataField(std::string f) { link_.setFieldName(std::move(f)); }
  const std::string& valueChecked() const { return valueChecked_; }
  void setValueChecked(std::string v);
  const std::string& valueUnchecked() const { return valueUnchecked_; }
  void setValueUnchecked(std::string v);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r) {
    readOnly_ = r;
    changed(Change::ReadOnly);
  }

 protected:
  bool beginUserToggle() override;
  void userToggled() override;

 private:
  void refresh();
  FieldLink link_;
  std::string valueChecked_ = "True";
  std::string valueUnchecked_ = "False";
  bool readOnly_ = false;
};

// Item i stands for values[i] (its caption when values is empty).
class DBRadioGroup : public RadioGroup {
 public:
  DBRadioGroup(Control& parent, std::string name);
  Kind kind() const override { return Kind::DBRadioGroup; }
  db::DataSource* dataSource() const { return link_.dataSource(); }
  void setDataSource(db::DataSource* s) { link_.setDataSource(s); }
  const std::string& dataField() const { return link_.fieldName(); }
  void setDataField(std::string f) { link_.setFieldName(std::move(f)); }
  Strings& values() { return values_; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r) {
    readOnly_ = r;
    changed(Change::ReadOnly);
  }

 protected:
  bool beginUserSelect() override;
  void userSelected() override;
  void itemsChanged() override { refresh(); }

 private:
  std::string valueOf(int i) const;
  void refresh();
  FieldLink link_;
  Strings values_;
  bool readOnly_ = false;
};

}  // namespace lumenar::forms
