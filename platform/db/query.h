#pragma once
// A select on the shared transaction: SQL text replaced at run time, parameters
// by name, a buffered cursor with a current record. Rows are fetched as the
// cursor moves or as a grid shows them; recordCount(), last() and a locate
// that finds nothing in the rows so far fetch the rest. Fetched rows are kept
// packed (one block of bytes each, text at its length); the current record is
// decoded column by column as it is read. A query read once from first to
// last (a report, a fiscal file) can drop the rows behind it as it goes
// (setForwardOnly): it then holds one row, however long the result, and
// asks the engine for the rows ahead a run at a time (at most 128 rows or
// 64 KB), so the engine's work and the reader's each run with their own
// code and data still in the processor's caches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ascii.h"
#include "platform/base/watch.h"
#include "platform/db/field.h"
#include "platform/db/value.h"

namespace lumenar::db {

class Database;
class Transaction;
class Query;
namespace detail {
struct CursorHandle;
class RowStore;
class RowLayout;
class MasterLink;
}  // namespace detail

// The SQL text of a query, edited line by line as the windows do
// (close; sql.clear; sql.add(...); open).
class SqlLines {
 public:
  explicit SqlLines(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  void clear();
  void add(std::string_view line);
  void setText(std::string_view text);
  std::string text() const;
  // The text is this one already (no change to tell).
  bool holds(std::string_view text) const {
    return text.empty() ? lines_.empty() : lines_.size() == 1 && lines_.front() == text;
  }
  bool empty() const { return lines_.empty(); }
  SqlLines& operator=(std::string_view text) { setText(text); return *this; }

 private:
  std::vector<std::string> lines_;
  std::function<void()> onChange_;
};

// A named parameter of the current SQL text.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }
  void setValue(Value v) { value_ = std::move(v); }
  void setAsString(std::string_view s) { value_ = std::string(s); }
  void setAsInteger(std::int64_t v) { value_ = v; }
  void setAsDecimal(const Decimal& v) { value_ = v; }
  void setAsFloat(double v) { value_ = v; }
  void setAsDate(Date d) { value_ = d; }
  void setAsTime(Time t) { value_ = t; }
  void clear() { value_ = std::monostate{}; }
  Param& operator=(Value v) { value_ = std::move(v); return *this; }

 private:
  std::string name_;
  Value value_;
};

enum class DataEvent {
  Opened,         // the query was opened or reopened
  Closed,
  Scrolled,       // the current record changed
  StateChanged,   // browse / edit / insert
  FieldChanged,   // a field of the current record was assigned
  RecordChanged,  // post, cancel or refresh changed the current record
  RowsChanged,    // a record was inserted or deleted
  UpdateRecord,   // a post is about to run: controls write what the user typed
};

// Anything that follows a query: data sources, grids, data-aware controls.
class DataObserver {
 public:
  virtual ~DataObserver() = default;
  virtual void dataEvent(Query& q, DataEvent e, const Field* field) = 0;
  // False when the observer follows one field alone and f is another (names
  // compared without regard to case): a data source with dozens of controls
  // tells a field's assignment only to those that show it.
  bool followsField(const Field& f) const { return !followed_ || equalsNoCase(*followed_, f.fieldName()); }
  // The name of the one field followed; null for every field.
  const std::string* followedField() const { return followed_; }

 protected:
  // The name of the one field followed, kept by the observer; null (the
  // default) hears every field assigned. A data source reads it when the
  // observer is added and when told the name changed (DataSource::refollow).
  void followOneField(const std::string* name) { followed_ = name; }

 private:
  const std::string* followed_ = nullptr;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

class Query : public Watchable {
 public:
  Query(Transaction& tr, std::string name);
  virtual ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  const std::string& name() const { return name_; }
  Transaction& transaction() { return *tr_; }
  Database& database();
  // Moves the query to another transaction (closes it first).
  void setTransaction(Transaction& tr);

  SqlLines& sql() { return sql_; }
  void setSql(std::string_view text) { sql_.setText(text); }

  // Parameters of the current text, by name (case-insensitive, without the colon).
  Param& paramByName(std::string_view name);
  std::vector<Param>& params();
  void setParam(std::string_view name, Value v) { paramByName(name).setValue(std::move(v)); }

  // A master data source: parameters named like a master field take its value,
  // and the query reopens when the master moves.
  void setMasterSource(class DataSource* master);

  void open();
  void close();
  void reopen() { close(); open(); }
  // Reopens and returns to the same record number.
  virtual void refresh();
  bool active() const { return state_ != DataSetState::Inactive; }
  DataSetState state() const { return state_; }

  // Rows read forward only: each row is let go once the cursor moves past
  // it, so walking the result costs one row of memory. Going back to a row
  // let go (first(), prior(), setRecNo() or locate() behind the current row)
  // throws DbError; fetchedRows() and valueAt() then count from the oldest
  // row still held. For queries that are only read, not a dataset's edits:
  // the rows read ahead were read before whatever the reader writes while
  // it walks them.
  void setForwardOnly(bool on) { forwardOnly_ = on; }
  bool forwardOnly() const { return forwardOnly_; }
  // Bytes the rows held take (what a walk keeps in memory).
  std::size_t rowMemory() const;

  void first();
  void next();
  void prior();
  void last();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty();
  int recordCount();           // fetches all rows
  int recNo() const;           // 1-based; 0 when empty
  void setRecNo(int n);        // "return to the same row" after a reopen
  bool locate(std::string_view fieldNames, const std::vector<Value>& values, LocateOptions o = {});
  bool locate(std::string_view fieldName, const Value& value, LocateOptions o = {}) {
    return locate(fieldName, std::vector<Value>{value}, o);
  }

