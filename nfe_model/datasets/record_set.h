#pragma once
// The in-memory record set that holds one part of an NF-e while it is typed:
// text fields of fixed size, records appended, edited, posted and cancelled,
// and an optional link to a master record set.
//
// States: inactive until Open (or after Close); browse on the posted records;
// insert after Append, edit after Edit, both back to browse by Post or Cancel.
// While in insert or edit the current record is the open record; fields can be
// set only then. A refused post (BeforePost throws) keeps the record open with
// its values, so the caller can correct a field and post again.
//
// Link: a linked detail shows only the posted records whose key field holds the
// master's current value of the master field, in the order they were posted,
// and moves to its first record whenever the master moves to another record or
// changes that field. A record opened in the detail is not posted by a move of
// the master: it keeps the key it was given and is posted or cancelled by its
// owner. With the link cleared the detail shows all its records.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nfe_model/datasets/dataset_state.h"
#include "nfe_model/datasets/no_case.h"

namespace lumenar::nfe {

class RecordSet;

class RecordField {
 public:
  RecordField() = default;
  virtual ~RecordField() = default;
  RecordField(const RecordField&) = delete;
  RecordField& operator=(const RecordField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name) { fieldName_ = std::move(name); }
  // The component name (part name + field name for the NF-e parts).
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Maximum length in characters; a longer text is cut when set.
  std::size_t Size() const { return size_; }
  void SetSize(std::size_t size) { size_ = size; }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // The field name when no label was given.
  const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }

  // The text of the current record; empty when the set has no current record.
  const std::string& AsString() const;
  // Needs an open record (insert or edit): DataSetError otherwise.
  void SetAsString(std::string_view text);
  // A field never set, or set to an empty text, is null.
  bool IsNull() const { return AsString().empty(); }

  RecordSet* DataSet() const { return dataSet_; }

 private:
  friend class RecordSet;
  std::string fieldName_;
  std::string name_;
  std::string displayLabel_;
  std::size_t size_ = 0;
  bool required_ = false;
  bool visible_ = true;
  RecordSet* dataSet_ = nullptr;
  std::size_t index_ = 0;
};

class RecordSet {
 public:
  using Handler = std::function<void(RecordSet&)>;

  RecordSet() = default;
  virtual ~RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Fields are added while the set is inactive; the set owns them.
  void AddField(std::unique_ptr<RecordField> field);
  std::size_t FieldCount() const { return fields_.size(); }
  RecordField& Field(std::size_t index) const { return *fields_[index]; }
  // Lookup by field name, ignoring letter case; nullptr when absent.
  RecordField* FindField(std::string_view name) const;
  // As FindField, DataSetError when absent.
  RecordField& FieldByName(std::string_view name) const;

  // Open starts an empty set; Close drops every record.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  TDataSetState State() const { return state_; }

  // Append: BeforeInsert, then the open record (if still open) is posted, then
  // a new empty record is opened at the end and AfterInsert runs.
  void Append();
  // Opens the current record for change; an empty set appends instead.
  void Edit();
  // BeforePost, then the open record joins the posted ones.
  void Post();
  // Drops the open record (insert) or its changes (edit).
  void Cancel();
  // Removes every record (an open one too); the set stays open.
  void EmptyDataSet();

  // Navigation over the records shown. An open record is posted first (or
  // cancelled when nothing in it was set).
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // Records shown (the open record of an insert not counted).
  int RecordCount() const { return static_cast<int>(view_.size()); }
  bool IsEmpty() const { return view_.empty() && state_ != TDataSetState::dsInsert; }
  // 1-based position among the records shown; 0 when there is none, and
  // RecordCount() + 1 for the open record of an insert.
  int RecNo() const;

  Handler BeforeInsert;
  Handler AfterInsert;
  Handler BeforePost;

  // Links this set as a detail of master: records whose keyField holds the
  // master's current masterField value. Fields are found by name.
  void SetMasterLink(RecordSet& master, std::string_view masterField, std::string_view keyField);
  void ClearMasterLink();
  RecordSet* MasterSource() const { return master_; }
  // The detail sets linked to this one, in the order they were linked.
  const std::vector<RecordSet*>& Details() const { return details_; }
  // The link's field names; empty when the set is not linked.
  std::string MasterFieldName() const;
  std::string KeyFieldName() const;

 private:
  friend class RecordField;
  using Record = std::vector<std::string>;

  const std::string& valueOf(std::size_t index) const;
  void setValue(const RecordField& field, std::string_view text);
  void checkActive() const;
  void checkBrowseMode();
  void postOpenRecord();
  void closeOpenRecord();
  void showRecords();
  void moveTo(std::size_t position);
  const std::string& masterKey() const;
  void indexKeys();
  void masterChanged();
  void notifyDetails();
  void notifyDetails(const RecordField& field);

  std::string name_;
  std::vector<std::unique_ptr<RecordField>> fields_;
  std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEqual> byName_;  // field name, any case -> index
  // Names found before, by the address of their text: the writers name fields
  // by literals, so a name is mostly found again by where it lies (and checked).
  mutable std::unordered_map<const char*, std::size_t> byAddress_;
  TDataSetState state_ = TDataSetState::dsInactive;

  std::vector<Record> records_;    // every posted record, in posting order
  std::vector<std::size_t> view_;  // indexes into records_ of the records shown
  std::size_t position_ = 0;       // into view_
  bool eof_ = true;
  bool bof_ = true;
  Record open_;              // the open record (insert or edit)
  std::size_t editing_ = 0;  // index into records_ of the record in edit
  bool modified_ = false;    // a field of the open record was set
  std::size_t positionBeforeInsert_ = 0;

  RecordSet* master_ = nullptr;
  const RecordField* masterField_ = nullptr;
  std::size_t keyIndex_ = 0;
  std::unordered_map<std::string, std::vector<std::size_t>> byKey_;  // key -> records, while linked
  std::vector<RecordSet*> details_;
};

}  // namespace lumenar::nfe
