/*
 * Keeps a key, the text shown for it and the current row of a list dataset in step. A change of
 * the bound field, the list source or the field names ends in showKey(), which looks the key up in
 * the list and stores the text found there. A user's choice goes the other way: the item's key is
 * written through the link first and only then becomes the box's own key. Items are the list's
 * rows numbered from 0, and hasItem() fetches them on demand.
 */
#include "platform/forms/db_lookup_combo_box.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"

namespace lumenar::forms {

DBLookupComboBox::DBLookupComboBox(Control& parent, std::string name)
    : Control(parent, std::move(name)), link_([this](LinkEvent e) {
        if (e == LinkEvent::DataChanged) {
          db::Field* f = link_.field();
          setKeyValue(f ? f->value() : db::Value{});
        } else if (e == LinkEvent::EditingChanged) {
          changed(Change::ReadOnly);
        }
      }) {
  setFocusable(true);
  setTabStop(true);
}

DBLookupComboBox::~DBLookupComboBox() = default;

// This setter and the two below each show the key again, so they can be called in any order; until
// the binding is complete the text is empty.
void DBLookupComboBox::setListSource(db::DataSource* s) {
  listSource_.set(s);
  showKey();
}

void DBLookupComboBox::setKeyField(std::string f) {
  keyField_ = std::move(f);
  showKey();
}

void DBLookupComboBox::setListField(std::string f) {
  listField_ = std::move(f);
  showKey();
}

// Null for a closed dataset as well as for a missing one, so callers need a single test.
db::Query* DBLookupComboBox::listSet() const {
  db::Query* q = listSource_ ? listSource_->dataSet() : nullptr;
  return q && q->active() ? q : nullptr;
}

// Without a ';' find() gives npos and substr() takes the whole name.
std::string DBLookupComboBox::shownField() const { return listField_.substr(0, listField_.find(';')); }

int DBLookupComboBox::fieldIndex(const std::string& name) const {
  db::Query* q = listSet();
  db::Field* f = q && !name.empty() ? q->findField(name) : nullptr;
  return f ? f->index() : -1;
}

// Changes the box only; writing the bound field is left to userSelect().
void DBLookupComboBox::setKeyValue(db::Value v) {
  key_ = std::move(v);
  changed(Change::ItemIndex);
  showKey();
}

void DBLookupComboBox::showKey() {
  db::Query* q = listSet();
  std::string shown;
  // Both fields are checked before locate(), so an incomplete binding does not move the list.
  if (q && !db::isNull(key_) && fieldIndex(keyField_) >= 0 && fieldIndex(shownField()) >= 0 &&
      q->locate(keyField_, key_))
    shown = q->fieldByName(shownField()).asString();
  storeText(shown);
}

int DBLookupComboBox::itemCount() {
  db::Query* q = listSet();
  return q ? q->recordCount() : 0;
}

int DBLookupComboBox::fetchedItemCount() const {
  db::Query* q = listSet();
  return q ? q->fetchedRows() : 0;
}

bool DBLookupComboBox::canFetchMore() const {
  db::Query* q = listSet();
  return q && q->canFetchMore();
}

int DBLookupComboBox::fetchMore(int items) {
  db::Query* q = listSet();
  return q ? q->fetchMore(items) : 0;
}

bool DBLookupComboBox::hasItem(int i) {
  db::Query* q = listSet();
  return q && i >= 0 && (i < q->fetchedRows() || q->fetchTo(i));
}

std::string DBLookupComboBox::itemText(int i) {
  return hasItem(i) ? db::toText(listSet()->valueAt(i, fieldIndex(shownField()))) : std::string();
}

db::Value DBLookupComboBox::itemKey(int i) {
  return hasItem(i) ? listSet()->valueAt(i, fieldIndex(keyField_)) : db::Value{};
}

int DBLookupComboBox::itemIndex() {
  db::Query* q = listSet();
  if (db::isNull(key_) || !q) return -1;
  // Showing the key moved the list to its row.
  int current = q->recNo() - 1;
  // recNo counts from 1 and items from 0. Code may have moved the list since, so the row's key is
  // compared before it is trusted; otherwise the search starts at item 0.
  if (current >= 0 && db::valuesEqual(itemKey(current), key_)) return current;
  for (int i = 0; hasItem(i); ++i)
    if (db::valuesEqual(itemKey(i), key_)) return i;
  return -1;
}

bool DBLookupComboBox::userSelect(int index) {
  if (!acceptsInput() || readOnly_ || !hasItem(index)) return false;
  bool done = false;
  application().guarded([&] {
    if (!setFocus()) return;
    db::Value key = itemKey(index);
    if (link_.dataSource()) {
      // A refused edit leaves both the field and the shown key as they were.
      if (!link_.edit()) return;
      link_.write(key);
    }
    setKeyValue(key);
    // Set before OnClick, so the result reports the choice and not what the handler does
    // afterwards.
    done = true;
    if (OnClick) OnClick();
  });
  return done;
}

bool DBLookupComboBox::userSelectText(std::string_view text) {
  for (int i = 0; hasItem(i); ++i)
    if (itemText(i) == text) return userSelect(i);
  return false;
}

void DBLookupComboBox::dataEvent(db::Query&, db::DataEvent e, const db::Field*) {
  if (e == db::DataEvent::Opened || e == db::DataEvent::Closed) showKey();
  if (e == db::DataEvent::Opened || e == db::DataEvent::Closed || e == db::DataEvent::RowsChanged ||
      e == db::DataEvent::RecordChanged)
    changed(Change::Items);
}

}  // namespace lumenar::forms