  Field& fieldByName(std::string_view name);
  Field* findField(std::string_view name);
  Field& operator[](std::string_view name) { return fieldByName(name); }
  std::vector<std::unique_ptr<Field>>& fields() { return fields_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  // Changes whenever the fields are defined anew (a text bringing other
  // columns): a reader keeping a field's place may keep it while this holds.
  // No two definitions, of this query or another, share a number.
  std::uint64_t fieldsGeneration() const { return fieldsGeneration_; }

  // Disables observers during bulk walks (grids repaint once at enable).
  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return disabledCount_ > 0; }
  void addObserver(DataObserver* o);
  void removeObserver(DataObserver* o);

  std::function<void(Query&)> afterOpen;
  std::function<void(Query&)> beforeClose;
  std::function<void(Query&)> afterScroll;

  // Value of field i on the current record (null when there is none). The
  // reference stays valid until the cursor moves or the record changes.
  const Value& currentValue(int i) const;
  // The same as field i's Field::value() (its read noted when it is the
  // watched field), a field of the row already read taken in line: a report
  // reads each field of a row for its handlers, its cells and its sums.
  const Value& fieldValue(int i) const {
    if (i == watchedField_) watchedFieldRead_ = true;
    const auto at = static_cast<std::size_t>(i);
    if (decodedRow_ == current_ && current_ >= 0 && !editRowHeld_ && at < decodedStamp_.size() &&
        decodedStamp_[at] == stamp_)
      return decoded_[at];
    return currentValue(i);
  }
  // Rows fetched so far and their values (0-based rows), for grids and lookup
  // lists that show many rows without moving the cursor.
  int fetchedRows() const;
  Value valueAt(int row, int field) const;
  // "More to fetch": rows of the result not fetched yet.
  bool canFetchMore() const { return active() && !fetchedAll_; }
  // Fetches up to count more rows; returns how many came.
  int fetchMore(int count);
  // Fetches until row (0-based) is there or the result ends; true when it is.
  bool fetchTo(int row);

 protected:
  friend class Field;
  friend class Transaction;
  virtual void setFieldValue(Field& f, Value v);
  void notify(DataEvent e, const Field* f = nullptr);
  void setState(DataSetState s);
  // The next row the query keeps, left where the cursor read it (cursor_'s
  // row); false at the end.
  bool fetchRow();
  bool fetchOne();
  void fetchAll();
  void moveTo(int index);
  // Forward only: lets the rows before index go; index becomes row 0.
  // justFetched: the row at index came with this step (it is in cursor_'s buffer).
  void dropBefore(int index, bool justFetched);
  void refuseGoingBack() const;
  // A fetched row the query leaves out (a dataset's own new row met again).
  virtual bool skipFetched(const unsigned char* row);
  // The rows fetched so far, in their place: rows appended by a dataset while
  // rows were still to come wait after them (appended_ at the end).
  int settledRows() const;
  // The current record decoded in full, kept as the record being edited
  // until releaseEditRow(); writes go to it, not to the packed row.
  std::vector<Value>& holdEditRow();
  void releaseEditRow();
  void forgetDecoded() const;
  void defineFields(const std::shared_ptr<const detail::RowLayout>& layout);
  // Packs values into a stored row at index.
  void storeRow(int index, const std::vector<Value>& values, bool insert);
  void eraseRow(int index);
  const unsigned char* packedRow(int index) const;
  const detail::RowLayout& layout() const;
  void sqlChanged();
  // Runs when the transaction ends its context under the query.
  void transactionEnded();
  virtual void closeCursorOnly();
  // Navigation first posts a pending edit, as the windows expect.
  virtual void checkBrowseMode();

  std::string name_;
  Subscription<Transaction, Query> tr_{this};
  SqlLines sql_;
  std::vector<Param> params_;
  bool paramsParsed_ = false;
  std::vector<std::unique_ptr<Field>> fields_;
  std::unique_ptr<detail::RowStore> rows_;
  std::shared_ptr<const detail::RowLayout> layout_;
  int appended_ = 0;
  bool forwardOnly_ = false;
  int dropped_ = 0;  // rows let go in front of the rows held (forward only)
  // The current record's values, decoded column by column on demand: a
  // column is decoded when decodedStamp_[i] equals stamp_.
  mutable std::vector<Value> decoded_;
  mutable std::vector<std::uint32_t> decodedStamp_;
  mutable std::uint32_t stamp_ = 1;
  mutable int decodedRow_ = -1;
  // Where decodedRow_ lies in the store: a stored row stays where it is until
  // it is replaced or let go, and either forgets what was decoded.
  mutable const unsigned char* decodedFrom_ = nullptr;
  // A field whose reads through its Field object are noted (a dataset's
  // generated key until the post), -1 for none.
  int watchedField_ = -1;
  mutable bool watchedFieldRead_ = false;
  bool editRowHeld_ = false;
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  bool fetchedAll_ = true;
  DataSetState state_ = DataSetState::Inactive;
  std::unique_ptr<detail::CursorHandle> cursor_;
  ObserverList<DataObserver> observers_;
  int disabledCount_ = 0;
  bool pendingNotify_ = false;
  std::unique_ptr<detail::MasterLink> masterLink_;
  std::uint64_t fieldsGeneration_;
};

}  // namespace lumenar::db
