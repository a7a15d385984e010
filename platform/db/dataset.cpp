/*
 * Adds editing of one table to the rows a Query fetches. edit() and beginInsert() hold the current
 * row in decoded_, setFieldValue() changes it and marks the column in changed_, and post() writes
 * it to the database before storing it back among the fetched rows, while cancel() drops it.
 * state_ decides which of these calls do anything, and followers are told of each step through
 * notify(). A new record's key comes from the generator at the start of the insert, and may be
 * replaced at post if it clashes.
 */
#include "platform/db/dataset.h"

#include <cctype>

#include "platform/base/ascii.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/row_layout.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace {

// Names that reach SQL text come from our own code; refuse anything else.
const std::string& checkedIdentifier(const std::string& name) {
  if (name.empty()) throw DbError("empty identifier");
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$')
      throw DbError("invalid identifier: " + name);
  return name;
}

// Firebird takes the case of a quoted name literally, so it is put in capitals to match names
// created without quotes: cod_cli becomes COD_CLI.
std::string ident(const std::string& name) {
  return "\"" + toUpperAscii(checkedIdentifier(name)) + "\"";
}

// Enough for a generator left far behind by a killed writer; a key that
// keeps clashing beyond it is reported.
constexpr int kKeyAttempts = 100;

}  // namespace

DataSet::DataSet(Transaction& tr, std::string name, std::string table, std::string keyColumn, std::string generator)
    : Query(tr, std::move(name)), table_(std::move(table)), key_(std::move(keyColumn)), generator_(std::move(generator)) {}

// A generator moves outside transaction control, so a number drawn for a record later cancelled or
// rolled back is not given again and leaves a gap.
std::int64_t DataSet::nextGeneratorValue(Transaction& tr, std::string_view generator) {
  std::string sql = "select gen_id(" + ident(std::string(generator)) + ", 1) from rdb$database";
  return toInt64(selectValue(tr, sql));
}

// A query may join other tables or compute columns; such fields can be shown, but stay out of the
// SQL written for table_.
bool DataSet::writable(const Field& f) const {
  return !f.readOnly() && !f.column().empty() && equalsNoCase(f.relation(), table_);
}

Field* DataSet::keyField() {
  Field* f = findField(key_);
  return f && writable(*f) ? f : nullptr;
}

// postInsert() may swap the key for another number only while keyGenerated_ is set and
// watchedFieldRead_ is not: a key somebody has seen or typed must stay as it is.
void DataSet::watchGeneratedKey(const Field& key) {
  watchedField_ = key.index();
  watchedFieldRead_ = false;
  keyGenerated_ = true;
}

void DataSet::forgetGeneratedKey() {
  watchedField_ = -1;
  keyGenerated_ = false;
}

void DataSet::setFieldValue(Field& f, Value v) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(name_ + ": Dataset not in edit or insert mode");
  if (f.index() == watchedField_) keyGenerated_ = false;
  decoded_[static_cast<size_t>(f.index())] = std::move(v);
  changed_[static_cast<size_t>(f.index())] = true;
  modified_ = true;
  notify(DataEvent::FieldChanged, &f);
}

void DataSet::beginInsert(bool atEnd) {
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  checkBrowseMode();
  // Appending while rows are still to come puts the new record after them
  // without fetching them now: it waits at the end of the list.
  int size = fetchedRows();
  int at = atEnd || current_ < 0 ? size : current_;
  // With 50 rows here, the last 2 of them appended, and more to come, an insert at 48 or later
  // joins those waiting at the end; one at 47 takes its place among the fetched rows.
  bool waitsAtEnd = !fetchedAll_ && (atEnd || (appended_ > 0 && at >= size - appended_));
  storeRow(at, {}, true);
  if (waitsAtEnd) ++appended_;
  insertedAt_ = at;
  current_ = at;
  eof_ = bof_ = false;
  std::vector<Value>& row = holdEditRow();
  changed_.assign(fields_.size(), false);
  modified_ = false;
  setState(DataSetState::Insert);
  notify(DataEvent::RowsChanged);
  if (Field* key = keyField(); key && !generator_.empty()) {
    // Written straight into the row rather than through setFieldValue(), so the key alone does not
    // make the new record count as modified.
    row[static_cast<size_t>(key->index())] = nextGeneratorValue(*tr_, generator_);
    changed_[static_cast<size_t>(key->index())] = true;
    watchGeneratedKey(*key);
  }
  if (onNewRecord) onNewRecord(*this);
  if (afterInsert) afterInsert(*this);
}

