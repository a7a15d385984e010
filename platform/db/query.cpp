#include "platform/db/query.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace detail {
struct CursorHandle {
  PreparedSql prepared;
  std::string preparedText;
  IResultSet* rs = nullptr;
  std::vector<unsigned char> row;

  void closeResultSet() {
    if (!rs) return;
    try {
      Status st;
      rs->close(&st);
    } catch (const Firebird::FbException&) {
      rs->release();
    }
    rs = nullptr;
  }
};
}  // namespace detail

namespace {

FieldType fieldTypeOf(unsigned sqlType, int scale, int subType) {
  switch (sqlType) {
    case SQL_TEXT: return FieldType::FixedText;
    case SQL_VARYING: return FieldType::Text;
    case SQL_SHORT: return scale < 0 ? FieldType::Numeric : FieldType::Smallint;
    case SQL_LONG: return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Numeric : FieldType::Bigint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BLOB: return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Text;
  }
}

// Watches the master source and reopens the detail query when it moves.
class MasterLink : public DataObserver {
 public:
  explicit MasterLink(Query& detail) : detail_(detail) {}
  void dataEvent(Query&, DataEvent e, const Field*) override {
    if (e == DataEvent::Scrolled || e == DataEvent::Opened || e == DataEvent::RecordChanged) {
      if (detail_.active()) detail_.reopen();
    } else if (e == DataEvent::Closed) {
      detail_.close();
    }
  }

 private:
  Query& detail_;
};

}  // namespace

void SqlLines::clear() {
  lines_.clear();
  onChange_();
}

void SqlLines::add(std::string_view line) {
  lines_.emplace_back(line);
  onChange_();
}

void SqlLines::setText(std::string_view text) {
  lines_.clear();
  if (!text.empty()) lines_.emplace_back(text);
  onChange_();
}

std::string SqlLines::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i];
  }
  return out;
}

Query::Query(Transaction& tr, std::string name)
    : name_(std::move(name)), tr_(&tr), sql_([this] { sqlChanged(); }),
      cursor_(std::make_unique<CursorHandle>()) {
  tr_->attach(this);
}

Query::~Query() {
  if (master_) master_->removeObserver(masterLink_.get());
  closeCursorOnly();
  cursor_->prepared.release();
  if (tr_) tr_->detach(this);
}

Database& Query::database() { return tr_->database(); }

void Query::setTransaction(Transaction& tr) {
  close();
  cursor_->prepared.release();
  cursor_->preparedText.clear();
  if (tr_) tr_->detach(this);
  tr_ = &tr;
  tr_->attach(this);
}

void Query::sqlChanged() {
  if (active()) close();
  paramsParsed_ = false;
}

std::vector<Param>& Query::params() {
  if (!paramsParsed_) {
    std::vector<Param> fresh;
    for (const std::string& n : parseNamedParams(sql_.text()).paramNames) {
      if (std::none_of(fresh.begin(), fresh.end(), [&](const Param& p) { return p.name() == n; })) {
        auto old = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return p.name() == n; });
        fresh.push_back(old != params_.end() ? *old : Param(n));
      }
    }
    params_ = std::move(fresh);
    paramsParsed_ = true;
  }
  return params_;
}

Param& Query::paramByName(std::string_view name) {
  std::string key = toUpperAscii(name);
  for (Param& p : params())
    if (p.name() == key) return p;
  throw DbError(name_ + ": Parameter '" + std::string(name) + "' not found");
}

void Query::setMasterSource(DataSource* master) {
  if (master_) master_->removeObserver(masterLink_.get());
  master_ = master;
  if (master_) {
    masterLink_ = std::make_unique<MasterLink>(*this);
    master_->addObserver(masterLink_.get());
  }
}

