#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::db {

// Every failure of the database layer. Carries Firebird's SQL code and the
// first GDS code of the status vector so callers can tell the cases apart.
class DbError : public std::runtime_error {
 public:
  DbError(std::string message, int sqlCode = 0, std::vector<std::intptr_t> gdsCodes = {});

  int sqlCode() const { return sqlCode_; }
  std::intptr_t gdsCode() const { return codes_.empty() ? 0 : codes_.front(); }
  const std::vector<std::intptr_t>& gdsCodes() const { return codes_; }
  // A write that met another transaction's uncommitted change (no-wait transactions).
  bool isLockConflict() const;
  // A primary key or unique constraint refused the row.
  bool isUniqueViolation() const;
  // A key of this one whole-number column refused the row.
  bool isUniqueViolationOf(std::string_view column) const;
  // The database file or server could not be reached or opened.
  bool isConnectionFailure() const;
  // A connection that worked is gone: the server or the engine shut it down,
  // or the network dropped it. Nothing more can be done on it.
  bool isConnectionLost() const;
  // A text that is not a number or a date where one is needed.
  bool isConversionFailure() const;
  // A text with characters the column's character set lacks.
  bool isUntranslatableText() const;
  // A value too long or too large for its column.
  bool isValueTooLarge() const;
  // The statement names a table, column or procedure the database lacks.
  bool isMissingObject() const;
  // Reading or writing the database file failed.
  bool isFileFailure() const;
  // A database file was to be created where a file already is.
  bool isFileExists() const;

 private:
  bool has(std::intptr_t code) const;
  int sqlCode_;
  std::vector<std::intptr_t> codes_;
};

// A local database file that another program process holds (the embedded
// engine gives a file to one process): what() tells the user so and how
// several instances share a database; engineText() keeps the engine's words.
class DatabaseInUseError : public DbError {
 public:
  DatabaseInUseError(std::string message, std::string engineText, int sqlCode, std::vector<std::intptr_t> gdsCodes)
      : DbError(std::move(message), sqlCode, std::move(gdsCodes)), engineText_(std::move(engineText)) {}
  const std::string& engineText() const { return engineText_; }

 private:
  std::string engineText_;
};

// An edit posted to a row another terminal deleted since it was read: the
// data set drops the edit before throwing, since nothing is left to post it to.
class RecordGoneError : public DbError {
 public:
  using DbError::DbError;
};

// A value that cannot be converted to the type asked for (text into a number...).
class ConversionError : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace lumenar::db
