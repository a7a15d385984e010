#include "platform/db/query.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/row_store.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace detail {
// Column names compared as the engine does, without regard to case.
struct NoCaseHash {
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};

struct CursorHandle {
  StatementLease statement;
  IResultSet* rs = nullptr;
  std::vector<unsigned char> message;  // Firebird's buffer for one row
  std::vector<unsigned char> packed;   // the row being packed
  Status status;
  FetchCounter fetches;
  // The text the query's parameters were last read from.
  std::string paramsText;
  // The fields by name: a file or listing asks for a column by name for
  // every value of every row, over rows of a hundred columns.
  std::unordered_map<std::string_view, Field*, NoCaseHash, NoCaseEqual> fieldsByName;
  // The names last asked for, by where their text lies: the same literal
  // asked again row after row is answered without hashing it.
  struct Asked {
    const char* text = nullptr;
    Field* field = nullptr;
  };
  static constexpr int kAskedBits = 7;
  std::array<Asked, 1u << kAskedBits> asked{};

  // Rows read ahead of the reader (forward-only queries), packed one after
  // another: the engine fetches a run of rows while its own code and data
  // are still in the processor's caches, instead of one row between every
  // two rows of the reader's work (a listing's bands, a file's lines), which
  // pushed them out each time. An error met after some rows waits until
  // those rows are read.
  static constexpr std::size_t kAheadRows = 128;
  static constexpr std::size_t kAheadBytes = 64 * 1024;
  std::vector<unsigned char> ahead;
  std::vector<std::size_t> aheadEnds;  // where each row read ahead ends
  std::size_t aheadNext = 0;           // the next of them to hand out
  std::exception_ptr aheadFailure;

  // The row fetched last, where it lies: in packed, or among the rows read
  // ahead (until the next run is read).
  const unsigned char* row = nullptr;
  std::size_t rowSize = 0;

  // One row from the engine, packed at the end of out by pack(out); false at
  // the end, the result set then closed.
  template <class Pack>
  bool fetchNext(Pack&& pack, std::vector<unsigned char>& out) {
    if (rs) fetches.fetched();
    if (!rs || rs->fetchNext(&status, message.data()) != Firebird::IStatus::RESULT_OK) {
      closeResultSet();
      return false;
    }
    pack(out);
    return true;
  }

  // The next row into packed; false at the end.
  template <class Pack>
  bool fetchOne(Pack&& pack) {
    packed.clear();
    if (!fetchNext(pack, packed)) return false;
    row = packed.data();
    rowSize = packed.size();
    return true;
  }

  // The next row from the rows read ahead, reading the next run when they are
  // all handed out; false at the end. The row stays where it was read.
  template <class Pack>
  bool takeAhead(const std::string& context, Pack&& pack) {
    if (aheadNext == aheadEnds.size()) {
      if (aheadFailure) std::rethrow_exception(std::exchange(aheadFailure, nullptr));
      readAhead(context, pack);
      if (aheadEnds.empty()) return false;
    }
    const std::size_t from = aheadNext ? aheadEnds[aheadNext - 1] : 0;
    row = ahead.data() + from;
    rowSize = aheadEnds[aheadNext] - from;
    ++aheadNext;
    return true;
  }

  // Each row is packed straight after the one before it.
  template <class Pack>
  void readAhead(const std::string& context, Pack&& pack) {
    ahead.clear();
    aheadEnds.clear();
    aheadNext = 0;
    try {
      guarded(context, [&] {
        while (aheadEnds.size() < kAheadRows && ahead.size() < kAheadBytes && fetchNext(pack, ahead))
          aheadEnds.push_back(ahead.size());
      });
    } catch (...) {
      // A row half packed when the error came goes.
      ahead.resize(aheadEnds.empty() ? 0 : aheadEnds.back());
      if (aheadEnds.empty()) throw;
      aheadFailure = std::current_exception();
    }
  }

  void dropAhead() {
    ahead.clear();
    aheadEnds.clear();
    aheadNext = 0;
    aheadFailure = nullptr;
  }

