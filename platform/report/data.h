#pragma once
// What a report reads: a cursor over rows whose fields are read by name. The
// engine moves only the sources it iterates (the report's main source and the
// sub-details' sources); any other bound source is read at its current row.
//
// Cursor rules follow the database layer: first() stands on the first row, or
// sets eof() when there is none; next() past the last row sets eof() and stays
// on the last row, so a group footer printed after the data ran out still reads
// the last record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace lumenar::db {
class DataSource;
class Query;
}  // namespace lumenar::db

namespace lumenar::report {

class ReportData {
 public:
  virtual ~ReportData() = default;
  virtual void first() = 0;
  virtual void next() = 0;
  virtual bool eof() const = 0;
  // The field's value on the current row (null with no current row); nullptr
  // when the source has no such field.
  virtual const db::Value* find(std::string_view field) const = 0;

  // A field's number, so the engine reads it on every record without looking
  // its name up again; -1 when the source has no such field. valueOf() reads
  // the current row by number and gives nullptr when the field is gone (the
  // source's query was given another select meanwhile). Sources that know
  // their columns answer directly; the default looks the name up each time.
  virtual int fieldNumber(std::string_view field);
  virtual const db::Value* valueOf(int number) const;

 private:
  std::vector<std::string> numberedNames_;
};

// The engine's view of a query, or of whatever query a data source points at
// when the report runs. A closed query reads as empty.
class DbData : public ReportData {
 public:
  explicit DbData(db::Query& query);
  explicit DbData(db::DataSource& source);
  void first() override;
  void next() override;
  bool eof() const override;
  const db::Value* find(std::string_view field) const override;
  int fieldNumber(std::string_view field) override;
  const db::Value* valueOf(int number) const override;
  // The query read now: the one given, or the one the data source points
  // at; null when it is closed.
  db::Query* query() const;

 private:
  db::Query* bound() const;  // the query even when closed
  db::Query* query_ = nullptr;
  db::DataSource* source_ = nullptr;
  struct Numbered {
    std::string name;
    mutable int index = -1;  // the field's place in the query last read
    mutable std::uint64_t generation = 0;  // of the query's fields when index was taken
  };
  std::vector<Numbered> numbered_;
  // Names find() was asked for, as given, and where they were found: a
  // handler reads the same few fields by name on every record, in the same
  // order, so the name after the last one found is tried first.
  mutable std::vector<Numbered> found_;
  mutable std::size_t expected_ = 0;
  const db::Value* placed(db::Query& q, const Numbered& n) const;
};

// Rows kept in memory: the print data of fiscal documents, and tests. A table
// linked to a master shows only its rows whose link fields equal the master's
// fields on the master's current row (evaluated by first()). A table stands
// before its first row until first() is called: call it on a table that bands
// read but the report does not walk (the company row of a header).
class MemoryTable : public ReportData {
 public:
  explicit MemoryTable(std::vector<std::string> fields);

  const std::vector<std::string>& fields() const { return fields_; }
  // Values in field order; missing trailing values are null.
  void append(std::vector<db::Value> row);
  void clear();
  std::size_t rowCount() const { return rows_.size(); }
  // fields and masterFields are ';'-separated lists of equal length.
  void setMaster(const MemoryTable* master, std::string_view fields, std::string_view masterFields);

  void first() override;
  void next() override;
  bool eof() const override { return eof_; }
  const db::Value* find(std::string_view field) const override;
  int fieldNumber(std::string_view field) override { return indexOf(field); }
  const db::Value* valueOf(int number) const override;

 private:
  int indexOf(std::string_view field) const;
  std::vector<std::string> fields_;
  std::vector<std::vector<db::Value>> rows_;
  std::vector<std::size_t> visible_;  // rows passing the master filter, set by first()
  std::size_t pos_ = 0;
  bool eof_ = true;
  const MemoryTable* master_ = nullptr;
  std::vector<int> linkFields_;
  std::vector<std::string> masterFields_;
};

}  // namespace lumenar::report
