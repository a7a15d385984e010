/*
 * Keeps text records in posting order and shows them through a view, a list of record indexes that
 * holds either all of them or, for a linked detail, those filed under the master's current key.
 * Append and Edit work on a separate open record, which Post moves into the stored ones and Cancel
 * discards; fields read and write through the set and so follow the open record. Moves of the
 * master and changes to its link field run down the chain of details, which rebuild their views.
 * Since they read the master while doing so, its state has to be switched before they are told.
 */
#include "nfe_model/datasets/record_set.h"

#include <algorithm>

#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

const std::string kNoValue;

// The first `size` characters of a value, where each of the five XML entities
// counts as one character and is never cut: the converters store escaped text,
// and a field's size is that of the text the XML means.
std::string cutToSize(std::string_view text, std::size_t size) {
  static constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  std::size_t at = 0;
  // Counts characters, not bytes: with size 2, the letter a, a five-byte ampersand entity and the
  // letter b take steps of 1 and 5, so the cut falls at byte 6 and drops only the b.
  for (std::size_t count = 0; count < size && at < text.size(); ++count) {
    std::size_t length = 1;
    if (text[at] == '&') {
      for (std::string_view entity : kEntities) {
        if (text.substr(at).starts_with(entity)) length = entity.size();
      }
    } else {
      const auto lead = static_cast<unsigned char>(text[at]);
      // The lead byte of a UTF-8 sequence gives its length: 0xC3 means 2 bytes, 0xE2 means 3.
      // ASCII bytes advance by one.
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    at = std::min(text.size(), at + length);
  }
  return std::string(text.substr(0, at));
}

}  // namespace

const std::string& RecordField::AsString() const { return dataSet_ != nullptr ? dataSet_->valueOf(index_) : kNoValue; }

void RecordField::SetAsString(std::string_view text) {
  if (dataSet_ == nullptr) throw DataSetError(name_ + ": Field has no dataset");
  dataSet_->setValue(*this, text);
}

RecordSet::~RecordSet() {
  // The link is undone in both directions, so neither the master's detail list nor a detail's
  // master pointer still refers to this set.
  ClearMasterLink();
  for (RecordSet* detail : details_) {
    detail->master_ = nullptr;
    detail->masterField_ = nullptr;
    detail->byKey_.clear();
  }
}

void RecordSet::AddField(std::unique_ptr<RecordField> field) {
  if (Active()) throw DataSetError(name_ + ": Cannot add fields to an open dataset");
  field->dataSet_ = this;
  field->index_ = fields_.size();
  // The name is read here, so it must be set before the field is added. emplace keeps an existing
  // entry: of two fields with the same name, the lookup finds the first.
  byName_.emplace(field->FieldName(), field->index_);
  fields_.push_back(std::move(field));
}

RecordField* RecordSet::FindField(std::string_view name) const {
  // An address alone proves nothing, as a buffer can be reused for another name. The text is
  // compared too, and a mismatch goes on to the lookup by name.
  if (const auto seen = byAddress_.find(name.data()); seen != byAddress_.end()) {
    RecordField* field = fields_[seen->second].get();
    if (equalsNoCase(field->FieldName(), name)) return field;
  }
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  // Names built at run time come at ever new addresses: the memory stays bounded.
  if (byAddress_.size() >= 4 * fields_.size() + 64) byAddress_.clear();
  byAddress_[name.data()] = found->second;
  return fields_[found->second].get();
}

RecordField& RecordSet::FieldByName(std::string_view name) const {
  RecordField* field = FindField(name);
  if (field == nullptr) throw DataSetError(name_ + ": Field '" + std::string(name) + "' not found");
  return *field;
}

void RecordSet::Open() {
  if (Active()) return;
  state_ = TDataSetState::dsBrowse;
  records_.clear();
  byKey_.clear();
  showRecords();
}

