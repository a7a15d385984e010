#pragma once
// A drop-down list of the rows of a list dataset (listSource), showing one
// field (listField) and standing for another (keyField). Bound to a field
// (dataSource + dataField) it shows the list row whose key equals the field
// and a choice writes the key into the field; unbound, it holds keyValue
// itself. As in the original, showing a key moves the list dataset to that
// row, so code can read the chosen row's other columns from it.
#include <string>
#include <string_view>

#include "platform/db/datasource.h"
#include "platform/forms/control.h"
#include "platform/forms/field_link.h"

namespace lumenar::forms {

class DBLookupComboBox : public Control, private db::DataObserver {
 public:
  DBLookupComboBox(Control& parent, std::string name);
  ~DBLookupComboBox() override;
  Kind kind() const override { return Kind::DBLookupComboBox; }

  db::DataSource* dataSource() const { return link_.dataSource(); }
  void setDataSource(db::DataSource* s) { link_.setDataSource(s); }
  const std::string& dataField() const { return link_.fieldName(); }
  void setDataField(std::string f) { link_.setFieldName(std::move(f)); }
  db::DataSource* listSource() const { return listSource_.get(); }
  void setListSource(db::DataSource* s);
  const std::string& keyField() const { return keyField_; }
  void setKeyField(std::string f);
  // "NOME" or "NOME;CIDADE": the first field is the one shown.
  const std::string& listField() const { return listField_; }
  void setListField(std::string f);
  // The whole binding at once: the column it stores and the list it picks from.
  void bind(db::DataSource* source, std::string field, db::DataSource* list, std::string key,
            std::string shown) {
    setDataSource(source);
    setDataField(std::move(field));
    setListSource(list);
    setKeyField(std::move(key));
    setListField(std::move(shown));
  }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r) {
    readOnly_ = r;
    changed(Change::ReadOnly);
  }

  const db::Value& keyValue() const { return key_; }
  void setKeyValue(db::Value v);

  // The list: the rows of the list dataset, fetched as they are shown. A
  // view shows fetchedItemCount() items and asks for more while
  // canFetchMore(); itemCount() counts every row (fetching the rest).
  int itemCount();
  int fetchedItemCount() const;
  bool canFetchMore() const;
  int fetchMore(int items);
  std::string itemText(int i);
  db::Value itemKey(int i);
  // The row holding keyValue, or -1 (fetching no further than that row).
  int itemIndex();

  bool userSelect(int index);
  // The first row whose shown text equals text; false when there is none.
  bool userSelectText(std::string_view text);

 private:
  void dataEvent(db::Query& q, db::DataEvent e, const db::Field* f) override;
  void showKey();
  db::Query* listSet() const;
  // Fetches up to item i; true when it exists.
  bool hasItem(int i);
  int fieldIndex(const std::string& name) const;
  std::string shownField() const;

  FieldLink link_;
  Subscription<db::DataSource, db::DataObserver> listSource_{this};
  std::string keyField_;
  std::string listField_;
  db::Value key_;
  bool readOnly_ = false;
};

}  // namespace lumenar::forms
