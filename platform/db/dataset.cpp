#include "platform/db/dataset.h"

#include <cctype>

#include "platform/base/ascii.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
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

std::string ident(const std::string& name) {
  return "\"" + toUpperAscii(checkedIdentifier(name)) + "\"";
}

}  // namespace

DataSet::DataSet(Transaction& tr, std::string name, std::string table, std::string keyColumn, std::string generator)
    : Query(tr, std::move(name)), table_(std::move(table)), key_(std::move(keyColumn)), generator_(std::move(generator)) {}

std::int64_t DataSet::nextGeneratorValue(Transaction& tr, std::string_view generator) {
  std::string sql = "select gen_id(" + ident(std::string(generator)) + ", 1) from rdb$database";
  return toInt64(selectValue(tr, sql));
}

bool DataSet::writable(const Field& f) const {
  return !f.readOnly() && !f.column().empty() && equalsNoCase(f.relation(), table_);
}

Field* DataSet::keyField() {
  Field* f = findField(key_);
  return f && writable(*f) ? f : nullptr;
}

std::vector<Value>& DataSet::currentRow() {
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) throw DbError(name_ + ": no current record");
  return rows_[static_cast<size_t>(current_)];
}

void DataSet::setFieldValue(Field& f, Value v) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(name_ + ": Dataset not in edit or insert mode");
  auto& row = currentRow();
  row[static_cast<size_t>(f.index())] = std::move(v);
  changed_[static_cast<size_t>(f.index())] = true;
  modified_ = true;
  notify(DataEvent::FieldChanged, &f);
}

void DataSet::beginInsert(bool atEnd) {
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  checkBrowseMode();
  if (atEnd) fetchAll();
  int at = atEnd || current_ < 0 ? static_cast<int>(rows_.size()) : current_;
  rows_.insert(rows_.begin() + at, std::vector<Value>(fields_.size()));
  insertedAt_ = at;
  current_ = at;
  eof_ = bof_ = false;
  changed_.assign(fields_.size(), false);
  modified_ = false;
  setState(DataSetState::Insert);
  notify(DataEvent::RowsChanged);
  if (Field* key = keyField(); key && !generator_.empty()) {
    currentRow()[static_cast<size_t>(key->index())] = nextGeneratorValue(*tr_, generator_);
    changed_[static_cast<size_t>(key->index())] = true;
  }
  if (onNewRecord) onNewRecord(*this);
  if (afterInsert) afterInsert(*this);
}

void DataSet::insert() { beginInsert(false); }
void DataSet::append() { beginInsert(true); }

void DataSet::edit() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  if (rows_.empty()) {  // editing an empty dataset starts a new record
    insert();
    return;
  }
  if (beforeEdit) beforeEdit(*this);
  oldRow_ = currentRow();
  changed_.assign(fields_.size(), false);
  modified_ = false;
  setState(DataSetState::Edit);
}

void DataSet::post() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  notify(DataEvent::UpdateRecord);
  if (beforePost) beforePost(*this);
  auto& row = currentRow();
  NamedValues params;
  std::string table = ident(table_);
  if (state_ == DataSetState::Insert) {
    std::string cols, marks;
    for (auto& f : fields_) {
      const Value& v = row[static_cast<size_t>(f->index())];
      if (!writable(*f) || isNull(v)) continue;
      std::string p = "P" + std::to_string(params.size());
      cols += (cols.empty() ? "" : ", ") + ident(f->column());
      marks += (marks.empty() ? ":" : ", :") + p;
      params.emplace_back(p, v);
    }
    std::string sql = cols.empty() ? "insert into " + table + " default values"
                                   : "insert into " + table + " (" + cols + ") values (" + marks + ")";
    Field* key = keyField();
    if (key) sql += " returning " + ident(key->column());
    PreparedSql stmt;
    TransactionHandle& th = tr_->handle();
    stmt.prepare(database().handle().att, th.tra, sql);
    std::vector<Value> values;
    for (auto& [n, v] : params) values.push_back(v);
    stmt.execute(th.tra, values);
    if (key && !stmt.lastOutput().empty()) row[static_cast<size_t>(key->index())] = stmt.lastOutput().front();
  } else {
    Field* key = keyField();
    if (!key) throw DbError(name_ + ": cannot modify a record without its key column " + key_);
    std::string sets;
    for (auto& f : fields_) {
      size_t i = static_cast<size_t>(f->index());
      if (!writable(*f) || !changed_[i] || valuesEqual(row[i], oldRow_[i])) continue;
      std::string p = "P" + std::to_string(params.size());
      sets += (sets.empty() ? "" : ", ") + ident(f->column()) + " = :" + p;
      params.emplace_back(p, row[i]);
    }
    if (!sets.empty()) {
      const Value& oldKey = oldRow_[static_cast<size_t>(key->index())];
      std::string where = ident(key->column()) + (isNull(oldKey) ? " is null" : " = :OLDKEY");
      if (!isNull(oldKey)) params.emplace_back("OLDKEY", oldKey);
      if (execute(*tr_, "update " + table + " set " + sets + " where " + where, params) == 0)
        throw DbError(name_ + ": o registro foi excluído por outro terminal");
    }
  }
  oldRow_.clear();
  modified_ = false;
  insertedAt_ = -1;
  setState(DataSetState::Browse);
  notify(DataEvent::RecordChanged);
  if (afterPost) afterPost(*this);
}

void DataSet::cancel() {
  if (state_ == DataSetState::Insert) {
    rows_.erase(rows_.begin() + insertedAt_);
    if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
    eof_ = bof_ = rows_.empty();
    insertedAt_ = -1;
    notify(DataEvent::RowsChanged);
  } else if (state_ == DataSetState::Edit) {
    currentRow() = oldRow_;
  } else {
    return;
  }
  oldRow_.clear();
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
  if (!active() || rows_.empty()) throw DbError(name_ + ": Cannot perform this operation on an empty dataset");
  if (beforeDelete) beforeDelete(*this);
  Field* key = keyField();
  if (!key) throw DbError(name_ + ": cannot delete a record without its key column " + key_);
  const Value& k = currentRow()[static_cast<size_t>(key->index())];
  if (isNull(k))
    execute(*tr_, "delete from " + ident(table_) + " where " + ident(key->column()) + " is null");
  else
    execute(*tr_, "delete from " + ident(table_) + " where " + ident(key->column()) + " = :K", {{"K", k}});
  rows_.erase(rows_.begin() + current_);
  if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
  eof_ = rows_.empty();
  bof_ = rows_.empty();
  notify(DataEvent::RowsChanged);
  if (afterScroll) afterScroll(*this);
  if (afterDelete) afterDelete(*this);
}

void DataSet::refresh() {
  checkBrowseMode();
  Field* key = findField(key_);
  Value k = key ? key->value() : Value{};
  int at = recNo();
  close();
  open();
  if (isNull(k) || !locate(key_, k)) setRecNo(at);
}

void DataSet::checkBrowseMode() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void DataSet::closeCursorOnly() {
  oldRow_.clear();
  modified_ = false;
  insertedAt_ = -1;
  Query::closeCursorOnly();
}

}  // namespace lumenar::db