void RecordSet::Close() {
  if (!Active()) return;
  // Comes before the refilter at the end: in an edit state the details would read their key from
  // the open record, which is cleared by then.
  state_ = TDataSetState::dsInactive;
  records_.clear();
  open_.clear();
  byKey_.clear();
  modified_ = false;
  showRecords();
}

void RecordSet::checkActive() const {
  if (!Active()) throw DataSetError(name_ + ": Cannot perform this operation on a closed dataset");
}

void RecordSet::Append() {
  checkActive();
  if (BeforeInsert) BeforeInsert(*this);
  checkBrowseMode();
  // Taken after the earlier open record is settled, because posting that one can move the
  // position.
  positionBeforeInsert_ = position_;
  open_.assign(fields_.size(), std::string());
  modified_ = false;
  state_ = TDataSetState::dsInsert;
  bof_ = eof_ = false;
  notifyDetails();
  // The set is already in insert, so the handler can fill in fields. Doing so marks the record as
  // modified, and a later move then posts it instead of cancelling it.
  if (AfterInsert) AfterInsert(*this);
}

void RecordSet::Edit() {
  checkActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (view_.empty()) {
    Append();
    return;
  }
  // Holds the index of the stored record, not its place in the view, because a master that moves
  // meanwhile rebuilds the view.
  editing_ = view_[position_];
  open_ = records_[editing_];
  modified_ = false;
  state_ = TDataSetState::dsEdit;
}

void RecordSet::Post() {
  checkActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw DataSetError(name_ + ": Dataset not in edit or insert mode");
  }
  if (BeforePost) BeforePost(*this);
  postOpenRecord();
}

void RecordSet::postOpenRecord() {
  if (state_ == TDataSetState::dsInsert) {
    const std::size_t record = records_.size();
    records_.push_back(std::move(open_));
    if (master_ != nullptr) byKey_[records_[record][keyIndex_]].push_back(record);
    // With master key 1, a record posted with key 2 is stored and indexed but does not join the
    // view.
    if (master_ == nullptr || records_[record][keyIndex_] == masterKey()) {
      view_.push_back(record);
      position_ = view_.size() - 1;
    } else {
      position_ = std::min(positionBeforeInsert_, view_.empty() ? 0 : view_.size() - 1);
    }
  } else {
    const bool keyChanged = master_ != nullptr && records_[editing_][keyIndex_] != open_[keyIndex_];
    records_[editing_] = std::move(open_);
    if (keyChanged) {
      indexKeys();
      // The open record has just been moved away, so the state must leave edit before showRecords
      // lets the details read this set.
      state_ = TDataSetState::dsBrowse;
      showRecords();
    }
  }
  closeOpenRecord();
}

void RecordSet::closeOpenRecord() {
  state_ = TDataSetState::dsBrowse;
  open_.clear();
  modified_ = false;
  bof_ = eof_ = view_.empty();
}

void RecordSet::Cancel() {
  checkActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (state_ == TDataSetState::dsInsert) {
    // The view may have shrunk while the record was open, so the old position is capped: 4 becomes
    // 2 when 3 records are left.
    position_ = std::min(positionBeforeInsert_, view_.empty() ? 0 : view_.size() - 1);
  }
  closeOpenRecord();
  notifyDetails();
}

void RecordSet::EmptyDataSet() {
  checkActive();
  state_ = TDataSetState::dsBrowse;
  open_.clear();
  modified_ = false;
  records_.clear();
  byKey_.clear();
  showRecords();
}

void RecordSet::checkBrowseMode() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

void RecordSet::First() {
  checkActive();
  checkBrowseMode();
  moveTo(0);
  bof_ = true;
  eof_ = view_.empty();
}

void RecordSet::Next() {
  checkActive();
  checkBrowseMode();
  // On the last record only the flags change: with 3 records, Next at position 2 sets Eof and
  // stays there.
  if (position_ + 1 < view_.size()) {
    moveTo(position_ + 1);
    bof_ = eof_ = false;
  } else {
    eof_ = true;
    bof_ = view_.empty();
  }
}

