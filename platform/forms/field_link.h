#pragma once
// The tie between a data-aware control and one field of a data source. The
// control is told when what it shows may have changed (the dataset opened,
// closed, scrolled, was cancelled or posted, or the field was assigned by
// someone else), when the dataset's editing state changed, and when a post is
// about to run (so it writes what the user typed).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/datasource.h"

namespace lumenar::forms {

// The field is a column of the dataset's own table that may be written: the
// dataset is editable and the field neither read-only nor from a join.
bool canModifyField(db::Query* q, const db::Field* f);

enum class LinkEvent { DataChanged, EditingChanged, UpdateRecord };

class FieldLink : private db::DataObserver {
 public:
  explicit FieldLink(std::function<void(LinkEvent)> onEvent) : onEvent_(std::move(onEvent)) {
    followOneField(&fieldName_);
  }
  ~FieldLink() override;
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  db::DataSource* dataSource() const { return source_.get(); }
  void setDataSource(db::DataSource* s);
  const std::string& fieldName() const { return fieldName_; }
  void setFieldName(std::string name);

  db::Query* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
  // Null when there is no open dataset or it has no such field.
  db::Field* field() const;
  bool active() const;
  bool editing() const;
  // An editable dataset and a column of its table that is not read-only.
  bool canModify() const;
  // Puts the dataset into edit mode when it browses and the source allows
  // auto-edit; true when the field may be written now.
  bool edit();
  // Assigns the field without echoing the change back to this control. A
  // text its column cannot hold (characters outside its character set, or
  // longer than it) is refused with TextNotStorable (storable_text.h) and
  // nothing is assigned: every data-aware control writes through here.
  void write(const db::Value& v);

 private:
  void dataEvent(db::Query& q, db::DataEvent e, const db::Field* f) override;
  std::function<void(LinkEvent)> onEvent_;
  Subscription<db::DataSource, db::DataObserver> source_{this};
  std::string fieldName_;
  bool writing_ = false;
  // The field last found and the definition of the dataset's fields it was
  // found in: every refresh of the control asks for it again.
  mutable db::Field* found_ = nullptr;
  mutable const db::Query* foundIn_ = nullptr;
  mutable std::uint64_t foundGeneration_ = 0;
};

}  // namespace lumenar::forms