  void closeResultSet() {
    if (!rs) return;
    try {
      rs->close(&status);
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

}  // namespace

// Watches the master source and reopens the detail query when it moves.
class detail::MasterLink : public DataObserver {
 public:
  MasterLink(Query& detail, DataSource& master) : detail_(detail) { master_.set(&master); }
  DataSource* master() const { return master_.get(); }
  void dataEvent(Query&, DataEvent e, const Field*) override {
    if (e == DataEvent::Scrolled || e == DataEvent::Opened || e == DataEvent::RecordChanged) {
      if (detail_.active()) detail_.reopen();
    } else if (e == DataEvent::Closed) {
      detail_.close();
    }
  }

 private:
  Query& detail_;
  Subscription<DataSource, DataObserver> master_{this};
};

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

namespace {

// Every definition of fields, of any query, has a number of its own.
std::uint64_t nextFieldsGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

Query::Query(Transaction& tr, std::string name)
    : name_(std::move(name)), sql_([this] { sqlChanged(); }),
      rows_(std::make_unique<RowStore>()), cursor_(std::make_unique<CursorHandle>()),
      fieldsGeneration_(nextFieldsGeneration()) {
  tr_.set(&tr);
}

Query::~Query() {
  masterLink_.reset();
  closeCursorOnly();
  cursor_->statement.reset();
}

Database& Query::database() { return tr_->database(); }

void Query::setTransaction(Transaction& tr) {
  close();
  cursor_->statement.reset();
  tr_.set(&tr);
}

void Query::sqlChanged() {
  if (active()) close();
  paramsParsed_ = false;
}

std::vector<Param>& Query::params() {
  if (!paramsParsed_) {
    std::string text = sql_.text();
    // The same text set again (a query closed and opened anew) has the same
    // parameters, values kept by name as below.
    if (text == cursor_->paramsText) {
      paramsParsed_ = true;
      return params_;
    }
    std::vector<Param> fresh;
    for (const std::string& n : parseNamedParams(text).paramNames) {
      if (std::none_of(fresh.begin(), fresh.end(), [&](const Param& p) { return p.name() == n; })) {
        auto old = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return p.name() == n; });
        fresh.push_back(old != params_.end() ? *old : Param(n));
      }
    }
    params_ = std::move(fresh);
    cursor_->paramsText = std::move(text);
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
  masterLink_.reset();
  if (master) masterLink_ = std::make_unique<detail::MasterLink>(*this, *master);
}

void Query::open() {
  if (active()) return;
  if (!tr_) throw DbError(name_ + ": no transaction");
  std::string text = sql_.text();
  if (text.empty()) throw DbError(name_ + ": SQL text is empty");
  TransactionHandle& th = tr_->handle();
  AttachmentHandle& ah = database().handle();
  CursorHandle& c = *cursor_;
  if (!c.statement || c.statement->text() != text) {
    c.statement.reset();
    c.statement = StatementLease(ah.statements, ah.att, th.tra, text);
  }
  std::vector<Value> values;
  DataSource* master = masterLink_ ? masterLink_->master() : nullptr;
  Query* masterSet = master ? master->dataSet() : nullptr;
  for (const std::string& n : c.statement->parsed().paramNames) {
    Field* mf = masterSet && masterSet->active() ? masterSet->findField(n) : nullptr;
    values.push_back(mf ? mf->value() : paramByName(n).value());
  }
  try {
    c.rs = c.statement->openCursor(th.tra, values);
    c.fetches.opened();
  } catch (...) {
    c.statement.reset();
    throw;
  }
  // Another text often brings back the columns the query has (an order or a
  // filter changed): its fields then stand as they are.
  if (c.statement->layout() != layout_ || fields_.empty()) {
    if (layout_ && !fields_.empty() && layout_->sameColumns(*c.statement->layout()))
      layout_ = c.statement->layout();
    else
      defineFields(c.statement->layout());
  }
  if (c.message.size() != layout_->messageLength()) c.message.assign(layout_->messageLength(), 0);
  rows_->clear();
  appended_ = 0;
  dropped_ = 0;
  editRowHeld_ = false;
  forgetDecoded();
  fetchedAll_ = false;
  c.dropAhead();
  state_ = DataSetState::Browse;
  current_ = fetchOne() ? 0 : -1;
  bof_ = true;
  eof_ = current_ < 0;
  notify(DataEvent::Opened);
  if (afterOpen) afterOpen(*this);
  if (afterScroll) afterScroll(*this);
}

// Field objects keep their identity by name across SQL changes, so the
// controls and named fields that hold them stay valid.
void Query::defineFields(const std::shared_ptr<const RowLayout>& layout) {
  std::unordered_map<std::string_view, std::unique_ptr<Field>*> old;
  old.reserve(fields_.size());
  for (auto& f : fields_)
    if (f) old.emplace(f->fieldName(), &f);
  std::vector<std::unique_ptr<Field>> fresh;
  const std::vector<Column>& columns = layout->columns();
  // Names given so far (the fields' own, which stay where they are), and the
  // last suffix given to each repeated name.
  std::unordered_set<std::string_view> taken;
  taken.reserve(columns.size());
  std::unordered_map<std::string, int> suffixes;
  fresh.reserve(columns.size());
  for (unsigned i = 0; i < columns.size(); ++i) {
    const Column& col = columns[i];
    const std::string& base = col.alias;
    std::string name = base;
    // A join repeating a column name gives NOME, NOME1, NOME2, ...
    if (taken.count(name)) {
      int& k = suffixes[base];
      do name = base + std::to_string(++k);
      while (taken.count(name));
    }
    int size = static_cast<int>(col.length);
    if (col.type == SQL_TEXT || col.type == SQL_VARYING) size /= 4;  // UTF8: up to four bytes a character
    const FieldType ft = fieldTypeOf(col.type, col.scale, col.subType);
    const int index = static_cast<int>(i), scale = -std::min(col.scale, 0);
    if (const auto kept = old.find(name); kept != old.end() && *kept->second && (*kept->second)->dataType() == ft) {
      std::unique_ptr<Field> field = std::move(*kept->second);
      old.erase(kept);
      field->redefine(index, size, scale, col.relation, col.field);
      fresh.push_back(std::move(field));
    } else {
      fresh.push_back(std::make_unique<Field>(*this, index, std::move(name), ft, size, scale, col.relation, col.field));
    }
    taken.insert(fresh.back()->fieldName());
  }
  fields_ = std::move(fresh);
  fieldsGeneration_ = nextFieldsGeneration();
  // The first of names equal but for case answers, as a walk in order would.
  cursor_->fieldsByName.clear();
  cursor_->fieldsByName.reserve(fields_.size());
  cursor_->asked.fill({});
  for (const auto& f : fields_) cursor_->fieldsByName.emplace(f->fieldName(), f.get());
  layout_ = layout;
  decoded_.assign(columns.size(), Value{});
  decodedStamp_.assign(columns.size(), 0);
}

void Query::closeCursorOnly() {
  cursor_->closeResultSet();
  cursor_->dropAhead();
}

void Query::close() {
  if (!active()) return;
  if (beforeClose) beforeClose(*this);
  closeCursorOnly();
  cursor_->statement.reset();
  rows_->clear();
  appended_ = 0;
  dropped_ = 0;
  editRowHeld_ = false;
  forgetDecoded();
  current_ = -1;
  eof_ = bof_ = true;
  fetchedAll_ = true;
  state_ = DataSetState::Inactive;
  notify(DataEvent::Closed);
}

void Query::transactionEnded() {
  close();
  cursor_->statement.reset();
}

bool Query::skipFetched(const unsigned char*) { return false; }

int Query::settledRows() const { return fetchedAll_ ? rows_->size() : rows_->size() - appended_; }

int Query::fetchedRows() const { return rows_->size(); }

std::size_t Query::rowMemory() const { return rows_->bytes(); }

const RowLayout& Query::layout() const { return *layout_; }

const unsigned char* Query::packedRow(int index) const { return rows_->at(index); }

bool Query::fetchRow() {
  CursorHandle& c = *cursor_;
  while (!fetchedAll_) {
    auto pack = [&](std::vector<unsigned char>& out) {
      layout_->pack(c.message.data(), database().handle().att, tr_->handle().tra, out);
    };
    const bool got = forwardOnly_ ? c.takeAhead(name_, pack) : guarded(name_, [&] { return c.fetchOne(pack); });
    if (!got) {
      fetchedAll_ = true;
      appended_ = 0;  // every row is in: the appended ones are last indeed
      return false;
    }
    if (!skipFetched(c.row)) return true;
  }
  return false;
}

bool Query::fetchOne() {
  if (!fetchRow()) return false;
  int at = settledRows();
  rows_->insert(at, cursor_->row, cursor_->rowSize);
  if (current_ >= at) ++current_;
  if (decodedRow_ >= at) ++decodedRow_;
  return true;
}

void Query::fetchAll() {
  while (fetchOne()) {
  }
}

int Query::fetchMore(int count) {
  int got = 0;
  while (got < count && fetchOne()) ++got;
  return got;
}

bool Query::fetchTo(int row) {
  while (settledRows() <= row && fetchOne()) {
  }
  return row >= 0 && row < fetchedRows();
}

// The usual forward step holds the row just fetched alone: the store starts
// over with it, so its memory is reused rather than grown.
void Query::dropBefore(int index, bool justFetched) {
  if (index <= 0) return;
  if (justFetched && index == fetchedRows() - 1) {
    rows_->clear();
    rows_->insert(0, cursor_->row, cursor_->rowSize);
  } else {
    for (int i = 0; i < index; ++i) rows_->erase(0);
  }
  dropped_ += index;
  current_ = current_ >= index ? current_ - index : -1;
  forgetDecoded();
}

void Query::refuseGoingBack() const {
  throw DbError(name_ + ": the rows before the current one were let go (the query is read forward only)");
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
  if (dropped_ > 0) refuseGoingBack();
  bof_ = true;
  eof_ = rows_->empty();
  if (!rows_->empty()) moveTo(0);
}

void Query::next() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  // Read forward only, the usual step: the row fetched is held alone, in
  // the store's memory the row before it took.
  if (forwardOnly_ && appended_ == 0 && current_ == fetchedRows() - 1) {
    if (!fetchRow()) {
      eof_ = true;
      return;
    }
    rows_->clear();
    rows_->insert(0, cursor_->row, cursor_->rowSize);
    dropped_ += current_ + 1;
    current_ = -1;
    forgetDecoded();
    bof_ = eof_ = false;
    moveTo(0);
    return;
  }
  // A row still to come goes before the rows appended meanwhile.
  bool fetched = false;
  if (current_ + 1 >= settledRows() && current_ < settledRows()) fetched = fetchOne();
  if (current_ + 1 < fetchedRows()) {
    bof_ = false;
    eof_ = false;
    if (forwardOnly_) {
      dropBefore(current_ + 1, fetched);
      moveTo(0);
    } else {
      moveTo(current_ + 1);
    }
  } else {
    eof_ = true;
  }
}

void Query::prior() {
  checkBrowseMode();
  if (!active()) throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
  if (current_ == 0 && dropped_ > 0) refuseGoingBack();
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
  if (forwardOnly_) {
    while (fetchOne()) dropBefore(fetchedRows() - 1, true);
    dropBefore(fetchedRows() - 1, false);
  } else {
    fetchAll();
  }
  eof_ = true;
  bof_ = rows_->empty();
  if (!rows_->empty()) moveTo(fetchedRows() - 1);
}

bool Query::isEmpty() { return !active() || rows_->empty(); }

int Query::recordCount() {
  if (!active()) return 0;
  fetchAll();
  return dropped_ + fetchedRows();
}

int Query::recNo() const { return current_ < 0 ? 0 : dropped_ + current_ + 1; }

void Query::setRecNo(int n) {
  checkBrowseMode();
  if (!active() || n < 1) return;
  if (n <= dropped_) refuseGoingBack();
  n -= dropped_;
  fetchTo(n - 1);
  if (rows_->empty()) return;
  bof_ = eof_ = false;
  moveTo(std::min(n, fetchedRows()) - 1);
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
  if (dropped_ > 0) refuseGoingBack();
  std::vector<std::string> wanted(values.size());
  for (size_t k = 0; k < values.size(); ++k)
    if (const auto* s = std::get_if<std::string>(&values[k])) wanted[k] = o.caseInsensitive ? utf8ToUpper(*s) : *s;
  auto matches = [&](int row) {
    for (size_t k = 0; k < keys.size(); ++k) {
      Value have = valueAt(row, keys[k]->index());
      const Value& want = values[k];
      if (std::holds_alternative<std::string>(want) && !isNull(have)) {
        std::string a = toText(have);
        if (o.caseInsensitive) a = utf8ToUpper(a);
        const std::string& b = wanted[k];
        if (o.partialKey ? a.compare(0, b.size(), b) != 0 : a != b) return false;
      } else if (!valuesEqual(have, want)) {
        return false;
      }
    }
    return true;
  };
  for (int i = 0;; ++i) {
    if (i >= settledRows()) fetchOne();
    if (i >= fetchedRows()) return false;
    if (matches(i)) {
      bof_ = eof_ = false;
      moveTo(i);
      return true;
    }
  }
}

Field* Query::findField(std::string_view name) {
  CursorHandle& c = *cursor_;
  // A name remembered only when its text is the field's own name exactly: the
  // same text asked again has the same answer, wherever the text now lies.
  const std::uint64_t at = reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size();
  auto& asked = c.asked[(at * 0x9E3779B97F4A7C15ull) >> (64 - CursorHandle::kAskedBits)];
  if (asked.text == name.data() && asked.field && asked.field->fieldName().size() == name.size() &&
      std::memcmp(asked.field->fieldName().data(), name.data(), name.size()) == 0)
    return asked.field;
  const auto found = c.fieldsByName.find(name);
  if (found == c.fieldsByName.end()) return nullptr;
  if (found->second->fieldName() == name) asked = {name.data(), found->second};
  return found->second;
}

Field& Query::fieldByName(std::string_view name) {
  if (Field* f = findField(name)) return *f;
  throw DbError(name_ + ": Field '" + std::string(name) + "' not found");
}

const Value& Query::currentValue(int i) const {
  static const Value null;
  const auto at = static_cast<size_t>(i);
  if (current_ < 0 || i < 0 || at >= decoded_.size() || current_ >= rows_->size()) return null;
  // A field read again on the row already read: a report reads a row's
  // fields for its handlers, its cells and its sums.
  if (decodedRow_ != current_) {
    forgetDecoded();
    decodedRow_ = current_;
    decodedFrom_ = rows_->at(current_);
  }
  if (decodedStamp_[at] != stamp_) {
    layout_->readInto(decodedFrom_, static_cast<unsigned>(i), decoded_[at]);
    decodedStamp_[at] = stamp_;
  }
  return decoded_[at];
}

Value Query::valueAt(int row, int field) const {
  if (row < 0 || row >= fetchedRows() || field < 0 || static_cast<size_t>(field) >= decoded_.size()) return {};
  if (row == current_) return currentValue(field);
  return layout_->value(rows_->at(row), static_cast<unsigned>(field));
}

void Query::forgetDecoded() const {
  if (editRowHeld_) return;
  decodedRow_ = -1;
  if (++stamp_ == 0) {  // wrapped: no old stamp may match by chance
    std::fill(decodedStamp_.begin(), decodedStamp_.end(), 0);
    stamp_ = 1;
  }
}

std::vector<Value>& Query::holdEditRow() {
  for (size_t i = 0; i < decoded_.size(); ++i) currentValue(static_cast<int>(i));
  editRowHeld_ = true;
  return decoded_;
}

void Query::releaseEditRow() {
  editRowHeld_ = false;
  forgetDecoded();
}

void Query::storeRow(int index, const std::vector<Value>& values, bool insert) {
  std::vector<unsigned char>& packed = cursor_->packed;
  layout_->pack(values, packed);
  if (insert)
    rows_->insert(index, packed);
  else
    rows_->replace(index, packed);
  if (!editRowHeld_) forgetDecoded();
}

void Query::eraseRow(int index) {
  if (index >= settledRows()) --appended_;
  rows_->erase(index);
  if (!editRowHeld_) forgetDecoded();
}

void Query::setFieldValue(Field&, Value) {
  throw DbError(name_ + ": Dataset not in edit or insert mode");
}

void Query::setState(DataSetState s) {
  if (s == state_) return;
  state_ = s;
  notify(DataEvent::StateChanged);
}

void Query::addObserver(DataObserver* o) { observers_.add(o); }

void Query::removeObserver(DataObserver* o) { observers_.remove(o); }

void Query::notify(DataEvent e, const Field* f) {
  if (disabledCount_ > 0) {
    pendingNotify_ = true;
    return;
  }
  observers_.tell([&](DataObserver& o) { o.dataEvent(*this, e, f); });
}

void Query::disableControls() { ++disabledCount_; }

void Query::enableControls() {
  if (disabledCount_ > 0 && --disabledCount_ == 0 && pendingNotify_) {
    pendingNotify_ = false;
    notify(active() ? DataEvent::Opened : DataEvent::Closed);
  }
}

}  // namespace lumenar::db
