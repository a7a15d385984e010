/*
 * Gives the report rows from a database query or from memory, with fields read by name or by a
 * number from fieldNumber() that valueOf() takes on later records. A nullptr means there is no
 * such field, which is not the same as a null value. The query side remembers field positions and
 * checks them against the query's fields generation. The memory side reads through visible_, the
 * row list first() builds, so a master must stand on its row before first() runs on the table
 * linked to it.
 */
#include "platform/report/data.h"

#include <stdexcept>

#include "platform/base/identifier.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace lumenar::report {

namespace {

// Trims spaces and drops empty items, so "A; ;B" gives two names. The last item ends at
// list.size(), which puts start one past it and ends the loop.
std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

// Folds ASCII letters only, so the result does not depend on the locale; other bytes must match
// exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

// The number is the name's place in numberedNames_, which only grows, so numbers already given out
// stay valid. Names compare exactly here: two spellings get two numbers.
int ReportData::fieldNumber(std::string_view field) {
  if (!find(field)) return -1;
  for (std::size_t i = 0; i < numberedNames_.size(); ++i)
    if (numberedNames_[i] == field) return static_cast<int>(i);
  numberedNames_.emplace_back(field);
  return static_cast<int>(numberedNames_.size() - 1);
}

const db::Value* ReportData::valueOf(int number) const {
  return number >= 0 && static_cast<std::size_t>(number) < numberedNames_.size()
             ? find(numberedNames_[static_cast<std::size_t>(number)])
             : nullptr;
}

DbData::DbData(db::Query& query) : query_(&query) {}
DbData::DbData(db::DataSource& source) : source_(&source) {}

// Asks the data source on each call, so a source pointed at another query is followed.
db::Query* DbData::query() const {
  db::Query* q = source_ ? source_->dataSet() : query_;
  return q && q->active() ? q : nullptr;
}

void DbData::first() {
  if (db::Query* q = query()) q->first();
}

void DbData::next() {
  if (db::Query* q = query()) q->next();
}

bool DbData::eof() const {
  db::Query* q = query();
  return !q || q->eof();
}

db::Query* DbData::bound() const { return source_ ? source_->dataSet() : query_; }

// The field at the place it was found, while the query's fields stand as
// they were then (the query may have been given another select meanwhile:
// the name is then looked up once more).
// Asked for every field a report reads: kept in line in its two callers.
[[gnu::always_inline]] inline const db::Value* DbData::placed(db::Query& q, const Numbered& n) const {
  // A name no longer found leaves the old generation in place, so the next read looks it up again.
  if (n.generation != q.fieldsGeneration()) [[unlikely]] {
    db::Field* f = q.findField(n.name);
    if (!f) return nullptr;
    n.index = f->index();
    n.generation = q.fieldsGeneration();
  }
  return &q.fieldValue(n.index);  // as its Field gives it
}

const db::Value* DbData::find(std::string_view field) const {
  db::Query* q = bound();
  if (!q) return nullptr;
  const std::size_t n = found_.size();
  for (std::size_t k = 0; k < n; ++k) {
    // Searches in a circle from expected_: with three names and expected_ 2 the order is 2, 0, 1.
    // expected_ never exceeds n, so subtracting n once is enough.
    const std::size_t i = expected_ + k < n ? expected_ + k : expected_ + k - n;
    if (sameIdentifier(found_[i].name, field)) {
      expected_ = i + 1;
      return placed(*q, found_[i]);
    }
  }
  db::Field* f = q->findField(field);
  if (!f) return nullptr;
  // Kept for the next record; a program asking for names without end starts the list over.
  constexpr std::size_t kKept = 64;
  // Dropping the entries leaves returned values intact, as they belong to the query's fields.
  if (found_.size() >= kKept) found_.clear();
  found_.push_back({std::string(field), f->index(), q->fieldsGeneration()});
  expected_ = found_.size();
  return &f->value();
}

int DbData::fieldNumber(std::string_view field) {
  db::Query* q = bound();
  db::Field* f = q ? q->findField(field) : nullptr;
  if (!f) return -1;
  // Compares the field's own name, not the one asked for, so spellings that findField() resolves
  // to one field share a number.
  for (std::size_t i = 0; i < numbered_.size(); ++i)
    if (numbered_[i].name == f->fieldName()) return static_cast<int>(i);
  numbered_.push_back({f->fieldName(), f->index(), q->fieldsGeneration()});
  return static_cast<int>(numbered_.size() - 1);
}

const db::Value* DbData::valueOf(int number) const {
  db::Query* q = bound();
  if (!q || number < 0 || static_cast<std::size_t>(number) >= numbered_.size()) return nullptr;
  return placed(*q, numbered_[static_cast<std::size_t>(number)]);
}

MemoryTable::MemoryTable(std::vector<std::string> fields) : fields_(std::move(fields)) {}

void MemoryTable::append(std::vector<db::Value> row) {
  // Surplus values are cut off too, so each row has one value per column and valueOf() needs no
  // check on the row's length.
  row.resize(fields_.size());
  rows_.push_back(std::move(row));
}

void MemoryTable::clear() {
  rows_.clear();
  visible_.clear();
  eof_ = true;
}

// The table keeps only a pointer, so the master must outlive its use here. Own fields become
// column indexes now, while the master's are looked up by name in first(), where the new link
// takes effect.
void MemoryTable::setMaster(const MemoryTable* master, std::string_view fields,
                            std::string_view masterFields) {
  master_ = master;
  linkFields_.clear();
  masterFields_ = splitList(masterFields);
  const std::vector<std::string> own = splitList(fields);
  if (master && own.size() != masterFields_.size())
    throw std::invalid_argument("MemoryTable: link field lists differ in length");
  for (const std::string& f : own) {
    const int i = indexOf(f);
    if (i < 0) throw std::invalid_argument("MemoryTable: no field " + f);
    linkFields_.push_back(i);
  }
}

int MemoryTable::indexOf(std::string_view field) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (sameName(fields_[i], field)) return static_cast<int>(i);
  return -1;
}

// With master key 7 and rows keyed 7, 8, 7, visible_ becomes {0, 2}. A field the master lacks
// gives a nullptr link, which matches no row; without a master every row shows.
void MemoryTable::first() {
  visible_.clear();
  std::vector<const db::Value*> link;
  for (std::size_t k = 0; master_ && k < linkFields_.size(); ++k) link.push_back(master_->find(masterFields_[k]));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    bool match = true;
    for (std::size_t k = 0; k < link.size() && match; ++k)
      match = link[k] && db::valuesEqual(rows_[r][static_cast<std::size_t>(linkFields_[k])], *link[k]);
    if (match) visible_.push_back(r);
  }
  pos_ = 0;
  eof_ = visible_.empty();
}

void MemoryTable::next() {
  // Adding to pos_ rather than subtracting from size() keeps an empty list from wrapping around
  // the unsigned size.
  if (pos_ + 1 < visible_.size())
    ++pos_;
  else
    eof_ = true;
}

const db::Value* MemoryTable::find(std::string_view field) const { return valueOf(indexOf(field)); }

const db::Value* MemoryTable::valueOf(int number) const {
  // Static, because callers get its address when no row is visible.
  static const db::Value null;
  if (number < 0 || static_cast<std::size_t>(number) >= fields_.size()) return nullptr;
  if (visible_.empty()) return &null;
  return &rows_[visible_[pos_]][static_cast<std::size_t>(number)];
}

}  // namespace lumenar::report