void Query::open() {
  if (active()) return;
  if (!tr_) throw DbError(name_ + ": no transaction");
  std::string text = sql_.text();
  if (text.empty()) throw DbError(name_ + ": SQL text is empty");
  TransactionHandle& th = tr_->handle();
  IAttachment* att = database().handle().att;
  CursorHandle& c = *cursor_;
  bool reprepared = false;
  if (!c.prepared.prepared() || c.preparedText != text) {
    c.prepared.prepare(att, th.tra, text);
    c.preparedText = text;
    reprepared = true;
  }
  std::vector<Value> values;
  Query* masterSet = master_ ? master_->dataSet() : nullptr;
  for (const std::string& n : c.prepared.parsed().paramNames) {
    Field* mf = masterSet && masterSet->active() ? masterSet->findField(n) : nullptr;
    values.push_back(mf ? mf->value() : paramByName(n).value());
  }
  c.rs = c.prepared.openCursor(th.tra, values);

  if (reprepared || fields_.empty()) {
    // Field objects keep their identity by name across SQL changes, so the
    // controls and named fields that hold them stay valid.
    Status st;
    IMessageMetadata* meta = c.prepared.outputMetadata();
    unsigned n = meta->getCount(&st);
    std::vector<std::unique_ptr<Field>> fresh;
    std::map<std::string, int> seen;
    for (unsigned i = 0; i < n; ++i) {
      std::string base = meta->getAlias(&st, i);
      std::string name = base;
      // A join repeating a column name gives NOME, NOME1, NOME2, ...
      for (int k = seen[base]; std::any_of(fresh.begin(), fresh.end(),
                                           [&](const auto& f) { return f->fieldName() == name; });)
        name = base + std::to_string(++k), seen[base] = k;
      unsigned type = meta->getType(&st, i) & ~1u;
      int scale = meta->getScale(&st, i);
      int size = static_cast<int>(meta->getLength(&st, i));
      if (type == SQL_TEXT || type == SQL_VARYING) size /= 4;  // UTF8: up to four bytes a character
      FieldType ft = fieldTypeOf(type, scale, meta->getSubType(&st, i));
      auto field = std::make_unique<Field>(*this, static_cast<int>(i), name, ft, size, -std::min(scale, 0),
                                           meta->getRelation(&st, i), meta->getField(&st, i));
      for (auto& old : fields_)
        if (old && old->fieldName() == name && old->dataType() == ft) {
          old->redefine(field->index(), field->size(), field->scale(), field->relation(), field->column());
          field = std::move(old);
          break;
        }
      fresh.push_back(std::move(field));
    }
    fields_ = std::move(fresh);
    c.row.assign(meta->getMessageLength(&st), 0);
  }
  rows_.clear();
  fetchedAll_ = false;
  state_ = DataSetState::Browse;
  current_ = fetchOne() ? 0 : -1;
  bof_ = true;
  eof_ = current_ < 0;
  notify(DataEvent::Opened);
  if (afterOpen) afterOpen(*this);
  if (afterScroll) afterScroll(*this);
}

void Query::closeCursorOnly() { cursor_->closeResultSet(); }

void Query::close() {
  if (!active()) return;
  if (beforeClose) beforeClose(*this);
  closeCursorOnly();
  rows_.clear();
  current_ = -1;
  eof_ = bof_ = true;
  fetchedAll_ = true;
  state_ = DataSetState::Inactive;
  notify(DataEvent::Closed);
}

void Query::transactionEnded() {
  close();
  cursor_->prepared.release();
  cursor_->preparedText.clear();
}

bool Query::fetchOne() {
  if (fetchedAll_) return false;
  CursorHandle& c = *cursor_;
  IMessageMetadata* meta = c.prepared.outputMetadata();
  return guarded(name_, [&] {
    Status st;
    if (!c.rs || c.rs->fetchNext(&st, c.row.data()) != Firebird::IStatus::RESULT_OK) {
      c.closeResultSet();
      fetchedAll_ = true;
      return false;
    }
    std::vector<Value> row;
    row.reserve(fields_.size());
    IAttachment* att = database().handle().att;
    for (unsigned i = 0; i < fields_.size(); ++i)
      row.push_back(readColumn(meta, i, c.row.data(), att, tr_->handle().tra));
    rows_.push_back(std::move(row));
    return true;
  });
}

void Query::fetchAll() {
  while (fetchOne()) {
  }
}

void Query::moveTo(int index) {
  if (index == current_) return;
  current_ = index;
  notify(DataEvent::Scrolled);
  if (afterScroll) afterScroll(*this);
}

void Query::checkBrowseMode() {}

void Query::first() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  bof_ = true;
  eof_ = rows_.empty();
  if (!rows_.empty()) moveTo(0);
}

