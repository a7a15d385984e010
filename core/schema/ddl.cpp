#include <string>

#include "core/schema/schema.h"

// Names need no quoting: no table, column or generator name is a reserved word of the server,
// and the database character set (WIN1252) applies to every text column without a clause.

namespace lumenar::core::schema {

std::string createTableStatement(const Table& table) {
  std::string sql = "CREATE TABLE " + std::string(table.name) + " (";
  const char* separator = "\n  ";
  for (const Column& column : table.columns) {
    sql += separator;
    sql += column.name;
    sql += ' ';
    sql += sqlType(column);
    if (column.notNull) sql += " NOT NULL";
    separator = ",\n  ";
  }
  if (!table.key.empty()) {
    sql += ",\n  CONSTRAINT PK_" + std::string(table.name) + " PRIMARY KEY (" +
           std::string(table.key) + ")";
  }
  return sql + "\n)";
}

namespace {

// Rows inserted by plain SQL without a key take the next generator value, as the editable
// datasets do on the client side; a key given by the inserter is kept.
std::string createKeyTrigger(const Table& table) {
  const std::string name(table.name), key(table.key), generator(table.generator);
  return "CREATE TRIGGER " + name + "_BI FOR " + name +
         "\nACTIVE BEFORE INSERT POSITION 0\nAS\nBEGIN\n  IF (NEW." + key + " IS NULL) THEN NEW." +
         key + " = GEN_ID(" + generator + ", 1);\nEND";
}

}  // namespace

std::string sqlType(const Column& column) {
  switch (column.type) {
    case ColType::Char: return "CHAR(" + std::to_string(column.length) + ")";
    case ColType::Varchar: return "VARCHAR(" + std::to_string(column.length) + ")";
    case ColType::Smallint: return "SMALLINT";
    case ColType::Integer: return "INTEGER";
    case ColType::Bigint: return "BIGINT";
    case ColType::Numeric:
      return "NUMERIC(" + std::to_string(column.precision) + "," + std::to_string(column.scale) +
             ")";
    case ColType::DoublePrecision: return "DOUBLE PRECISION";
    case ColType::Date: return "DATE";
    case ColType::Time: return "TIME";
  }
  return {};
}

std::string createIndexStatement(const Table& table, const Index& index) {
  return std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + std::string(index.name) + " ON " + std::string(table.name) +
         (index.computed ? " COMPUTED BY (" : " (") + std::string(index.columns) + ")";
}

std::vector<std::string> createStatements() {
  std::vector<std::string> statements;
  for (std::string_view generator : generators()) {
    // Order number 1 is the stock adjustments' (the recount writes it and the
    // sales reports leave it out): the first sale number drawn is 2.
    statements.push_back("CREATE SEQUENCE " + std::string(generator) +
                         (generator == kSaleNumbers ? " START WITH 1" : ""));
  }
  for (const Table& table : tables()) statements.push_back(createTableStatement(table));
  for (const Table& table : tables()) {
    if (!table.generator.empty()) statements.push_back(createKeyTrigger(table));
  }
  for (const Table& table : tables()) {
    for (const Index& index : table.indexes) statements.push_back(createIndexStatement(table, index));
  }
  return statements;
}

}  // namespace lumenar::core::schema