void RecordSet::Prior() {
  checkActive();
  checkBrowseMode();
  if (position_ > 0 && !view_.empty()) {
    moveTo(position_ - 1);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
    eof_ = view_.empty();
  }
}

void RecordSet::Last() {
  checkActive();
  checkBrowseMode();
  moveTo(view_.empty() ? 0 : view_.size() - 1);
  eof_ = true;
  bof_ = view_.empty();
}

int RecordSet::RecNo() const {
  if (state_ == TDataSetState::dsInsert) return RecordCount() + 1;
  return view_.empty() ? 0 : static_cast<int>(position_) + 1;
}

void RecordSet::moveTo(std::size_t position) {
  position_ = position;
  notifyDetails();
}

const std::string& RecordSet::valueOf(std::size_t index) const {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return open_[index];
  if (view_.empty()) return kNoValue;
  return records_[view_[position_]][index];
}

void RecordSet::setValue(const RecordField& field, std::string_view text) {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw DataSetError(name_ + ": Dataset not in edit or insert mode");
  }
  open_[field.index_] = field.size_ > 0 ? cutToSize(text, field.size_) : std::string(text);
  modified_ = true;
  notifyDetails(field);
}

void RecordSet::SetMasterLink(RecordSet& master, std::string_view masterField, std::string_view keyField) {
  // A loop in the chain, or a set linked to itself, would make the notifications recurse without
  // end.
  for (const RecordSet* up = &master; up != nullptr; up = up->master_) {
    if (up == this) throw DataSetError(name_ + ": Circular datalinks are not allowed");
  }
  // Both fields are looked up before the old link is dropped, so a missing name throws and leaves
  // that link as it was.
  const RecordField& from = master.FieldByName(masterField);
  const std::size_t key = FieldByName(keyField).index_;
  if (master_ == &master && masterField_ == &from && keyIndex_ == key) return;  // linked so already
  ClearMasterLink();
  master_ = &master;
  masterField_ = &from;
  keyIndex_ = key;
  master.details_.push_back(this);
  indexKeys();
  showRecords();
}

std::string RecordSet::MasterFieldName() const { return masterField_ ? masterField_->FieldName() : std::string(); }

std::string RecordSet::KeyFieldName() const { return master_ ? fields_[keyIndex_]->FieldName() : std::string(); }

void RecordSet::ClearMasterLink() {
  if (master_ == nullptr) return;
  std::erase(master_->details_, this);
  master_ = nullptr;
  masterField_ = nullptr;
  byKey_.clear();
  showRecords();
}

void RecordSet::indexKeys() {
  byKey_.clear();
  if (master_ == nullptr) return;
  for (std::size_t record = 0; record < records_.size(); ++record)
    byKey_[records_[record][keyIndex_]].push_back(record);
}

const std::string& RecordSet::masterKey() const { return master_->valueOf(masterField_->index_); }

// With stored keys 1, 2, 1 and master key 1 the view becomes records 0 and 2; a key with no
// records gives an empty view. The state and the open record are not touched, so a record being
// typed in a detail survives the refilter.
void RecordSet::showRecords() {
  view_.clear();
  if (master_ == nullptr) {
    view_.resize(records_.size());
    for (std::size_t record = 0; record < records_.size(); ++record) view_[record] = record;
  } else if (const auto found = byKey_.find(masterKey()); found != byKey_.end()) {
    view_ = found->second;
  }
  position_ = 0;
  bof_ = true;
  eof_ = view_.empty();
  notifyDetails();
}

void RecordSet::masterChanged() { showRecords(); }

// Details only refilter here; none links or unlinks while being notified.
void RecordSet::notifyDetails() {
  for (RecordSet* detail : details_) detail->masterChanged();
}

void RecordSet::notifyDetails(const RecordField& field) {
  for (RecordSet* detail : details_) {
    if (detail->masterField_ == &field) detail->masterChanged();
  }
}

}  // namespace lumenar::nfe
