#pragma once

// The database schema declared once, as data: every table with its columns, key and generator.
// Creating a database and checking a live one both read these declarations.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::core::schema {

enum class ColType {
  Char,
  Varchar,
  Smallint,
  Integer,
  Bigint,
  Numeric,
  DoublePrecision,
  Date,
  Time,
};

struct Column {
  std::string_view name;
  ColType type;
  int length = 0;     // characters of CHAR and VARCHAR
  int precision = 0;  // digits of NUMERIC
  int scale = 0;      // decimal places of NUMERIC
  bool notNull = false;
};

// A secondary index: the look-ups the windows and routines run by a column
// other than the key. Either plain columns (several for a compound key, in
// order) or one expression, such as UPPER(NOME) for searches that ignore case.
// A unique index also keeps two workstations from writing the same key at once.
struct Index {
  std::string_view name;
  std::string_view columns;  // "PRODUTO, DATAVENDA"; the expression when computed
  bool computed = false;
  bool unique = false;
};

struct Table {
  std::string_view name;
  std::string_view key;        // primary-key column; empty when the table has no key
  std::string_view generator;  // fills the key on insert; empty when inserters give the key
  std::span<const Column> columns;
  std::span<const Index> indexes = {};
};

// All tables, in their declaration order.
std::span<const Table> tables();

// Every generator of the database, each used by exactly one table.
std::span<const std::string_view> generators();
// The generator of the sale numbers; its value 1 stands for the stock
// adjustments' order, so a database starts it there.
inline constexpr std::string_view kSaleNumbers = "SEQVENDA";

// Lookups ignore case, as the program writes names in any case in its SQL. nullptr when absent.
const Table* findTable(std::string_view name);
const Column* findColumn(const Table& table, std::string_view name);

// The column's type as written in DDL, e.g. "NUMERIC(18,2)", "VARCHAR(50)", "DATE".
std::string sqlType(const Column& column);

// "CREATE TABLE name (columns, primary key)".
std::string createTableStatement(const Table& table);

// "CREATE INDEX name ON table (columns)", or "... COMPUTED BY (expression)".
std::string createIndexStatement(const Table& table, const Index& index);

// DDL for an empty database, each statement without terminator, in the order they must run:
// generators, tables with their primary keys, one BEFORE INSERT trigger per table with a
// generator, which fills the key when the insert leaves it null, then the secondary indexes.
std::vector<std::string> createStatements();

}  // namespace lumenar::core::schema
