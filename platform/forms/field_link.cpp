/*
 * Ties one control to one named field: dataset events come in through dataEvent() and go out
 * through onEvent_, while user edits go the other way through edit() and then write(). Both ways
 * find the field with field(), which remembers its last lookup.
 */
#include "platform/forms/field_link.h"

#include "platform/base/ascii.h"
#include "platform/db/dataset.h"
#include "platform/forms/storable_text.h"

namespace lumenar::forms {

FieldLink::~FieldLink() = default;

void FieldLink::setDataSource(db::DataSource* s) {
  if (s == source_.get()) return;
  source_.set(s);
  onEvent_(LinkEvent::DataChanged);
}

void FieldLink::setFieldName(std::string name) {
  fieldName_ = std::move(name);
  // Without this the dataset and its generation would still match, and field() would go on
  // returning the field of the old name.
  foundIn_ = nullptr;
  if (db::DataSource* s = source_.get()) s->refollow(this);
  onEvent_(LinkEvent::DataChanged);
}

// A field found stands while the dataset's fields keep their definition (no
// two definitions of any dataset share a number).
db::Field* FieldLink::field() const {
  db::Query* q = dataSet();
  if (!q || !q->active() || fieldName_.empty()) return nullptr;
  if (q != foundIn_ || q->fieldsGeneration() != foundGeneration_) {
    found_ = q->findField(fieldName_);
    // A miss is remembered as well: a null found_ stands until the dataset or its generation
    // changes.
    foundIn_ = q;
    foundGeneration_ = q->fieldsGeneration();
  }
  return found_;
}

bool FieldLink::active() const {
  db::Query* q = dataSet();
  return q && q->active();
}

bool FieldLink::editing() const {
  db::Query* q = dataSet();
  return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// Either argument may be null, and a query that is not a DataSet fails the cast: all give false.
bool canModifyField(db::Query* q, const db::Field* f) {
  auto* ds = dynamic_cast<db::DataSet*>(q);
  return ds && f && !f->readOnly() && !f->column().empty() && equalsNoCase(f->relation(), ds->tableName());
}

bool FieldLink::canModify() const { return canModifyField(dataSet(), field()); }

bool FieldLink::edit() {
  if (!canModify()) return false;
  if (editing()) return true;
  // Asked only after editing(), so a dataset already in Edit or Insert may be written even with
  // auto-edit off.
  if (!source_->autoEdit()) return false;
  static_cast<db::DataSet*>(dataSet())->edit();
  return editing();
}

void FieldLink::write(const db::Value& v) {
  db::Field* f = field();
  if (!f) return;
  if (const auto* text = std::get_if<std::string>(&v)) checkStorable(*f, *text);
  writing_ = true;
  try {
    f->setValue(v);
  } catch (...) {
    // Left set after a throw, the flag would make dataEvent() drop later changes made to the field
    // by others.
    writing_ = false;
    throw;
  }
  writing_ = false;
}

void FieldLink::dataEvent(db::Query&, db::DataEvent e, const db::Field* f) {
  switch (e) {
    case db::DataEvent::UpdateRecord:
      onEvent_(LinkEvent::UpdateRecord);
      break;
    case db::DataEvent::StateChanged:
      onEvent_(LinkEvent::EditingChanged);
      break;
    case db::DataEvent::FieldChanged:
      // The source tells only the controls of the field's name (any case);
      // of two fields named alike, the one a lookup finds is shown.
      if (!writing_ && f && equalsNoCase(f->fieldName(), fieldName_) && f == field()) onEvent_(LinkEvent::DataChanged);
      break;
    default:
      onEvent_(LinkEvent::DataChanged);
      break;
  }
}

}  // namespace lumenar::forms