void DataSet::insert() { beginInsert(false); }
void DataSet::append() { beginInsert(true); }

void DataSet::edit() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  if (fetchedRows() == 0) {  // editing an empty dataset starts a new record
    insert();
    return;
  }
  if (beforeEdit) beforeEdit(*this);
  holdEditRow();
  changed_.assign(fields_.size(), false);
  modified_ = false;
  setState(DataSetState::Edit);
}

void DataSet::postInsert(std::vector<Value>& row) {
  Field* key = keyField();
  std::vector<Value> values;
  int keyAt = -1;
  std::string cols, marks;
  for (auto& f : fields_) {
    const Value& v = row[static_cast<size_t>(f->index())];
    // Null fields are left out so that the table's defaults can apply. With ID 7, a null NOTE and
    // NAME 'A', the columns are ID and NAME, with :P0 and :P1 as their marks.
    if (!writable(*f) || isNull(v)) continue;
    if (f.get() == key) keyAt = static_cast<int>(values.size());
    cols += (cols.empty() ? "" : ", ") + ident(f->column());
    marks += (marks.empty() ? ":P" : ", :P") + std::to_string(values.size());
    values.push_back(v);
  }
  std::string table = ident(table_);
  std::string sql = cols.empty() ? "insert into " + table + " default values"
                                 : "insert into " + table + " (" + cols + ") values (" + marks + ")";
  if (key) sql += " returning " + ident(key->column());
  TransactionHandle& th = tr_->handle();
  AttachmentHandle& ah = database().handle();
  StatementLease stmt(ah.statements, ah.att, th.tra, sql);
  for (int attempt = 1;; ++attempt) {
    try {
      stmt->execute(th.tra, values);
      break;
    } catch (const DbError& e) {
      // A generator behind the table catches up here: if it gives 5 while 5 to 7 are taken, three
      // tries clash and the fourth stores 8. Any other error, or the clash of attempt 100, goes to
      // the caller.
      bool retry = keyAt >= 0 && keyGenerated_ && !watchedFieldRead_ && attempt < kKeyAttempts &&
                   e.isUniqueViolationOf(key->column());
      if (!retry) throw;
      values[static_cast<size_t>(keyAt)] = nextGeneratorValue(*tr_, generator_);
    }
  }
  if (key && !stmt->lastOutput().empty()) row[static_cast<size_t>(key->index())] = stmt->lastOutput().front();
  // The open cursor may still bring this very record; its key is kept so that skipFetched() can
  // recognise it.
  if (key && !fetchedAll_) ownKeys_.insert(toText(row[static_cast<size_t>(key->index())]));
}

void DataSet::postEdit(const std::vector<Value>& row) {
  Field* key = keyField();
  if (!key) throw DbError(name_ + ": cannot modify a record without its key column " + key_);
  const unsigned char* old = packedRow(current_);
  NamedValues params;
  std::string sets;
  for (auto& f : fields_) {
    auto i = static_cast<size_t>(f->index());
    // Only columns that really differ from the stored row are sent, so what another terminal
    // changed in the others is not overwritten.
    if (!changed_[i] || !writable(*f) || valuesEqual(row[i], layout().value(old, static_cast<unsigned>(i)))) continue;
    std::string p = "P" + std::to_string(params.size());
    sets += (sets.empty() ? "" : ", ") + ident(f->column()) + " = :" + p;
    params.emplace_back(p, row[i]);
  }
  if (sets.empty()) return;
  // The record is sought by the key it was fetched with, as the key itself may be among the
  // changed columns.
  Value oldKey = layout().value(old, static_cast<unsigned>(key->index()));
  std::string where = ident(key->column()) + (isNull(oldKey) ? " is null" : " = :OLDKEY");
  if (!isNull(oldKey)) params.emplace_back("OLDKEY", oldKey);
  if (execute(*tr_, "update " + ident(table_) + " set " + sets + " where " + where, params) == 0)
    throw RecordGoneError(name_ +
                          ": o registro foi excluído por outro terminal; o que foi digitado nele não foi gravado.");
}