void Query::next() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  if (current_ + 1 < static_cast<int>(rows_.size()) || fetchOne()) {
    bof_ = false;
    eof_ = false;
    moveTo(current_ + 1);
  } else {
    eof_ = true;
  }
}

void Query::prior() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  eof_ = false;
  if (current_ > 0) {
    bof_ = false;
    moveTo(current_ - 1);
  } else {
    bof_ = true;
  }
}

void Query::last() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  fetchAll();
  eof_ = true;
  bof_ = rows_.empty();
  if (!rows_.empty()) moveTo(static_cast<int>(rows_.size()) - 1);
}

bool Query::isEmpty() { return !active() || rows_.empty(); }

int Query::recordCount() {
  if (!active()) return 0;
  fetchAll();
  return static_cast<int>(rows_.size());
}

int Query::recNo() const { return current_ + 1; }

void Query::setRecNo(int n) {
  checkBrowseMode();
  if (!active() || n < 1) return;
  while (static_cast<int>(rows_.size()) < n && fetchOne()) {
  }
  if (rows_.empty()) return;
  bof_ = eof_ = false;
  moveTo(std::min(n, static_cast<int>(rows_.size())) - 1);
}

void Query::refresh() {
  int at = recNo();
  close();
  open();
  setRecNo(at);
}

bool Query::locate(std::string_view fieldNames, const std::vector<Value>& values, LocateOptions o) {
  checkBrowseMode();
  std::vector<Field*> keys;
  size_t start = 0;
  while (start <= fieldNames.size()) {
    size_t end = fieldNames.find(';', start);
    if (end == std::string_view::npos) end = fieldNames.size();
    keys.push_back(&fieldByName(fieldNames.substr(start, end - start)));
    start = end + 1;
  }
  if (keys.size() != values.size()) throw DbError(name_ + ": locate needs one value per field");
  auto matches = [&](const std::vector<Value>& row) {
    for (size_t k = 0; k < keys.size(); ++k) {
      const Value& have = row[static_cast<size_t>(keys[k]->index())];
      const Value& want = values[k];
      if (std::holds_alternative<std::string>(want) && !isNull(have)) {
        std::string a = toText(have), b = std::get<std::string>(want);
        if (o.caseInsensitive) a = utf8ToUpper(a), b = utf8ToUpper(b);
        if (o.partialKey ? a.compare(0, b.size(), b) != 0 : a != b) return false;
      } else if (!valuesEqual(have, want)) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0;; ++i) {
    if (i >= rows_.size() && !fetchOne()) return false;
    if (matches(rows_[i])) {
      bof_ = eof_ = false;
      moveTo(static_cast<int>(i));
      return true;
    }
  }
}

Field* Query::findField(std::string_view name) {
  for (auto& f : fields_)
    if (equalsNoCase(f->fieldName(), name)) return f.get();
  return nullptr;
}

Field& Query::fieldByName(std::string_view name) {
  if (Field* f = findField(name)) return *f;
  throw DbError(name_ + ": Field '" + std::string(name) + "' not found");
}

const Value& Query::currentValue(int i) const {
  static const Value null;
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return null;
  return rows_[static_cast<size_t>(current_)][static_cast<size_t>(i)];
}

const Value& Query::valueAt(int row, int field) const {
  static const Value null;
  if (row < 0 || row >= static_cast<int>(rows_.size()) || field < 0) return null;
  const auto& r = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)] : null;
}

void Query::setFieldValue(Field&, Value) {
  throw DbError(name_ + ": Dataset not in edit or insert mode");
}

void Query::setState(DataSetState s) {
  if (s == state_) return;
  state_ = s;
  notify(DataEvent::StateChanged);
}

void Query::addObserver(DataObserver* o) { observers_.push_back(o); }

void Query::removeObserver(DataObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Query::notify(DataEvent e, const Field* f) {
  if (disabledCount_ > 0) {
    pendingNotify_ = true;
    return;
  }
  for (DataObserver* o : std::vector<DataObserver*>(observers_)) o->dataEvent(*this, e, f);
}

void Query::disableControls() { ++disabledCount_; }

void Query::enableControls() {
  if (disabledCount_ > 0 && --disabledCount_ == 0 && pendingNotify_) {
    pendingNotify_ = false;
    notify(active() ? DataEvent::Opened : DataEvent::Closed);
  }
}

}  // namespace lumenar::db