void DataSet::post() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  // The state is still Edit or Insert here, so followers and beforePost can yet call
  // setFieldValue() and have it written.
  notify(DataEvent::UpdateRecord);
  if (beforePost) beforePost(*this);
  std::vector<Value>& row = decoded_;
  if (state_ == DataSetState::Insert) {
    // When this throws, the dataset stays in Insert with the typed values, ready to be corrected
    // and posted again or cancelled.
    postInsert(row);
  } else {
    try {
      postEdit(row);
    } catch (const RecordGoneError&) {
      // Kept in edit, the row would be posted again by every window that
      // posts before it closes, and such a window would never close.
      cancel();
      throw;
    }
  }
  releaseEditRow();
  storeRow(current_, row, false);
  forgetGeneratedKey();
  modified_ = false;
  insertedAt_ = -1;
  setState(DataSetState::Browse);
  notify(DataEvent::RecordChanged);
  if (afterPost) afterPost(*this);
}

void DataSet::cancel() {
  if (state_ == DataSetState::Insert) {
    releaseEditRow();
    eraseRow(insertedAt_);
    // Cancelling a record appended to 5 rows leaves current_ at 5, past the end, so it steps back
    // to 4; with no rows left it becomes -1.
    if (current_ >= fetchedRows()) current_ = fetchedRows() - 1;
    eof_ = bof_ = fetchedRows() == 0;
    insertedAt_ = -1;
    notify(DataEvent::RowsChanged);
  } else if (state_ == DataSetState::Edit) {
    releaseEditRow();
  } else {
    return;
  }
  forgetGeneratedKey();
  modified_ = false;
  setState(DataSetState::Browse);
  notify(DataEvent::RecordChanged);
}

void DataSet::remove() {
  if (state_ == DataSetState::Insert) {
    cancel();
    return;
  }
  if (state_ == DataSetState::Edit) cancel();
  if (!active() || fetchedRows() == 0) throw DbError(name_ + ": Cannot perform this operation on an empty dataset");
  if (beforeDelete) beforeDelete(*this);
  Field* key = keyField();
  if (!key) throw DbError(name_ + ": cannot delete a record without its key column " + key_);
  Value k = key->value();
  if (isNull(k))
    execute(*tr_, "delete from " + ident(table_) + " where " + ident(key->column()) + " is null");
  else
    execute(*tr_, "delete from " + ident(table_) + " where " + ident(key->column()) + " = :K", {{"K", k}});
  int at = current_;
  // Worked out before eraseRow() changes the counts it rests on.
  bool lastFetched = at == settledRows() - 1;
  eraseRow(at);
  // The record after the last one fetched is the next still to come.
  if (lastFetched) fetchOne();
  // Deleting place 9 of 10 stays at 9 if another row was fetched into it, else moves back to 8.
  current_ = std::min(at, fetchedRows() - 1);
  eof_ = fetchedRows() == 0;
  bof_ = fetchedRows() == 0;
  notify(DataEvent::RowsChanged);
  if (afterScroll) afterScroll(*this);
  if (afterDelete) afterDelete(*this);
}

void DataSet::refresh() {
  checkBrowseMode();
  Field* key = findField(key_);
  // Copied before close() discards the rows; should the key be null or no longer found, the old
  // row number is used instead.
  Value k = key ? key->value() : Value{};
  int at = recNo();
  close();
  open();
  if (isNull(k) || !locate(key_, k)) setRecNo(at);
}

// An error in post() passes through, so the caller's move or refresh does not go on over an
// unsaved record.
void DataSet::checkBrowseMode() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

bool DataSet::skipFetched(const unsigned char* row) {
  if (ownKeys_.empty()) return false;
  Field* key = keyField();
  if (!key) return false;
  // The key is forgotten once matched, as it stands for a single row still to come.
  return ownKeys_.erase(toText(layout().value(row, static_cast<unsigned>(key->index())))) > 0;
}

void DataSet::closeCursorOnly() {
  forgetGeneratedKey();
  modified_ = false;
  insertedAt_ = -1;
  // These keys belong to this cursor alone: left over, they would hide the same records when the
  // query is opened again.
  ownKeys_.clear();
  Query::closeCursorOnly();
}

}  // namespace lumenar::db
